#include "pc/heap.h"

#include <new>

#include "pc/heap_testing.h"

// The heap is a budget over the host's allocator: each block is a host block
// of its own, so a stray write past a block's end is caught by the sanitizers
// instead of corrupting a neighbour. Fragmentation is not modelled: the
// largest free block is all of the budget that is not out.
struct HeapRecord {
  std::uint32_t Budget = DefaultHeapBudget;  // bytes the heap may hand out in all
  std::uint32_t InUse = 0;                   // bytes in blocks now out
  std::uint32_t BlocksOut = 0;               // blocks now out
};
static HeapRecord Heap;

void SetHeapBudget(std::uint32_t bytes) {
  Heap.Budget = bytes;
}

std::uint32_t HeapLargestFree() {
  return Heap.InUse < Heap.Budget ? Heap.Budget - Heap.InUse : 0;
}

std::uint32_t HeapBytesInUse() {
  return Heap.InUse;
}

std::uint32_t HeapBlocksOut() {
  return Heap.BlocksOut;
}

std::uint8_t* HeapAllocate(std::uint32_t size) {
  if (size > HeapLargestFree()) return nullptr;
  // new[] of 0 still gives a distinct block, so an empty request is not mistaken for a refusal.
  std::uint8_t* block = new (std::nothrow) std::uint8_t[size];
  if (!block) return nullptr;
  Heap.InUse += size;
  ++Heap.BlocksOut;
  return block;
}

void HeapFree(std::uint8_t* block, std::uint32_t size) {
  if (!block) return;
  delete[] block;
  Heap.InUse = size < Heap.InUse ? Heap.InUse - size : 0;
  if (Heap.BlocksOut) --Heap.BlocksOut;
}

// The heap of the run time: a budget of bytes from which blocks are taken
// and to which they are given back by size, as the PC run time's heap was.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t DefaultHeapBudget = 512 * 1024;

// Size of the largest block that HeapAllocate would give now.
std::uint32_t HeapLargestFree();

// A block of size bytes, or nullptr when the budget does not reach.
std::uint8_t* HeapAllocate(std::uint32_t size);

// Gives back a block taken with HeapAllocate of the same size.
void HeapFree(std::uint8_t* block, std::uint32_t size);

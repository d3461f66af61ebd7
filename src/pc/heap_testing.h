// For the tests: the heap made small, and what it has handed out.
#pragma once

#include <cstdint>

#include "pc/heap.h"

// Sets the bytes the heap may hand out in all; blocks already out stay out
// and count against it.
void SetHeapBudget(std::uint32_t bytes);

// The blocks now out and their bytes: that every block taken was given back.
std::uint32_t HeapBytesInUse();
std::uint32_t HeapBlocksOut();

/*
 * Checks a heap that hands out blocks against a settable budget. Taking a block lowers the largest
 * free size and freeing it with its size restores it, while a request beyond the budget gives null
 * and changes nothing.
 */
#include "pc/heap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pc/heap_testing.h"

namespace {

class Heap : public ::testing::Test {
 protected:
  // The budget outlives a test, so the default is put back for whichever test runs next.
  void TearDown() override { SetHeapBudget(DefaultHeapBudget); }
};

TEST_F(Heap, DefaultBudgetHoldsManyFullScreens) {
  SetHeapBudget(DefaultHeapBudget);
  EXPECT_GE(HeapLargestFree(), 30u * 4000u);
}

TEST_F(Heap, BlocksCountAgainstTheBudgetUntilFreed) {
  SetHeapBudget(1000);
  EXPECT_EQ(HeapLargestFree(), 1000u);
  std::uint8_t* a = HeapAllocate(600);
  ASSERT_NE(a, nullptr);
  std::memset(a, 0xAB, 600);  // the whole block is usable
  EXPECT_EQ(HeapLargestFree(), 400u);
  EXPECT_EQ(HeapAllocate(401), nullptr);  // refused, and nothing taken
  EXPECT_EQ(HeapLargestFree(), 400u);
  std::uint8_t* b = HeapAllocate(400);  // exactly the largest free block is given
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(HeapLargestFree(), 0u);
  EXPECT_EQ(HeapBlocksOut(), 2u);
  HeapFree(a, 600);
  EXPECT_EQ(HeapLargestFree(), 600u);
  HeapFree(b, 400);
  EXPECT_EQ(HeapLargestFree(), 1000u);
  EXPECT_EQ(HeapBytesInUse(), 0u);
  EXPECT_EQ(HeapBlocksOut(), 0u);
}

TEST_F(Heap, BudgetBelowWhatIsOut) {
  SetHeapBudget(1000);
  std::uint8_t* a = HeapAllocate(800);
  ASSERT_NE(a, nullptr);
  SetHeapBudget(500);
  // With 800 bytes out and a budget of 500, the free size must be 0 and not a wrapped negative
  // number.
  EXPECT_EQ(HeapLargestFree(), 0u);
  EXPECT_EQ(HeapAllocate(1), nullptr);
  HeapFree(a, 800);
  EXPECT_EQ(HeapLargestFree(), 500u);
}

TEST_F(Heap, EmptyBlockIsNotARefusal) {
  SetHeapBudget(0);
  std::uint8_t* a = HeapAllocate(0);
  // Null means refused, so even a block of no bytes needs a pointer of its own.
  EXPECT_NE(a, nullptr);
  HeapFree(a, 0);
  EXPECT_EQ(HeapBlocksOut(), 0u);
  HeapFree(nullptr, 10);  // nothing to give back
  EXPECT_EQ(HeapBytesInUse(), 0u);
}

}  // namespace

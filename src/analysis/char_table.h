// Tables looked up by a line's character: a classifier reads them where a
// branch on characters that come in no order would be mistaken half the time.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "analysis/tally.h"

// A value for each of the 256 characters: others for each but those given.
template <typename Value>
constexpr std::array<Value, 256> CharTable(Value others,
                                           std::initializer_list<std::pair<char, Value>> given) {
  std::array<Value, 256> table{};
  table.fill(others);
  for (const auto& [c, value] : given) table[static_cast<unsigned char>(c)] = value;
  return table;
}

// An entry of a classifier's table: the counter the line adds to and the
// kind it gives the line.
struct UsualEntry {
  TallyCount TallyRecord::*Counter;
  std::uint8_t Adds;  // 1, or 0 for a line that counts nowhere
  LineKind Kind;
};
constexpr UsualEntry Counts(TallyCount TallyRecord::*counter, LineKind kind) {
  return {counter, 1, kind};
}
// A line that counts nowhere adds 0 to a counter, which takes no branch.
constexpr UsualEntry CountsNothing(LineKind kind) {
  return {&TallyRecord::In_Others, 0, kind};
}

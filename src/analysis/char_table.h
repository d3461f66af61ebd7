// Tables looked up by a line's character: a classifier reads them where a
// branch on characters that come in no order would be mistaken half the time.
#pragma once

#include <array>
#include <initializer_list>
#include <utility>

// A value for each of the 256 characters: others for each but those given.
template <typename Value>
constexpr std::array<Value, 256> CharTable(Value others,
                                           std::initializer_list<std::pair<char, Value>> given) {
  std::array<Value, 256> table{};
  table.fill(others);
  for (const auto& [c, value] : given) table[static_cast<unsigned char>(c)] = value;
  return table;
}

// Reading fixed positions of a log line. Positions count from 1, and nothing
// beyond the line's end is ever read: a field that reaches past it is shorter.
#pragma once

#include <cstddef>
#include <string_view>

// The up to count characters from position from on.
inline std::string_view LineField(std::string_view line, std::size_t from, std::size_t count) {
  if (line.size() < from) return {};
  return line.substr(from - 1, count);
}

inline bool CharAt(std::string_view line, std::size_t position, char c) {
  return position <= line.size() && line[position - 1] == c;
}

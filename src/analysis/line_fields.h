// Reading fixed positions of a log line. Positions count from 1, and nothing
// beyond the line's end is ever read: a field that reaches past it is shorter.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/tally.h"

// The up to count characters from position from on.
inline std::string_view LineField(std::string_view line, std::size_t from, std::size_t count) {
  if (line.size() < from) return {};
  return line.substr(from - 1, count);
}

// A classifier by the code at positions 12 and 13. Nearly every line holds the
// whole code, which the classifier is then given as two characters known to be
// there, with no test of the line's length.
template <bool (*ClassifyWithCode)(std::string_view line, std::string_view code,
                                   TallyRecord& tally)>
[[gnu::always_inline]] inline bool ClassifyByCodeAt12(std::string_view line, TallyRecord& tally) {
  if (line.size() >= 13) [[likely]]
    return ClassifyWithCode(line, line.substr(11, 2), tally);
  return ClassifyWithCode(line, LineField(line, 12, 2), tally);
}

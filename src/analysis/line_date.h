// The date a log line carries, taken from fixed positions: W0RLI and MBL313
// lines give "19" and positions 2 and 3 as the year, positions 4 and 5 as the
// month; MBL512 and FBB lines give the month at positions 1 and 2 and no year;
// a BPQ line's stamp (YYMMDD) gives "20" and positions 1 and 2 as the year,
// positions 3 and 4 as the month.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/line_fields.h"
#include "analysis/line_words.h"
#include "text/fixed_text.h"

enum class LineDating : std::uint8_t {
  MonthFirst,   // the month at 1 and 2, no year in the line
  NineteenYY,   // "19" + positions 2 and 3, the month at 4 and 5
  TwentyStamp,  // "20" + positions 1 and 2, the month at 3 and 4; a line that
                // does not start with four digits has no date of its own
};

// The line's month. A field that reaches past the line's end takes only the
// characters there.
inline std::string_view LineMonth(std::string_view line, LineDating dating) {
  switch (dating) {
    case LineDating::NineteenYY:
      return LineField(line, 4, 2);
    case LineDating::TwentyStamp:
      return LineField(line, 3, 2);
    case LineDating::MonthFirst:
      break;
  }
  return LineField(line, 1, 2);
}

// The line's year: "19" followed by positions 2 and 3, or "20" followed by
// positions 1 and 2 (a BPQ line is never of the 1900s).
inline void SetLineYear(std::string_view line, LineDating dating, FixedText<4>& year) {
  if (dating == LineDating::TwentyStamp) {
    year = "20";
    year.Append(LineField(line, 1, 2));
    return;
  }
  year = "19";
  year.Append(LineField(line, 2, 2));
}

// A BPQ line is dated when it starts with the four digits of its year and month.
inline bool HasStampDate(std::string_view line) {
  if (line.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (!IsDigit(line[i])) return false;
  return true;
}

// The date a log line carries, taken from fixed positions: W0RLI and MBL313
// lines give "19" and positions 2 and 3 as the year, positions 4 and 5 as the
// month; MBL512 lines give the month at positions 1 and 2 and no year.
#pragma once

#include <string_view>

#include "analysis/line_fields.h"
#include "text/fixed_text.h"

// The line's month: positions 4 and 5 when the line carries its year, else
// positions 1 and 2. A field that reaches past the line's end takes only the
// characters there.
inline std::string_view LineMonth(std::string_view line, bool yearInLine) {
  return yearInLine ? LineField(line, 4, 2) : LineField(line, 1, 2);
}

// The line's year: "19" followed by positions 2 and 3.
inline void SetLineYear(std::string_view line, FixedText<4>& year) {
  year = "19";
  year.Append(LineField(line, 2, 2));
}

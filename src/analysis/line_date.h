// The date a log line carries, taken from fixed positions: W0RLI and MBL313
// lines give "19" and positions 2 and 3 as the year, positions 4 and 5 as the
// month; MBL512 lines give the month at positions 1 and 2 and no year.
#pragma once

#include <string_view>

#include "analysis/line_fields.h"
#include "platform/fixed_text.h"

// True for the log types whose lines carry their year.
bool YearInLine(const FixedText<10>& bbsType);

// Sets month, and year when the line carries one (else year is left as it is).
// A field that reaches past the line's end takes only the characters there.
// Inline: it runs for every line, and the scan compares the month at once, which
// is cheap only while the fresh month stays in registers.
inline void DateLogLine(std::string_view line, bool yearInLine, FixedText<4>& year, FixedText<2>& month) {
  if (yearInLine) {
    year = "19";
    year.Append(LineField(line, 2, 2));
    month = LineField(line, 4, 2);
  } else {
    month = LineField(line, 1, 2);
  }
}

// The date a log line carries, taken from fixed positions: W0RLI and MBL313
// lines give "19" and positions 2 and 3 as the year, positions 4 and 5 as the
// month; MBL512 lines give the month at positions 1 and 2 and no year.
#pragma once

#include <string_view>

#include "platform/fixed_text.h"

// True for the log types whose lines carry their year.
bool YearInLine(const FixedText<10>& bbsType);

// Sets month, and year when the line carries one (else year is left as it is).
// A field that reaches past the line's end takes only the characters there.
void DateLogLine(std::string_view line, bool yearInLine, FixedText<4>& year, FixedText<2>& month);

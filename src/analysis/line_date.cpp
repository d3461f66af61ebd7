#include "analysis/line_date.h"

#include "analysis/line_fields.h"

bool YearInLine(const FixedText<10>& bbsType) {
  return bbsType == "W0RLI" || bbsType == "MBL313";
}

void DateLogLine(std::string_view line, bool yearInLine, FixedText<4>& year, FixedText<2>& month) {
  if (yearInLine) {
    year = "19";
    year.Append(LineField(line, 2, 2));
    month = LineField(line, 4, 2);
  } else {
    month = LineField(line, 1, 2);
  }
}

/*
 * Decides by the log type's text whether its lines carry a year.
 */
#include "analysis/line_date.h"

#include "analysis/line_fields.h"

bool YearInLine(const FixedText<10>& bbsType) {
  return bbsType == "W0RLI" || bbsType == "MBL313";
}

/*
 * Checks a name against the pattern position by position, then reads its digits: FBBLOG97.05 gives
 * 1997 and week 5, fbblog12.40 gives 2012 and week 40.
 */
#include "log_names/fbb_week_name.h"

#include "text/ascii_case.h"

FbbWeekName FbbWeekNameOf(std::string_view name) {
  constexpr std::string_view Pattern = FbbWeekNamePattern;
  if (name.size() != Pattern.size()) return {};
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    const char c = name[i];
    if (Pattern[i] == '#' ? !IsDigit(c) : AsciiUpper(c) != AsciiUpper(Pattern[i])) return {};
  }
  const int year = (name[6] - '0') * 10 + (name[7] - '0');
  const int week = (name[9] - '0') * 10 + (name[10] - '0');
  return {(year >= 80 ? 1900 : 2000) + year, week};
}

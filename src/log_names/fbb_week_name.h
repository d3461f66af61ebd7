// FBB's weekly log: LinFBB names it fbblogYY.WW (in any case) by the year
// and the week it computed when it started the log.
#pragma once

#include <string_view>

// '#' stands for a digit.
constexpr std::string_view FbbWeekNamePattern = "fbblog##.##";

struct FbbWeekName {
  int Year = 0;  // 19YY for YY of 80 and above, else 20YY; 0: a name of another kind
  int Week = 0;  // WW, as the name gives it
};

// The year and week of a name that is fbblogYY.WW and nothing more (no
// directory before it, no suffix after it).
FbbWeekName FbbWeekNameOf(std::string_view name);

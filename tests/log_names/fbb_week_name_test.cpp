// The year and week that FBB's weekly log name gives.
#include "log_names/fbb_week_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Two digits from 80 to 99 mean 19YY and those from 00 to 79 mean 20YY. The whole name must fit,
// without a directory or a further ending; otherwise both numbers are 0.
TEST(FbbWeekName, TheYearAndWeekOfFbblogYYWWInAnyCaseAndNoOtherName) {
  struct Case {
    std::string_view Name;
    int Year;
    int Week;
  };
  const Case cases[] = {
      {"fbblog26.51", 2026, 51},  {"FBBLOG79.01", 2079, 1},
      {"FbbLog80.01", 1980, 1},   {"fbblog99.53", 1999, 53},
      {"fbblog00.00", 2000, 0},   {"fbblog26.5", 0, 0},
      {"fbblog26.51.1", 0, 0},    {"fbblog26.51.gz", 0, 0},
      {"logs/fbblog26.51", 0, 0}, {"fbblog2a.51", 0, 0},
      {"fbblog26.5x", 0, 0},      {"fbblog26-51", 0, 0},
      {"fbclog26.51", 0, 0},      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const FbbWeekName named = FbbWeekNameOf(c.Name);
    // Week 00 is accepted, so only the year tells a match from none.
    EXPECT_EQ(named.Year, c.Year) << c.Name;
    EXPECT_EQ(named.Week, c.Week) << c.Name;
  }
}

}  // namespace

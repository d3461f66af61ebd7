// The chart's bar heights and the short form of wide counts, as tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "history_screen/history_screen.h"
#include "text/short_count.h"

namespace {

constexpr std::uint64_t Max64 = std::numeric_limits<std::uint64_t>::max();

TEST(ChartScale, BarHeightsInHalfCells) {
  struct Case {
    std::uint64_t Value, Top;
    bool Logarithmic;
    unsigned Height;
  };
  const Case cases[] = {
      {0, 0, false, 0},              // a year of zeros draws nothing
      {0, 0, true, 0},               //
      {0, 1000, false, 0},           // a zero month has no bar
      {0, 1000, true, 0},            //
      {1000, 1000, false, 8},        // the largest month fills the chart
      {1000, 1000, true, 8},         //
      {7, 7, false, 8},              // equal months are equal bars
      {1, 1, true, 8},               //
      {500, 1000, false, 4},         // half is two full cells
      {3, 16, false, 2},             // 1.5 half cells round up
      {5, 16, false, 3},             // an odd height ends in a half cell
      {10, 1000000, false, 1},       // beside one huge month, a small one still shows
      {1000, 1000000, false, 1},     //
      {10, 1000000, true, 1},        // log(11) / log(1000001): 1.4 half cells
      {1000, 1000000, true, 4},      // halfway in orders of magnitude
      {100000, 1000000, true, 7},    //
      {Max64 / 2, Max64, false, 4},  // no overflow at the top of the range
      {Max64, Max64, false, 8},      //
      {1, Max64, true, 1},           //
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarHeight(c.Value, c.Top, c.Logarithmic), c.Height)
        << c.Value << " of " << c.Top << (c.Logarithmic ? " logarithmic" : " linear");
}

TEST(ChartScale, ShortCountKeepsToFiveCharacters) {
  struct Case {
    std::uint64_t Count;
    std::string_view Text;
  };
  const Case cases[] = {
      {0, "0"},
      {99999, "99999"},       // as it stands up to five digits
      {100000, "100k"},       // then whole thousands
      {131918, "131k"},       // cut, not rounded
      {9999999, "9999k"},     //
      {10000000, "10M"},      // then millions
      {999999999, "999M"},    //
      {9999999999, "9999M"},  //
      {10000000000, "10G"},   // and on, so that 64 bits keep to five
      {Max64, "18E"},         //
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCount(c.Count).View(), c.Text) << c.Count;
  for (std::uint64_t count = 1; count < Max64 / 7; count = count * 7 + 3)
    EXPECT_LE(ShortCount(count).Length, 5u) << count;
}

}  // namespace

// The history screen's stations view: S turns the chart to the year's
// sessions by hour and the table to its busiest stations, and back; the year
// keys move it; without station records a line says so.
#include <gtest/gtest.h>

#include <string>

#include "history_screen/history_fixture.h"
#include "ledger/station_ledger.h"
#include "report/station_file.h"

namespace {

// Puts all of the record's sessions into the one column for hour and zeros into the other 23, so a
// test picks where its bar stands; hour has to be 0 to 23 or the sessions land in no column.
std::string StationRecord(const std::string& station, const std::string& year,
                          const std::string& month, int sessions, int seconds, int hour) {
  // The fixed counts are the same in each record, so a station's sums grow with its records: Sent
  // 2, Read 1 and Fwd to 3 become 4, 2 and 6 for W1ABC's two.
  std::string line = "\"N0CALL\",\"fbb.log\",\"FBB\"," + year + "," + month + ",\"" + station +
                     "\"," + std::to_string(sessions) + "," + std::to_string(seconds) +
                     ",0,0,2,1,0,0,0,0,0,3,0,0";
  for (int h = 0; h < 24; ++h) line += "," + std::to_string(h == hour ? sessions : 0);
  return line + "\r\n";
}

struct StationsView : HistoryScreenTest {
  // A member, because the screen is handed its address and keys are pressed after OpenWithStations
  // has returned.
  StationLedgerSummary Stations;
  bool OpenWithStations() {
    // W1ABC's 7200 and 1800 seconds make the 2.5 hours of its row, K6BBS's 360 make 0.1.
    SummariseStationLedgerBytes("N0CALL.VXS",
                                std::string(StationHeaderLine) + "\r\n" +
                                    StationRecord("W1ABC", "1992", "03", 4, 7200, 9) +
                                    StationRecord("K6BBS", "1992", "04", 8, 360, 21) +
                                    StationRecord("W1ABC", "1992", "05", 2, 1800, 9),
                                Stations);
    // 1991 is in this ledger only, which gives the test a year to step to that has no station
    // records.
    SummariseLedgerBytes(
        "N0CALL.VXR",
        LedgerBytes({{"N0CALL", "1991", "12", {{0, 5}}}, {"N0CALL", "1992", "03", {{0, 7}}}}),
        false, Summary);
    return OpenHistoryScreen(Summary, &Stations);
  }
};

TEST_F(StationsView, STurnsToTheYearsStationsAndBack) {
  ASSERT_TRUE(OpenWithStations());
  EXPECT_TRUE(RowHas(KeysRow, "L Scale   S Stations   Q Quit"));
  const std::string before = WholeScreen();
  ASSERT_TRUE(Press("S"));
  EXPECT_TRUE(RowHas(ChartTitleRow, " Sessions by the hour they began: 0 to 8 "))
      << Row(ChartTitleRow);
  // 21:00 has the full bar, 09:00 six of eight half cells.
  EXPECT_EQ(TestScreenChar(TopBarRow, 5 + 3 * 21), static_cast<std::uint8_t>(FullBlock));
  // Six half cells are three whole rows of the four, so the top one stays blank.
  EXPECT_EQ(TestScreenChar(TopBarRow, 5 + 3 * 9), ' ');
  EXPECT_EQ(TestScreenChar(BottomBarRow, 5 + 3 * 9), static_cast<std::uint8_t>(FullBlock));
  EXPECT_EQ(Row(MonthNameRow, 5, 11), "00       03");
  EXPECT_EQ(Row(HeadingRow, 3, 76),
            "Station       Sessions    Hours     Sent     Read   Fwd to Fwd from  Refused");
  // K6BBS comes first by its 8 sessions, though W1ABC has the earlier record and more hours.
  EXPECT_EQ(Row(HeadingRow + 1, 3, 76),
            "K6BBS                8      0.1        2        1        3        0        0");
  EXPECT_EQ(Row(HeadingRow + 2, 3, 76),
            "W1ABC                6      2.5        4        2        6        0        0");
  EXPECT_TRUE(RowHas(HeadingRow - 1, " Stations 2 "));
  ASSERT_TRUE(Press(Keys("\0K")));  // 1991: the ledger's, no station records
  EXPECT_EQ(Row(HeadingRow + 1, 3, 30), "No station records in 1991    ");
  // Back to 1992 first, or the messages view would return with another year and differ from
  // before.
  ASSERT_TRUE(Press(Keys("\0M")));
  ASSERT_TRUE(Press("s"));
  EXPECT_EQ(WholeScreen(), before);
}

TEST_F(HistoryScreenTest, WithoutAStationSummarySIsNoKey) {
  ASSERT_TRUE(Open(LedgerBytes({{"N0CALL", "1992", "03", {{0, 7}}}})));
  const std::string before = WholeScreen();
  // Press still reports true: the key is ignored, it does not quit.
  ASSERT_TRUE(Press("S"));
  EXPECT_EQ(WholeScreen(), before);
  EXPECT_FALSE(RowHas(KeysRow, "Stations"));
}

}  // namespace

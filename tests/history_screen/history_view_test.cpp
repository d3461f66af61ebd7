// The history screen on the test host: what each window shows and what the
// keys do, read back from the emulated text memory.
#include <string>

#include "history_fixture.h"
#include "ledger/ledger_testing.h"

namespace {

// Report order: 0 In_Bulletins, 4 Out_Bulletins, 8 FWD_Bulletins, 12 Yapp_uploads ...
constexpr std::size_t InBulletins = 0, OutBulletins = 4, FwdBulletins = 8, OrigCount = 17;

// 1991: Mar to Dec; 1992: Jan (records, no traffic in), Feb the largest, Mar
// half of it, Apr without records, the rest small.
std::string TwoYears() {
  std::vector<LedgerLine> lines;
  for (int m = 3; m <= 12; ++m)
    lines.push_back({"N0CALL",
                     "1991",
                     (m < 10 ? "0" : "") + std::to_string(m),
                     {{InBulletins, 10u * m}, {OutBulletins, 5}, {FwdBulletins, 100}}});
  lines.push_back({"N0CALL", "1992", "01", {{OutBulletins, 3}}});
  lines.push_back({"N0CALL", "1992", "02", {{InBulletins, 1000}, {OutBulletins, 1}}});
  lines.push_back({"N0CALL", "1992", "03", {{InBulletins, 500}, {OrigCount, 131918}}});
  for (int m = 5; m <= 12; ++m)
    lines.push_back({"N0CALL",
                     "1992",
                     (m < 10 ? "0" : "") + std::to_string(m),
                     {{InBulletins, 1}, {FwdBulletins, 50}}});
  return LedgerBytes(lines);
}

// The glyphs of a month's bar from the top row to the bottom.
std::string BarOf(unsigned month) {
  std::string bar;
  for (std::uint8_t row = TopBarRow; row <= BottomBarRow; ++row)
    bar += static_cast<char>(TestScreenChar(row, ChartCol(month)));
  return bar;
}

TEST_F(HistoryScreenTest, OpensOnTheNewestYearWithBannerChartAndTable) {
  ASSERT_TRUE(Open(TwoYears()));
  EXPECT_EQ(HistoryView.Year, 1992);
  EXPECT_TRUE(RowHas(1, "KARVELLO By TORMANE Version 2.0"));
  EXPECT_EQ(Row(BannerRow, 2, 17), "Ledger N0CALL.VXR");
  EXPECT_TRUE(RowHas(BannerRow, "Call N0CALL"));
  EXPECT_EQ(Row(BannerRow, 70, 9), "Year 1992");
  // 1992 lacks April: against 1991's months but April (and Jan, Feb, which
  // 1991 lacks). In: 1992 1508 against 710; out 4 against 45; forwarded 400
  // against 900.
  EXPECT_EQ(Row(TotalsRow, 2, 26), "In 1508 +112%             ");
  EXPECT_EQ(Row(TotalsRow, 28, 12), "Out 4 -91%  ");
  EXPECT_EQ(Row(TotalsRow, 54, 19), "Forwarded 400 -55% ");
  EXPECT_TRUE(RowHas(HeadingRow - 1, " Change: 11 months against the same months of 1991 "));
  EXPECT_TRUE(RowHas(ChartTitleRow, " Messages in: linear scale, 0 to 1000 "));
  EXPECT_EQ(Row(MonthNameRow, ChartCol(1), 69),
            "Jan   Feb   Mar   Apr   May   Jun   Jul   Aug   Sep   Oct   Nov   Dec");
  EXPECT_EQ(TestScreenAttr(MonthNameRow, ChartCol(1)), 14);
  EXPECT_TRUE(RowHas(KeysRow, "\x1B\x1A Year   \x18\x19 Measure   L Scale   Q Quit"));
}

// A year whose year before has no records is new, whatever its count, as in
// the bulletin and the page.
TEST_F(HistoryScreenTest, AYearAfterNoneIsNewEvenWhereItsCountIsZero) {
  ASSERT_TRUE(Open(LedgerBytes({{"N0CALL", "1992", "03", {{OutBulletins, 7}}}})));
  EXPECT_EQ(Row(TotalsRow, 2, 26), "In 0 new                  ");
  EXPECT_EQ(Row(TotalsRow, 28, 12), "Out 7 new   ");
  EXPECT_EQ(Row(TotalsRow, 54, 19), "Forwarded 0 new    ");
}

TEST_F(HistoryScreenTest, BarsScaleToTheLargestMonthAndAMonthWithoutRecordsIsMarked) {
  ASSERT_TRUE(Open(TwoYears()));
  const std::string full(4, FullBlock);
  EXPECT_EQ(BarOf(1), "    ");  // records, but nothing in
  EXPECT_EQ(BarOf(2), full);
  EXPECT_EQ(BarOf(3), std::string("  ") + FullBlock + FullBlock);
  EXPECT_EQ(BarOf(4), "   -");                          // no records
  EXPECT_EQ(BarOf(5), std::string("   ") + LowerHalf);  // 1 of 1000: still a half cell
  EXPECT_EQ(Row(BottomBarRow, ChartCol(2), 3), std::string(3, FullBlock));  // three wide
  EXPECT_EQ(Row(BottomBarRow, ChartCol(4), 3), "---");
  EXPECT_EQ(TestScreenAttr(BottomBarRow, ChartCol(4)), 8);
  EXPECT_EQ(TestScreenAttr(MonthNameRow, ChartCol(4)), 8);
  EXPECT_EQ(TestScreenAttr(TopBarRow, ChartCol(2)), 10);
}

TEST_F(HistoryScreenTest, TableHasTheMonthsTheTotalAndWideValuesInShortForm) {
  ASSERT_TRUE(Open(TwoYears()));
  EXPECT_EQ(Row(HeadingRow, 3, 76),
            "Month Msg in Msg out     Fwd YAPP up YAPP dn File up File dn Rejects Origins");
  EXPECT_EQ(Row(FirstMonthRow, 3, 76),
            "Jan        0       3       0       0       0       0       0       0       0");
  // 131918 originations keep to their column; the one before stays whole.
  EXPECT_EQ(Row(FirstMonthRow + 2, 3, 76),
            "Mar      500       0       0       0       0       0       0       0    131k");
  EXPECT_EQ(Row(FirstMonthRow + 3, 3, 76),
            "Apr        -       -       -       -       -       -       -       -       -");
  EXPECT_EQ(Row(TotalRow, 3, 76),
            "Total   1508       4     400       0       0       0       0       0    131k");
  // The charted measure's heading stands out.
  EXPECT_EQ(TestScreenAttr(HeadingRow, TableRight(0)), 31);
  EXPECT_EQ(TestScreenAttr(HeadingRow, TableRight(1)), 14);
}

TEST_F(HistoryScreenTest, LeftAndRightMoveThroughTheYearsWithRecordsAndStopAtTheEnds) {
  ASSERT_TRUE(Open(TwoYears()));
  struct Step {
    std::string Codes;
    std::uint16_t Year;
  };
  const Step steps[] = {
      {Keys("\0K"), 1991}, {Keys("\0K"), 1991},  // Left; nothing before 1991
      {Keys("\0M"), 1992}, {Keys("\0M"), 1992},  // Right; nothing after 1992
      {Keys("\0I"), 1991}, {Keys("\0Q"), 1992},  // PgUp, PgDn
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(Press(step.Codes));
    EXPECT_EQ(HistoryView.Year, step.Year);
    EXPECT_EQ(Row(BannerRow, 75, 4), std::to_string(step.Year));
  }
  Press(Keys("\0K"));
  EXPECT_EQ(Row(TotalsRow, 2, 12), "In 750 new  ");
  EXPECT_EQ(Row(FirstMonthRow, 3, 12), "Jan        -");
  EXPECT_EQ(Row(FirstMonthRow + 11, 3, 12), "Dec      120");
  EXPECT_EQ(BarOf(12), std::string(4, FullBlock));
  EXPECT_EQ(BarOf(1), "   -");
}

TEST_F(HistoryScreenTest, UpAndDownTabAndShiftTabChangeTheMeasureAndItsBars) {
  ASSERT_TRUE(Open(TwoYears()));
  struct Step {
    std::string Codes;
    std::size_t Measure;
    std::string_view Title;
  };
  const Step steps[] = {
      {Keys("\0P"), 1, " Messages out: linear scale, 0 to 3 "},
      {"\t", 2, " Messages forwarded: linear scale, 0 to 50 "},
      {Keys("\0\x0F"), 1, " Messages out: linear scale, 0 to 3 "},
      {Keys("\0H\0H"), 21, " Orig_Count: linear scale, 0 to 131918 "},  // round
      {Keys("\0P"), 0, " Messages in: linear scale, 0 to 1000 "},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(Press(step.Codes));
    EXPECT_EQ(HistoryView.Measure, step.Measure);
    EXPECT_TRUE(RowHas(ChartTitleRow, step.Title)) << Row(ChartTitleRow);
  }
  Press(Keys("\0P"));  // messages out: Jan 3 fills, Feb 1 is a third
  EXPECT_EQ(BarOf(1), std::string(4, FullBlock));
  EXPECT_EQ(BarOf(2), std::string("  ") + LowerHalf + FullBlock);  // 2.7 halves: 3
  EXPECT_EQ(BarOf(3), "    ");
  EXPECT_EQ(TestScreenAttr(HeadingRow, TableRight(0)), 14);
  EXPECT_EQ(TestScreenAttr(HeadingRow, TableRight(1)), 31);
}

TEST_F(HistoryScreenTest, LSwitchesTheScaleBetweenLinearAndLogarithmic) {
  ASSERT_TRUE(Open(TwoYears()));
  ASSERT_TRUE(Press("l"));
  EXPECT_TRUE(HistoryView.Logarithmic);
  EXPECT_TRUE(RowHas(ChartTitleRow, " Messages in: logarithmic scale, 1 to 1000 "));
  EXPECT_EQ(BarOf(2), std::string(4, FullBlock));
  EXPECT_EQ(BarOf(3), LowerHalf + std::string(3, FullBlock));  // log 501 / log 1001: 7.2 halves
  EXPECT_EQ(BarOf(5), std::string("   ") + LowerHalf);         // log 2 / log 1001: 0.8 halves
  ASSERT_TRUE(Press("L"));
  EXPECT_FALSE(HistoryView.Logarithmic);
  EXPECT_TRUE(RowHas(ChartTitleRow, " Messages in: linear scale, 0 to 1000 "));
}

TEST_F(HistoryScreenTest, UnknownKeysChangeNothingAndQOrEscQuit) {
  ASSERT_TRUE(Open(TwoYears()));
  const std::string before = WholeScreen();
  // x, Enter, a space, F1, Home, Del, Ctrl-Left.
  ASSERT_TRUE(Press(Keys("x\r \0;\0G\0S\0s")));
  EXPECT_EQ(WholeScreen(), before);
  EXPECT_EQ(HistoryView.Year, 1992);
  EXPECT_EQ(HistoryView.Measure, 0u);
  for (std::string_view quit : {"q", "Q", "\x1B"}) EXPECT_FALSE(Press(quit)) << quit;
}

TEST_F(HistoryScreenTest, CMovesThroughTheCallsInTheOrderTheyFirstAppear) {
  const std::string bytes = LedgerBytes({
      {"W1AW/4", "1990", "05", {{InBulletins, 7}}},
      {"N0CALL", "1991", "01", {{InBulletins, 1}}},
      {"N0CALL", "1992", "01", {{InBulletins, 2}}},
      {"CAF\xC3\xA9", "1991", "02", {{InBulletins, 3}}},
      {"W1AW/4", "1992", "06", {{InBulletins, 4}}},
  });
  ASSERT_TRUE(Open(bytes));
  EXPECT_EQ(Row(BannerRow, 45, 16), "Call W1AW/4 1/3 ");
  EXPECT_EQ(HistoryView.Year, 1992);
  EXPECT_TRUE(RowHas(KeysRow, "C Call"));
  ASSERT_TRUE(Press(Keys("\0K")));  // W1AW/4 has no 1991
  EXPECT_EQ(HistoryView.Year, 1990);
  ASSERT_TRUE(Press("c"));  // N0CALL has no 1990: its newest year
  EXPECT_EQ(Row(BannerRow, 45, 16), "Call N0CALL 2/3 ");
  EXPECT_EQ(HistoryView.Year, 1992);
  ASSERT_TRUE(Press(Keys("\0K")));
  ASSERT_TRUE(Press("C"));  // the other call keeps the year when it has it
  EXPECT_EQ(HistoryView.Year, 1991);
  EXPECT_EQ(Row(BannerRow, 45, 14), "Call CAF\x82 3/3 ");  // e acute as its CP437 glyph
  EXPECT_EQ(Row(FirstMonthRow + 1, 3, 12), "Feb        3");
  ASSERT_TRUE(Press("c"));  // round to the first call
  EXPECT_EQ(HistoryView.Call, 0u);
  EXPECT_EQ(HistoryView.Year, 1992);
}

TEST_F(HistoryScreenTest, OneCallKeepsCToItselfAndItsKeysLine) {
  ASSERT_TRUE(Open(TwoYears()));
  const std::string before = WholeScreen();
  ASSERT_TRUE(Press("c"));
  EXPECT_EQ(WholeScreen(), before);
  EXPECT_FALSE(RowHas(KeysRow, "Call"));
  EXPECT_EQ(Row(BannerRow, 45, 12), "Call N0CALL ");
}

TEST_F(HistoryScreenTest, ACallWithOnlyUndatedRecordsIsShownWithoutAYear) {
  const std::string bytes = LedgerBytes({
      {"N0CALL", "1992", "01", {{InBulletins, 2}}},
      {"EMPTY", "", "", {}},
  });
  ASSERT_TRUE(Open(bytes));
  ASSERT_TRUE(Press("c"));
  EXPECT_EQ(HistoryView.Year, NoYearShown);
  EXPECT_FALSE(RowHas(BannerRow, "Year"));
  EXPECT_EQ(BarOf(1), "   -");
  EXPECT_EQ(Row(TotalRow, 3, 12), "Total      -");
  ASSERT_TRUE(Press(Keys("\0K\0M")));  // no years to move through
  ASSERT_TRUE(Press("c"));
  EXPECT_EQ(HistoryView.Year, 1992);
}

// Year 0000 is a year of the ledger like any other: it opens, is stepped
// to, and is kept or left as the calls change.
TEST_F(HistoryScreenTest, TheYearZeroIsShownLikeAnyOther) {
  const std::string bytes = LedgerBytes({
      {"N0CALL", "0000", "03", {{InBulletins, 5}}},
      {"EMPTY", "", "", {}},
      {"W1AW", "0000", "04", {{InBulletins, 9}}},
      {"W1AW", "0001", "02", {{InBulletins, 1}}},
  });
  ASSERT_TRUE(Open(bytes));
  EXPECT_EQ(HistoryView.Year, 0);
  EXPECT_TRUE(RowHas(BannerRow, "Year"));
  EXPECT_EQ(Row(TotalsRow, 2, 9), "In 5 new ");
  EXPECT_EQ(Row(FirstMonthRow + 2, 3, 12), "Mar        5");
  EXPECT_EQ(Row(TotalRow, 3, 12), "Total      5");
  ASSERT_TRUE(Press("c"));  // a call without dated records
  EXPECT_EQ(HistoryView.Year, NoYearShown);
  ASSERT_TRUE(Press("c"));  // its newest year, then back to 0000 and ahead again
  EXPECT_EQ(HistoryView.Year, 1);
  EXPECT_EQ(Row(TotalsRow, 2, 9), "In 1 new ");  // February of 0000 had none
  ASSERT_TRUE(Press(Keys("\0K")));
  EXPECT_EQ(HistoryView.Year, 0);
  EXPECT_EQ(Row(FirstMonthRow + 3, 3, 12), "Apr        9");
  ASSERT_TRUE(Press("c"));  // the first call has 0000 too: the year stays
  EXPECT_EQ(HistoryView.Call, 0u);
  EXPECT_EQ(HistoryView.Year, 0);
  EXPECT_EQ(Row(TotalRow, 3, 12), "Total      5");
}

TEST_F(HistoryScreenTest, ALedgerWithSkippedLinesStillOpens) {
  const std::string bytes = TwoYears() + "\"N0CALL\",\"hand edited\",-1\r\nnot a record\r\n";
  ASSERT_TRUE(Open(bytes));
  EXPECT_EQ(Summary.SkippedTotal, 2u);
  EXPECT_EQ(Row(TotalRow, 3, 12), "Total   1508");
}

TEST_F(HistoryScreenTest, ALedgerWithoutDatedRecordsShowsANoticeAndWaitsForOneKey) {
  struct Case {
    std::string Bytes;
    std::string_view Line;
  };
  const Case cases[] = {
      {std::string(ReportHeaderLine) + "\r\n", "The ledger holds no record."},
      {"", "The ledger holds no record."},
      {LedgerBytes({{"N0CALL", "", "", {}}, {"N0CALL", "19", "13", {}}}),
       "2 records, none of them dated."},
      {LedgerBytes({{"N0CALL", "", "", {}}}), "1 record, not dated."},
  };
  for (const Case& c : cases) {
    PowerOnVga();
    StartTestHost();
    ConsoleStart();
    DetectVideo();
    EXPECT_FALSE(Open(c.Bytes));
    EXPECT_TRUE(RowHas(12, "\xCD NO HISTORY \xCD")) << Row(12);
    EXPECT_TRUE(RowHas(13, c.Line)) << Row(13);
    EXPECT_TRUE(RowHas(15, "Press any key"));
    EXPECT_EQ(TestScreenAttr(13, 17), 78);
    EXPECT_EQ(Row(BannerRow, 2, 17), "Ledger N0CALL.VXR");
    CloseHistoryScreen();
  }
}

TEST_F(HistoryScreenTest, RunTakesOneKeyAfterTheNoticeAndClosesEveryWindow) {
  SummariseLedgerBytes("N0CALL.VXR", "", false, Summary);
  TestHostQueueKeys(Keys("\0;x"));  // F1: both of its codes, nothing more
  RunHistoryScreen(Summary);
  EXPECT_EQ(WindowStack.OpenCount, 0);
  EXPECT_EQ(TestHost.Keys.size(), 1u);

  SummariseLedgerBytes("N0CALL.VXR", TwoYears(), false, Summary);
  TestHostQueueKeys(Keys("\0Kl\0Pxq!"));
  RunHistoryScreen(Summary);
  EXPECT_EQ(WindowStack.OpenCount, 0);
  EXPECT_EQ(TestHost.Keys.size(), 1u);  // the key after q is left
}

TEST_F(HistoryScreenTest, LongNamesAreCutToTheirPlaces) {
  const std::string call(40, 'W');
  ASSERT_TRUE(Open(LedgerBytes({{call, "1992", "01", {}}, {"N0CALL", "1992", "02", {}}}),
                   std::string(60, 'L') + ".VXR"));
  EXPECT_EQ(Row(BannerRow, 9, 36), std::string(34, 'L') + "  ");
  EXPECT_EQ(Row(BannerRow, 45, 25), "Call " + std::string(14, 'W') + " 1/2  ");
  EXPECT_EQ(Row(BannerRow, 70, 9), "Year 1992");
}
}  // namespace

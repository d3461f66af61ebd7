// The program's screen on the emulated text memory, driven through the test host.
#include <gtest/gtest.h>

#include <string>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/run_screen.h"
#include "support/test_host.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

struct LiveDisplay : ::testing::Test {
  void SetUp() override {
    PowerOnVga();
    StartTestHost();
    DrawTheRunScreen();
  }
  void TearDown() override {
    CloseWindow();
    CloseWindow();
  }
  static std::string Row(std::uint8_t row, std::uint8_t col = 1, std::uint8_t length = 80) {
    return TestScreenText(row, col, length);
  }
};

TEST_F(LiveDisplay, ValuesStandAtTheirColumnsInWhiteBesideYellowLabels) {
  Tally.In_Bulletins = 7;
  Tally.Out_Others = 12345;
  Tally.File_downloads = 3;
  Tally.Orig_Count = 42;
  LogLine = "M9112010802SA WB0TAX";
  Tally.Kind = LineKind::Message;
  ShowTally(LogLine.View(), Tally);
  EXPECT_EQ(Row(2, 2, 78),
            "N0CALL             W0RLI.LOG           Year         1991 Month          12    ");
  EXPECT_EQ(Row(3, 2, 19), "In_Bulletins  7    ");
  EXPECT_EQ(Row(4, 54, 25), "0    Out_Others     12345");
  EXPECT_EQ(Row(6, 74, 1), "3");
  EXPECT_EQ(Row(7, 21, 17), "Orig_Count     42");
  EXPECT_EQ(TestScreenAttr(3, 2), 14);
  EXPECT_EQ(TestScreenAttr(3, 16), 15);
  EXPECT_EQ(Row(10, 2, 20), "M9112010802SA WB0TAX");
  EXPECT_EQ(TestScreenAttr(10, 2), 15);
  // The entries window is current again, its cursor on the next interior line.
  EXPECT_EQ(WindowStack.Current.Name, 3);
  EXPECT_EQ(CursorRow(), 11);
  EXPECT_EQ(CursorCol(), 2);
}

// The log file's field is the 20 columns before "Year": a name that fits is
// written as it is, a longer one by its end after "...", so that every label
// and value of row 2 keeps its place.
TEST_F(LiveDisplay, ALongFileNameIsShownByItsEndBeforeTheYearLabel) {
  struct Case {
    std::string Name;
    std::string Shown;  // columns 21 to 40
  };
  const Case cases[] = {
      {"W0RLI.LOG", "W0RLI.LOG           "},
      {std::string(20, 'A'), std::string(20, 'A')},
      {std::string(20, 'A') + "Z", "..." + std::string(16, 'A') + "Z"},
      {"LOGS1991.TAR(LOG9105.TXT)", "....TAR(LOG9105.TXT)"},
      {"ARCHIVES/LOGS1991.ZIP(NESTED.ZIP(LOG9105.TXT))", "...ZIP(LOG9105.TXT))"},
      // By characters: "\xC3\xB6" is one, shown as its CP437 glyph.
      {std::string(30, 'x') + "l\xC3\xB6g.log", "..." + std::string(10, 'x') + "l\x94g.log"},
      {std::string(4000, 'C') + "END", "..." + std::string(14, 'C') + "END"},
  };
  for (const Case& c : cases) {
    RunSettings.LogFileName = c.Name;
    DrawLabels();
    ShowTally(LogLine.View(), Tally);
    EXPECT_EQ(Row(2, 21, 20), c.Shown) << c.Name.substr(0, 60);
    EXPECT_EQ(Row(2, 41, 17), "Year         1991") << c.Name.substr(0, 60);
    EXPECT_EQ(Row(3, 2, 15), "In_Bulletins  0") << c.Name.substr(0, 60);
  }
}

// Six digits and more keep to the five columns before the next label, in
// their short form, and a form that shrinks (99999 to 100k) leaves nothing
// of the longer one behind.
TEST_F(LiveDisplay, LargeCountersKeepToTheirFiveColumns) {
  Tally.In_Bulletins = 99999;
  Tally.In_Others = 12345678;
  ShowTally(LogLine.View(), Tally);
  EXPECT_EQ(Row(3, 2, 24), "In_Bulletins  99999In_Pe");
  EXPECT_EQ(Row(3, 59, 20), "In_Others      12M  ");
  Tally.In_Bulletins = 131918;
  Tally.In_Others = 9999999999ull;
  ShowTally(LogLine.View(), Tally);
  EXPECT_EQ(Row(3, 2, 32), "In_Bulletins  131k In_Personals ");
  EXPECT_EQ(Row(3, 59, 20), "In_Others      9999M");
  EXPECT_EQ(Row(3, 79, 1), " ") << "the banner's last interior column stays clear";
}

// Names are shown by their characters: UTF-8 by its glyphs, any other byte
// by its own glyph.
TEST_F(LiveDisplay, NamesAreShownByTheirCharacters) {
  RunSettings.BbsCall = "CAF\xC3\xA9";
  RunSettings.LogFileName = "l\xC3\xB6g\x94.log";
  ShowTally(LogLine.View(), Tally);
  EXPECT_EQ(Row(2, 2, 5), "CAF\x82 ");
  EXPECT_EQ(Row(2, 21, 9), "l\x94g\x94.log ");
}

TEST_F(LiveDisplay, EveryLineLeavesTheBannerAsIfAllValuesWereWrittenAgain) {
  // A short name, a counter that grows, one that stays: the banner and its
  // cursor are what writing all of them would leave.
  RunSettings.LogFileName = "W0RLI.LOG";
  DrawLabels();
  Tally.Orig_Count = 7;
  ShowTally(LogLine.View(), Tally);
  Tally.In_Bulletins = 10;
  ShowTally(LogLine.View(), Tally);
  EXPECT_EQ(Row(3, 16, 2), "10");
  EXPECT_EQ(Row(7, 36, 1), "7");
  AccessWindow(2);
  EXPECT_EQ(CursorRow(), 7);
  EXPECT_EQ(CursorCol(), 37);
}

TEST_F(LiveDisplay, EchoWrapsLongLinesAndScrollsTheEntriesWindow) {
  Tally.Kind = LineKind::Other;
  LogLine = std::string(78, 'x');
  ShowTally(LogLine.View(), Tally);
  LogLine = "next";
  ShowTally(LogLine.View(), Tally);
  EXPECT_EQ(Row(10, 2, 78), std::string(78, 'x'));
  EXPECT_EQ(Row(11, 2, 78), std::string(78, ' '));  // the wrap, then the new line
  EXPECT_EQ(Row(12, 2, 4), "next");
  for (int i = 0; i < 20; ++i) {
    LogLine = "line " + std::to_string(i);
    ShowTally(LogLine.View(), Tally);
  }
  // Every new line scrolls: the last echo stands above an empty bottom line.
  EXPECT_EQ(Row(23, 2, 7), "line 19");
  EXPECT_EQ(Row(24, 2, 7), "       ");
  EXPECT_EQ(Row(10, 2, 7), "line 6 ");
  EXPECT_EQ(Row(25, 24, 34), StopDisplayText);  // the border is untouched by the scroll
}

// A LinBPQ record: its bare CRs are spaces, and a long one echoes its first
// 255 bytes (three rows of 78 and 21 more), as a line of any log does.
TEST_F(LiveDisplay, ABpqRecordKeepsToItsRows) {
  Tally.Kind = LineKind::Message;
  const std::string record =
      "260130 09:00:23 >K1ABC     From: G1ABC\rTo: 75001\rType/Status: TN\r\r";
  ShowTally(record, Tally);
  std::string shown = "260130 09:00:23 >K1ABC     From: G1ABC To: 75001 Type/Status: TN  ";
  shown.resize(78, ' ');
  EXPECT_EQ(Row(10, 2, 78), shown);
  ShowTally("260130 09:00:23 <K1ABC     " + std::string(700, 'y'), Tally);
  EXPECT_EQ(Row(11, 2, 78), "260130 09:00:23 <K1ABC     " + std::string(51, 'y'));
  EXPECT_EQ(Row(14, 2, 22), std::string(21, 'y') + " ");
  EXPECT_EQ(CursorRow(), 15);
}

TEST_F(LiveDisplay, EachLineKindIsEchoedInItsColour) {
  struct Case {
    LineKind Kind;
    std::uint8_t Colour;
  };
  const Case cases[] = {
      {LineKind::AfterReset, 4},   {LineKind::Other, 10}, {LineKind::Message, 15},
      {LineKind::CLine, 14},       {LineKind::XLine, 5},  {LineKind::FileTransfer, 3},
      {LineKind::YappTransfer, 9},
  };
  std::uint8_t row = 10;
  for (const Case& c : cases) {
    Tally.Kind = c.Kind;
    LogLine = "LINE";
    ShowTally(LogLine.View(), Tally);
    EXPECT_EQ(Row(row, 2, 4), "LINE");
    EXPECT_EQ(TestScreenAttr(row, 2), c.Colour) << "kind " << static_cast<int>(c.Kind);
    ++row;
  }
}

TEST_F(LiveDisplay, NoticesRingWaitASecondAndGiveTheScreenBack) {
  LogLine = "M9112041300FX W0RLI";
  ShowTally(LogLine.View(), Tally);
  const std::string before = Row(10) + Row(11) + Row(12) + Row(13);
  TestHost.Events.clear();
  ShowUnrecognizedEntry(LogLine.View());
  RunSettings.LogFileName = "A-NAME-LONGER-THAN-13.LOG";
  ShowMissingFile();
  const std::vector<TestEvent> expected = {{TestEventKind::Bell, 0},
                                           {TestEventKind::Wait, 1000},
                                           {TestEventKind::Bell, 0},
                                           {TestEventKind::Wait, 1000}};
  EXPECT_EQ(TestHost.Events, expected);
  EXPECT_EQ(Row(10) + Row(11) + Row(12) + Row(13), before);
  EXPECT_EQ(WindowStack.OpenCount, 2);
  EXPECT_EQ(WindowStack.Current.Name, 3);
}

TEST_F(LiveDisplay, MissingListIsWrittenAtTheEntriesWindowsTopLeft) {
  AccessWindow(3);
  ClearWindow();
  TestHost.Events.clear();
  ShowMissingList("LOGS.LST");
  EXPECT_EQ(Row(10, 2, 19), "List DOES NOT EXIST");
  EXPECT_EQ(TestScreenAttr(10, 2), 10);
  const std::vector<TestEvent> expected = {{TestEventKind::Wait, 2000}};
  EXPECT_EQ(TestHost.Events, expected);
}

}  // namespace

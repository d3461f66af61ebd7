// Lines held back while only frames show the screen: whenever the screen is
// next seen, it is exactly what drawing every line as it came leaves; until
// then no frame is presented.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "console/console_testing.h"
#include "host/host.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "support/run_screen.h"
#include "support/test_host.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

// Lines of every width around the entries window's 78 columns, up to the
// 255 that a log line keeps; now and then a line with bytes below a space: a
// bell, a backspace, a tab and a glyph among the control codes.
const std::string PlainLines[] = {
    "C9112010800   N0CALL connected via KA9Q",
    "M9112010802SA WB0TAX ALL@USA    #1201 Club meeting tonight",
    std::string(77, 'a'),
    std::string(78, 'b'),
    std::string(79, 'c'),
    std::string(156, 'd'),
    std::string(157, 'e'),
    "X9112041400   N0CALL disconnected",
    std::string(255, 'f'),
    "M9112021100FA W0RLI  ALL@USA    #1201 forwarded \xb0\xdb",
};
const std::string ControlLines[] = {
    "M9112020930RM N0CALL\x07 bell",
    "F9112041200FD KB0AAA\x08\x08 backspaced",
    "Y9112041300   tab\there \x01 and",
};
constexpr LineKind Kinds[] = {LineKind::CLine,     LineKind::Message,      LineKind::Other,
                              LineKind::XLine,     LineKind::FileTransfer, LineKind::YappTransfer,
                              LineKind::AfterReset};
constexpr int Steps = 120;

// Everything the next frame or drawing depends on: the text memory, the
// cursor, the window on top and the console's attribute, and the banner's
// own cursor.
std::string ScreenState() {
  std::string state;
  for (std::uint8_t row = 1; row <= 25; ++row) {
    for (std::uint8_t col = 1; col <= 80; ++col) {
      state += static_cast<char>(TestScreenChar(row, col));
      state += static_cast<char>(TestScreenAttr(row, col));
    }
  }
  state += "cursor " + std::to_string(CursorRow()) + "," + std::to_string(CursorCol());
  state += " top " + std::to_string(WindowStack.Current.Name);
  state += " attr " + std::to_string(ConsoleAttr());
  for (int slot = 1; slot <= WindowStack.OpenCount; ++slot) {
    const WindowRecord& window = WindowStack.Slots[slot];
    state += " saved " + std::to_string(window.SavedCursorRow) + "," +
             std::to_string(window.SavedCursorCol);
  }
  return state;
}

// A run's lines as the scan shows them, with a month closed at two steps (the
// second under a name that runs on over the counters) and now and then an
// unknown code, its notice raised after the line is counted and before it is
// shown, as the scan raises it.
void RunStep(int step) {
  if (step == 50 || step == 90) {
    CatchUpScreen();  // as a closed month asks
    ClearWindow();
    ResetTally();
    if (step == 90) RunSettings.LogFileName = std::string(70, 'N');
    Tally.Year = step == 50 ? "1991" : "1992";
    Tally.Month = "01";
    DrawLabels();
  }
  LogLine = step % 17 == 16 ? ControlLines[step / 17 % std::size(ControlLines)]
                            : PlainLines[step % std::size(PlainLines)];
  Tally.Kind = Kinds[step % std::size(Kinds)];
  Tally.In_Bulletins += static_cast<TallyCount>(step % 3);
  Tally.Orig_Count = static_cast<TallyCount>(step * 37);
  if (step % 23 == 7) {
    ++Tally.Out_Others;
    ShowUnrecognizedEntry(LogLine.View());
  }
  ShowTally(LogLine.View(), Tally);
}

// Lines of one to three characters, which date the tally in the year "19",
// "199" or "1991" and no month, among lines of the whole date; each year is
// written over the one before without filling.
void ShortLineStep(int step) {
  static const char* const Years[] = {"19", "1991", "19", "199", "1992", "19", "1991", "199"};
  static const char* const Months[] = {"", "12", "", "", "01", "", "1", ""};
  const std::size_t at = static_cast<std::size_t>(step) % std::size(Years);
  Tally.Year = Years[at];
  Tally.Month = Months[at];
  LogLine = Tally.Month.Empty() ? "X" : "M9112010802SA N0CALL";
  Tally.Kind = LineKind::Other;
  ++Tally.Out_Others;
  if (step % 11 == 10) ShowUnrecognizedEntry(LogLine.View());
  ShowTally(LogLine.View(), Tally);
}

// The rows of the host's screen for the next StartTheRunScreen: 25, or the
// 24 of a terminal on which the entries window is a row shorter.
unsigned HostRows = 25;

// The run's screen as the scan finds it.
void StartTheRunScreen() {
  TestHost.ShownSize = {HostRows, 80};
  FitRunScreenToHost();
  DrawTheRunScreen();
}

// The screen after the first `steps` lines; with frames only, as the next
// frame finds it once the screen has drawn what it holds. Until then the
// frames are held.
std::string ScreenAfter(int steps, bool framesOnly, void (*step)(int) = RunStep) {
  PowerOnVga();
  if (framesOnly) {
    StartFramesOnlyTestHost();
  } else {
    StartTestHost();
  }
  StartTheRunScreen();
  for (int at = 0; at < steps; ++at) step(at);
  CatchUpScreen();
  EXPECT_FALSE(HostFramesHeld());
  HostPresentNow();
  std::string state = ScreenState();
  while (WindowStack.OpenCount > 0) CloseWindow();
  return state;
}

TEST(HeldLines, EveryFrameShowsWhatDrawingEachLineLeaves) {
  for (unsigned rows : {25u, 24u}) {
    HostRows = rows;
    for (int steps = 0; steps <= Steps; ++steps) {
      const std::string drawn = ScreenAfter(steps, false);
      EXPECT_EQ(ScreenAfter(steps, true), drawn) << "after " << steps << " lines, " << rows;
    }
    EXPECT_EQ(VideoInfo.ScreenRows, rows);
  }
  HostRows = 25;
}

TEST(HeldLines, ShortLinesLeaveTheYearAndMonthAsDrawingEachLine) {
  for (int steps = 0; steps <= 40; ++steps) {
    const std::string drawn = ScreenAfter(steps, false, ShortLineStep);
    EXPECT_EQ(ScreenAfter(steps, true, ShortLineStep), drawn) << "after " << steps << " lines";
  }
}

// While lines are held no frame is presented, by any service; the screen's
// drawing of them lets the frames go again.
TEST(HeldLines, FramesAreHeldWhileLinesAre) {
  PowerOnVga();
  StartFramesOnlyTestHost();
  StartTheRunScreen();
  Tally.Kind = LineKind::Message;
  // Holding starts once the echo has reached the window's last row.
  for (int i = 0; i < 30; ++i) {
    LogLine = "M9112010802SA line " + std::to_string(i);
    ShowTally(LogLine.View(), Tally);
  }
  EXPECT_TRUE(HostFramesHeld());
  EXPECT_NE(TestScreenText(23, 2, 21), "M9112010802SA line 29");
  CatchUpScreen();
  EXPECT_FALSE(HostFramesHeld());
  EXPECT_EQ(TestScreenText(23, 2, 21), "M9112010802SA line 29");
  while (WindowStack.OpenCount > 0) CloseWindow();
}

// The notice of an unknown code shows the banner of the line before it, and
// the held lines under the notice's box are what its closing gives back.
TEST(HeldLines, ANoticeFindsTheScreenCaughtUp) {
  PowerOnVga();
  StartFramesOnlyTestHost();
  StartTheRunScreen();
  for (int i = 0; i < 40; ++i) {
    LogLine = "M9112010802SA line " + std::to_string(i);
    Tally.Kind = LineKind::Message;
    ++Tally.In_Bulletins;
    ShowTally(LogLine.View(), Tally);
  }
  ++Tally.In_Bulletins;
  LogLine = "M9112010802?? unknown";
  ShowUnrecognizedEntry(LogLine.View());
  EXPECT_EQ(TestScreenText(3, 16, 3), "40 ");
  EXPECT_EQ(TestScreenText(23, 2, 16), "M9112010802SA li");
  EXPECT_EQ(TestScreenText(23, 18, 10), "ne 39     ");
  EXPECT_EQ(TestScreenText(14, 2, 16), "M9112010802SA li");  // just under the notice's box
  while (WindowStack.OpenCount > 0) CloseWindow();
}

// Every public function of the screen that draws or waits finds the lines
// held before it drawn first, and the frames let go: the table names each one.
TEST(HeldLines, EveryEntryOfTheScreenDrawsTheHeldLinesFirst) {
  struct Entry {
    const char* Name;
    void (*Call)();
    bool BannerStays = true;  // false: the entry draws the banner afresh
  };
  const Entry entries[] = {
      {"CatchUpScreen", [] { CatchUpScreen(); }},
      {"DrawLabels", [] { DrawLabels(); }, false},
      {"ShowTally of a line with a bell", [] { ShowTally("M9112010802SA \x07", Tally); }},
      {"PauseOnSpaceBar", [] { PauseOnSpaceBar(); }},
      {"ShowUnrecognizedEntry", [] { ShowUnrecognizedEntry("M9112010802?? unknown"); }},
      {"ShowMissingFile", [] { ShowMissingFile(); }},
      {"ShowMissingFile of a name", [] { ShowMissingFile("NOSUCH.LOG"); }},
      {"ShowUnreadableFile", [] { ShowUnreadableFile("LOCKED.LOG", EACCES); }},
      {"ShowUnreadableFile with words", [] { ShowUnreadableFile("LOGS.ZIP", "corrupt data"); }},
      {"ShowMissingList", [] { ShowMissingList("LOGS.LST"); }},
      {"ShowUnreadableList", [] { ShowUnreadableList("LOGS.LST", EACCES); }},
      {"DrawMainWindows", [] { DrawMainWindows(); }, false},
  };
  for (const Entry& entry : entries) {
    PowerOnVga();
    StartFramesOnlyTestHost();
    StartTheRunScreen();
    Tally.Kind = LineKind::Message;
    for (int i = 0; i < 30; ++i) {
      LogLine = "M9112010802SA line " + std::to_string(i);
      ShowTally(LogLine.View(), Tally);
    }
    ASSERT_TRUE(HostFramesHeld()) << entry.Name;
    // What the entry itself draws cannot be told from the held lines' drawing:
    // the banner's date row is cleared first, and the held tally writes it.
    AccessWindow(BannerWindowName);
    WriteAt(DateRow, YearValueCol, ValueColour, "    ");
    TestHost.Keys = {' ', ' '};
    entry.Call();
    EXPECT_FALSE(HostFramesHeld()) << entry.Name;
    if (entry.BannerStays) {
      EXPECT_EQ(TestScreenText(DateRow, YearValueCol, 4), "1991") << entry.Name;
    }
    while (WindowStack.OpenCount > 0) CloseWindow();
  }
}

}  // namespace

// The run sequence in process, on the test host: what the screen, the
// window stack and the clock show once a run is over.
#include "control/run_sequence.h"

#include <gtest/gtest.h>

#include "analysis/run_settings.h"
#include "console/console.h"
#include "pc/machine.h"
#include "support/temp_dir.h"
#include "support/test_host.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

// Runs the whole program sequence from queued answer lines and checks what it leaves behind:
// screen, windows, waits, settings and report file. SetUp provides a real log and a list naming it
// plus one that does not exist. The queued lines must match the order of the questions: call, menu
// number, a year after 2 or 5 but not after 1, then the list.
struct RunSequenceTest : ::testing::Test {
  InTempDir Here;
  void SetUp() override {
    PowerOnVga();
    StartTestHost();
    ConsoleStart();
    DetectVideo();
    // The settings are global and keep the last run's values, which tests read after RunSequence,
    // so they start empty here.
    RunSettings = RunSettingsRecord{};
    const std::string log = ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/W0RLI.LOG");
    WriteBytes("W0RLI.LOG", log);
    WriteBytes("logs.lst", "W0RLI.LOG\r\nMISSING.LOG\r\n");
  }

  static bool ScreenIsBlankWhiteOnBlack() {
    for (std::uint8_t row = 1; row <= 25; ++row) {
      for (std::uint8_t col = 1; col <= 80; ++col) {
        if (TestScreenChar(row, col) != ' ' || TestScreenAttr(row, col) != 15) return false;
      }
    }
    return true;
  }

  static unsigned WaitsOf(unsigned milliseconds) {
    unsigned count = 0;
    for (const TestEvent& event : TestHost.Events) {
      // Adds 1 for a wait of exactly this length; one wait of 2000 does not count as two of 1000.
      count += event.Kind == TestEventKind::Wait && event.Value == milliseconds;
    }
    return count;
  }
};

TEST_F(RunSequenceTest, EndsWithBothWindowsClosedTheScreenBlankAndTheCursorShown) {
  TestHostQueueLines({"N0CALL", "1", "logs.lst"});
  RunSequence();
  EXPECT_EQ(WindowStack.OpenCount, 0);
  EXPECT_TRUE(ScreenIsBlankWhiteOnBlack());
  EXPECT_TRUE(CursorShown());
  EXPECT_TRUE(PathExists("N0CALL.VXR"));
  // One second for the unknown code's notice, one for the missing file's.
  EXPECT_EQ(WaitsOf(1000), 2u);
  // The missing file is second in the list, so its name being last shows that the run went on past
  // the first log.
  EXPECT_EQ(RunSettings.LogFileName.View(), "MISSING.LOG");
}

TEST_F(RunSequenceTest, MissingListWaitsTwoSecondsAndWritesNoReport) {
  TestHostQueueLines({"N0CALL", "5", "1992", "nothere.lst"});
  RunSequence();
  EXPECT_EQ(WaitsOf(2000), 1u);
  EXPECT_EQ(WindowStack.OpenCount, 0);
  EXPECT_TRUE(ScreenIsBlankWhiteOnBlack());
  EXPECT_FALSE(PathExists("N0CALL.VXR"));
}

TEST_F(RunSequenceTest, DialogueSettlesTheNamesOfTheRun) {
  TestHostQueueLines({"AB1CDE/4XYZ12", "8", "2", "199212", "nothere.lst"});
  RunSequence();
  // The call is cut to ten characters, and the report name takes an underscore for the slash,
  // which would otherwise separate directories.
  EXPECT_EQ(RunSettings.BbsCall.View(), "AB1CDE/4XY");
  EXPECT_EQ(RunSettings.ReportFileName.View(), "AB1CDE_4XY.VXR");
  EXPECT_EQ(RunSettings.BbsType, LogType::Auto) << "menu number 2 after the refused 8";
  EXPECT_EQ(LogTypeName(RunSettings.BbsType), "AUTO");
  // Only the first four characters of "199212" are kept.
  EXPECT_EQ(RunSettings.TypedYear.View(), "1992");
  EXPECT_TRUE(RunSettings.AutoType);
  EXPECT_EQ(RunSettings.ListFileName.View(), "nothere.lst");
}

}  // namespace

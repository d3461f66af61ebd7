// The whole program on a real terminal with answers given as options: only
// what is not given is asked, and with every answer given the scan starts
// without a dialogue.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/test_tools.h"
#include "support/tmux_pane.h"

namespace {

bool ScreenHas(const TmuxPane& pane, const std::u32string& text) {
  const PaneScreen screen = CapturePane(pane);
  for (std::size_t row = 0; row < screen.size(); ++row) {
    if (RowText(screen, row).find(text) != std::u32string::npos) return true;
  }
  return false;
}

// The text of a screen row (1-based) from a 1-based column on; empty before the screen is up.
std::u32string Text(const TmuxPane& pane, std::size_t row, std::size_t col, std::size_t length) {
  const PaneScreen screen = CapturePane(pane);
  if (screen.size() < row) return U"";
  const std::u32string text = RowText(screen, row - 1);
  return col - 1 < text.size() ? text.substr(col - 1, length) : U"";
}

class GivenAnswers : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux"); }
  void TearDown() override { StopPane(pane); }

  // Starts karvello with the arguments once the test has put its files in
  // place (the file "go"); its exit status lands in the file "status".
  void Start(const std::string& arguments) {
    ASSERT_TRUE(StartPane(pane, "while [ ! -e go ]; do sleep 0.02; done; '" KARVELLO_BINARY "' " +
                                    arguments +
                                    "; echo $? > status.part; mv status.part status; sleep 60"));
    WriteBytes(pane.Dir + "W0RLI.LOG",
               ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/W0RLI.LOG"));
  }
  void Go() { WriteBytes(pane.Dir + "go", ""); }

  void ExpectEndsWell() {
    ASSERT_TRUE(WaitUntil([&] { return PathExists(pane.Dir + "status"); }, 15000));
    EXPECT_EQ(ReadBytes(pane.Dir + "status"), "0\n");
    EXPECT_EQ(PaneFormat(pane, "#{alternate_on}"), "0");
  }

  TmuxPane pane;
};

TEST_F(GivenAnswers, EveryAnswerGivenGoesStraightToTheScan) {
  ASSERT_NO_FATAL_FAILURE(Start("-c N0CALL -t w0rli W0RLI.LOG held.log"));
  // The second log is a FIFO: the run waits in its open, with the screen up,
  // until the test writes it.
  ASSERT_EQ(mkfifo((pane.Dir + "held.log").c_str(), 0600), 0);
  Go();
  // No key is sent: the banner filling up shows the scan began unasked.
  ASSERT_TRUE(WaitUntil([&] { return ScreenHas(pane, U"N0CALL             W0RLI.LOG"); }, 15000));
  EXPECT_FALSE(ScreenHas(pane, U"What BBS Call"));
  EXPECT_FALSE(ScreenHas(pane, U"What log type"));
  EXPECT_FALSE(ScreenHas(pane, U"What Log list"));

  const int fifo = ::open((pane.Dir + "held.log").c_str(), O_WRONLY);
  ASSERT_GE(fifo, 0);
  const std::string log = ReadBytes(pane.Dir + "W0RLI.LOG");
  EXPECT_EQ(::write(fifo, log.data(), log.size()), static_cast<ssize_t>(log.size()));
  ::close(fifo);
  ExpectEndsWell();
  const std::string report = ReadBytes(pane.Dir + "N0CALL.VXR");
  EXPECT_NE(report.find("\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1992,01,"), std::string::npos);
  EXPECT_NE(report.find("\"N0CALL\",\"held.log\",\"W0RLI\",1992,01,"), std::string::npos);
}

TEST_F(GivenAnswers, OnlyWhatIsNotGivenIsAsked) {
  ASSERT_NO_FATAL_FAILURE(Start("--call N0CALL --type 1"));
  WriteBytes(pane.Dir + "w.lst", "W0RLI.LOG\r\n");
  Go();
  // The dialogue window opens with the list question on its first line.
  ASSERT_TRUE(WaitUntil([&] { return Text(pane, 12, 6, 16) == U"What Log list ? "; }, 15000));
  EXPECT_EQ(Text(pane, 11, 5, 2), U"╔═");
  EXPECT_FALSE(ScreenHas(pane, U"What BBS Call"));
  EXPECT_FALSE(ScreenHas(pane, U"What log type"));
  Tmux(pane, "send-keys -t probe w.lst Enter");
  ExpectEndsWell();
  EXPECT_NE(ReadBytes(pane.Dir + "N0CALL.VXR").find("\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1991,12,"),
            std::string::npos);
}

}  // namespace

// SIGINT, SIGTERM and SIGHUP in the middle of a scan, in plain mode and on a
// terminal in tmux: the exit status is 128 + the signal, the terminal comes
// back as the shell had it, and the report holds only whole records, none
// lost before the last one.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <string_view>

#include "program/reliability_harness.h"
#include "support/test_tools.h"

namespace {

// A month change on every line: the report grows by a record per line, so
// a signal meets the run while it is writing.
constexpr int ChurnLines = 200000;
const std::string& Churn() {
  static const std::string log = ChurningLog(ChurnLines);
  return log;
}

// Enough records for the scan to be well under way.
constexpr long long UnderWayBytes = 400 + 60 * 100;

struct SignalCase {
  int Signal;
  const char* Name;
};
// A failure names the case, not its bytes.
void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.Name;
}
constexpr SignalCase Signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// Whole records of the churning log, month after month, and fewer than the
// log would give: the run was stopped in the middle.
void ExpectRecordsInOrder(const std::string& report) {
  auto records = ExpectWholeRecords(report);
  EXPECT_GT(records.size(), 50u);
  EXPECT_LT(records.size(), static_cast<std::size_t>(ChurnLines));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string month = MonthOfRecord(i);
    ASSERT_EQ(records[i][4], month) << "record " << i + 1 << " of " << records.size();
  }
}

TEST(PlainSignals, EachEndingSignalStopsTheScanWithWholeRecords) {
  for (const SignalCase& c : Signals) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteBytes(dir.File("churn.log"), Churn());
    WriteBytes(dir.File("logs.lst"), "churn.log\r\n");
    Launched child = Launch(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
    ASSERT_TRUE(WaitForFileSize(dir.File("N0CALL.VXR"), UnderWayBytes));
    kill(child.Pid, c.Signal);
    Finished run = Finish(child, 10000);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ShellStatus(), 128 + c.Signal);
    ExpectRecordsInOrder(ReadBytes(dir.File("N0CALL.VXR")));
  }
}

// A FIFO without a writer holds the open of the log; a log that is one line
// without an end (/dev/zero) never ends a line. One Ctrl-C ends the run all
// the same, the record of the log before whole.
struct BlockingLog {
  const char* Name;
  bool Fifo;
};
// A failure names the case, not its bytes.
void PrintTo(const BlockingLog& c, std::ostream* out) {
  *out << c.Name;
}
constexpr BlockingLog BlockingLogs[] = {{"fifo", true}, {"zero", false}};

void PutBlockingLog(const std::string& dir, const BlockingLog& log) {
  WriteBytes(dir + "good.log", "M9112010802SA WB0TAX ALL@USA\r\n");
  if (log.Fifo) {
    ASSERT_EQ(mkfifo((dir + "blocking.log").c_str(), 0600), 0);
  } else {
    ASSERT_EQ(symlink("/dev/zero", (dir + "blocking.log").c_str()), 0);
  }
  WriteBytes(dir + "logs.lst", "good.log\r\nblocking.log\r\n");
}

// The run is where the signal must find it: blocked in the open of the FIFO,
// or reading /dev/zero (one of its descriptors is on it). Polled with a bound.
bool InTheBlockingLog(pid_t pid, const BlockingLog& log) {
  const std::string proc = "/proc/" + std::to_string(pid);
  return WaitUntil([&] {
    if (log.Fifo) return ReadBytes(proc + "/wchan").find("wait_for_partner") != std::string::npos;
    DIR* fds = opendir((proc + "/fd").c_str());
    if (fds == nullptr) return false;
    bool reading = false;
    while (dirent* entry = readdir(fds)) {
      char target[64] = {};
      const std::string link = proc + "/fd/" + entry->d_name;
      if (readlink(link.c_str(), target, sizeof target - 1) > 0 &&
          std::string_view(target) == "/dev/zero")
        reading = true;
    }
    closedir(fds);
    return reading;
  });
}

const std::string GoodRecord =
    "\"N0CALL\",\"good.log\",\"W0RLI\",1991,12,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";

TEST(PlainSignals, OneSigintEndsAnOpenOrALineThatNeverEnds) {
  for (const BlockingLog& log : BlockingLogs) {
    SCOPED_TRACE(log.Name);
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(PutBlockingLog(dir.Path + "/", log));
    Launched child = Launch(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
    ASSERT_TRUE(WaitForFileSize(dir.File("N0CALL.VXR"), 300 + GoodRecord.size()));
    ASSERT_TRUE(InTheBlockingLog(child.Pid, log));
    kill(child.Pid, SIGINT);
    Finished run = Finish(child, 5000);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ShellStatus(), 128 + SIGINT);
    const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
    EXPECT_EQ(report.substr(report.find("\r\n") + 2), GoodRecord);
  }
}

class TerminalBlockingLog : public ::testing::TestWithParam<BlockingLog> {
 protected:
  void SetUp() override { REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux"); }
  void TearDown() override { StopPane(run.Pane); }
  TerminalRun run;
};

TEST_P(TerminalBlockingLog, OneCtrlCEndsTheRun) {
  ASSERT_TRUE(StartTerminalRun(run));
  ASSERT_NO_FATAL_FAILURE(PutBlockingLog(run.Work, GetParam()));
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  ASSERT_TRUE(WaitForFileSize(run.Work + "N0CALL.VXR", 300 + GoodRecord.size()));
  const pid_t pid = KarvelloPid(run);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(InTheBlockingLog(pid, GetParam()));
  Tmux(run.Pane, "send-keys -t probe C-c");
  EXPECT_EQ(WaitForTerminalExit(run, 5000), 128 + SIGINT);
  ExpectTerminalSane(run);
  const std::string report = ReadBytes(run.Work + "N0CALL.VXR");
  EXPECT_EQ(report.substr(report.find("\r\n") + 2), GoodRecord);
}

// Another writer holds the report's lock: the append waits for it, and one
// Ctrl-C ends that wait too, the report as the other writer left it.
TEST(TerminalReportLock, OneCtrlCEndsTheWaitForTheLock) {
  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  TerminalRun run;
  ASSERT_TRUE(StartTerminalRun(run));
  WriteBytes(run.Work + "good.log", "M9112010802SA WB0TAX ALL@USA\r\n");
  WriteBytes(run.Work + "logs.lst", "good.log\r\n");
  const std::string report = run.Work + "N0CALL.VXR";
  const int held = open(report.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  const pid_t pid = KarvelloPid(run);
  ASSERT_GT(pid, 0);
  const std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
  EXPECT_TRUE(WaitUntil([&] { return ReadBytes(wchan).find("lock") != std::string::npos; }))
      << ReadBytes(wchan);
  Tmux(run.Pane, "send-keys -t probe C-c");
  EXPECT_EQ(WaitForTerminalExit(run, 5000), 128 + SIGINT);
  ExpectTerminalSane(run);
  EXPECT_EQ(ReadBytes(report), "");
  close(held);
  StopPane(run.Pane);
}

INSTANTIATE_TEST_SUITE_P(Logs, TerminalBlockingLog, ::testing::ValuesIn(BlockingLogs),
                         [](const auto& info) { return std::string(info.param.Name); });

// karvello on a terminal, well into the scan of a long log: its first
// records are in the report.
void StartChurningOnTerminal(TerminalRun& run) {
  ASSERT_TRUE(StartTerminalRun(run));
  WriteBytes(run.Work + "churn.log", Churn());
  WriteBytes(run.Work + "logs.lst", "churn.log\r\n");
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  ASSERT_TRUE(WaitForFileSize(run.Work + "N0CALL.VXR", UnderWayBytes));
}

class TerminalSignals : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
    ASSERT_NO_FATAL_FAILURE(StartChurningOnTerminal(run));
  }
  void TearDown() override { StopPane(run.Pane); }

  // SIGINT as the operator gives it, from the keyboard; the others by kill.
  void Send(int signal) {
    if (signal == SIGINT) {
      Tmux(run.Pane, "send-keys -t probe C-c");
    } else {
      pid_t pid = KarvelloPid(run);
      ASSERT_GT(pid, 0);
      kill(pid, signal);
    }
  }

  TerminalRun run;
};

TEST_P(TerminalSignals, InTheMiddleOfAScan) {
  Send(GetParam().Signal);
  EXPECT_EQ(WaitForTerminalExit(run), 128 + GetParam().Signal);
  ExpectTerminalSane(run);
  ExpectRecordsInOrder(ReadBytes(run.Work + "N0CALL.VXR"));
}

// Stopped with the space bar, the program waits for a key: the signal must
// end that wait too.
TEST_P(TerminalSignals, WhileTheDisplayIsPaused) {
  Tmux(run.Pane, "send-keys -t probe Space");
  ASSERT_TRUE(WaitUntil([&] { return ScreenHolds(run, U"Touch 'SPACE BAR' to Start Display"); }));
  Send(GetParam().Signal);
  EXPECT_EQ(WaitForTerminalExit(run), 128 + GetParam().Signal);
  ExpectTerminalSane(run);
  ExpectRecordsInOrder(ReadBytes(run.Work + "N0CALL.VXR"));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, TerminalSignals, ::testing::ValuesIn(Signals),
                         [](const auto& info) { return std::string(info.param.Name); });

// A second signal right behind the first may meet the program before it has
// reached the place where it ends: the terminal must come back all the same.
TEST(TerminalSignalsTwice, SecondSignalBeforeTheEnd) {
  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  TerminalRun run;
  ASSERT_NO_FATAL_FAILURE(StartChurningOnTerminal(run));
  pid_t pid = KarvelloPid(run);
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  kill(pid, SIGHUP);
  const int status = WaitForTerminalExit(run);
  EXPECT_TRUE(status == 128 + SIGTERM || status == 128 + SIGHUP) << status;
  ExpectTerminalSane(run);
  ExpectRecordsInOrder(ReadBytes(run.Work + "N0CALL.VXR"));
  StopPane(run.Pane);
}

}  // namespace

namespace {

// The terminal itself goes away, as when its window is closed: the kernel
// hangs the terminal up, karvello gets SIGHUP with nowhere left to draw,
// and still ends at once with its records whole.
TEST(TerminalHangup, ClosingTheTerminalInTheMiddleOfAScan) {
  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  TerminalRun run;
  ASSERT_NO_FATAL_FAILURE(StartChurningOnTerminal(run));
  const pid_t pid = KarvelloPid(run);
  ASSERT_GT(pid, 0);
  StopPane(run.Pane);
  // Ended, whether or not its parent has reaped it yet.
  auto ended = [&] {
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t state = stat.rfind(')');
    return stat.empty() || (state != std::string::npos && stat.compare(state, 3, ") Z") == 0);
  };
  EXPECT_TRUE(WaitUntil(ended, 5000)) << "karvello still runs";
  ExpectRecordsInOrder(ReadBytes(run.Work + "N0CALL.VXR"));
}

}  // namespace

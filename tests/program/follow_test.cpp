// --follow: the real binary reads on as the test appends to its log, in
// plain mode and on the screen in tmux; stopped by a signal or by Q, it
// appends the running month and keeps the state, so that the sums are those
// of one run over all the log got. Rotation by rename and FBB's next week;
// the CPU an idle follower takes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program/reliability_harness.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

std::string Example(const std::string& name) {
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name);
}

std::string Lines(const std::string& log, int from, int count) {
  std::size_t begin = 0;
  for (int i = 0; i < from; ++i) begin = log.find('\n', begin) + 1;
  std::size_t end = begin;
  for (int i = 0; i < count && end < log.size(); ++i) end = log.find('\n', end) + 1;
  return log.substr(begin, end - begin);
}

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

LaunchOptions Follower(const std::string& dir, const std::string& type,
                       const std::vector<std::string>& logs) {
  LaunchOptions options = InDir(dir, "");
  options.Command = {KARVELLO_BINARY, "--follow", "-c", "N0CALL", "-t", type, "-y", "2026"};
  options.Command.insert(options.Command.end(), logs.begin(), logs.end());
  return options;
}

// The sums of one plain run over the logs, as they are now, in a directory of its own.
std::string SumsOfOneRun(const std::string& type,
                         const std::vector<std::pair<std::string, std::string>>& logs) {
  const TempDir whole;
  std::string names;
  for (const auto& [name, bytes] : logs) {
    WriteBytes(whole.File(name), bytes);
    names += " " + ShellQuote(name);
  }
  RunProgram(whole.Path, "", "-c N0CALL -t " + type + " -y 2026" + names);
  return HistorySums(whole.Path, "N0CALL.VXR");
}

bool StateCounts(const std::string& dir, std::uint64_t length, const std::string& name) {
  return ReadBytes(dir + "/N0CALL.VXP").find(" " + std::to_string(length) + " " + name + "\r\n") !=
         std::string::npos;
}

// Whether the process holds a file of that name open (as /proc tells its path).
bool HoldsOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(fd.path(), ignored) == path) return true;
  }
  return false;
}

TEST(FollowPlain, LinesAppendedAreCountedAndEachEndingSignalKeepsTheRunningMonth) {
  const std::string log = Example("W0RLI.LOG");
  const std::string more = "M9201150802SB WB0TAX ALL@USA #4711 followed\r\n";
  // A test run in the background of a shell ignores SIGINT, and a child
  // keeps what it ignores: the follower is to see it.
  ::signal(SIGINT, SIG_DFL);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    const TempDir dir;
    WriteBytes(dir.File("W0RLI.LOG"), Lines(log, 0, 10));
    Launched child = Launch(Follower(dir.Path, "w0rli", {"W0RLI.LOG"}));
    ASSERT_TRUE(WaitUntil([&] { return HoldsOpen(child.Pid, dir.File("W0RLI.LOG")); }));
    // January's first line closes December: its record goes out at once.
    Append(dir.File("W0RLI.LOG"), Lines(log, 10, 100));
    ASSERT_TRUE(WaitUntil([&] { return StateCounts(dir.Path, log.size(), "W0RLI.LOG"); }));
    Append(dir.File("W0RLI.LOG"), more);
    // Counted within a second; kept once following stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    kill(child.Pid, signal);
    const Finished run = Finish(child);
    EXPECT_EQ(run.ShellStatus(), 128 + signal) << run.Stderr;
    EXPECT_TRUE(StateCounts(dir.Path, log.size() + more.size(), "W0RLI.LOG"));
    ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
    EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"),
              SumsOfOneRun("w0rli", {{"W0RLI.LOG", log + more}}));
    // The log grew past its fingerprint's length while followed: a --new run
    // knows it by its beginning now, and finds nothing new.
    const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
    EXPECT_EQ(RunProgram(dir.Path, "", "--new -c N0CALL -t w0rli W0RLI.LOG").Status, 0);
    EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), report);
  }
}

TEST(FollowPlain, ARenamedLogIsReadToItsEndAndTheNewFileFollowedFromItsStart) {
  const std::string first = Example("W0RLI.LOG");
  const std::string second = ChurningLog(60, 7);
  const TempDir dir;
  WriteBytes(dir.File("bbs.log"), Lines(first, 0, 10));
  Launched child = Launch(Follower(dir.Path, "w0rli", {"bbs.log"}));
  ASSERT_TRUE(WaitUntil([&] { return HoldsOpen(child.Pid, dir.File("bbs.log")); }));
  Append(dir.File("bbs.log"), Lines(first, 10, 100));
  std::filesystem::rename(dir.File("bbs.log"), dir.File("bbs.log.1"));
  WriteBytes(dir.File("bbs.log"), second);
  ASSERT_TRUE(WaitUntil([&] { return HoldsOpen(child.Pid, dir.File("bbs.log")); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child.Pid, SIGTERM);
  const Finished run = Finish(child);
  EXPECT_EQ(run.ShellStatus(), 128 + SIGTERM) << run.Stderr;
  EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"),
            SumsOfOneRun("w0rli", {{"old.log", first}, {"new.log", second}}));
}

TEST(FollowPlain, TheNextFbbWeekInTheDirectoryIsFollowedOnceTheOldOneIsRead) {
  const std::string week =
      ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog26.51");
  const std::string next = Example("FBBLOG.18");
  const TempDir dir;
  WriteBytes(dir.File("fbblog26.51"), Lines(week, 0, 15));
  Launched child = Launch(Follower(dir.Path, "fbb", {"fbblog26.51"}));
  ASSERT_TRUE(WaitUntil([&] { return HoldsOpen(child.Pid, dir.File("fbblog26.51")); }));
  Append(dir.File("fbblog26.51"), Lines(week, 15, 100));
  WriteBytes(dir.File("fbblog26.52"), next);
  ASSERT_TRUE(WaitUntil([&] { return HoldsOpen(child.Pid, dir.File("fbblog26.52")); }));
  EXPECT_TRUE(StateCounts(dir.Path, week.size(), "fbblog26.51"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child.Pid, SIGTERM);
  const Finished run = Finish(child);
  EXPECT_EQ(run.ShellStatus(), 128 + SIGTERM) << run.Stderr;
  EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"),
            SumsOfOneRun("fbb", {{"fbblog26.51", week}, {"fbblog26.52", next}}));
}

// User and system time of a process, in clock ticks.
long long CpuTicks(pid_t pid) {
  std::istringstream stat(ReadBytes("/proc/" + std::to_string(pid) + "/stat"));
  std::string field;
  // The command may hold blanks: the fields are counted after its ')'.
  std::getline(stat, field, ')');
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && stat >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

TEST(FollowPlain, AnIdleFollowerTakesAtMostOnePercentOfACore) {
  const TempDir dir;
  WriteBytes(dir.File("W0RLI.LOG"), Example("W0RLI.LOG"));
  Launched child = Launch(Follower(dir.Path, "w0rli", {"W0RLI.LOG"}));
  // Its month closed at January, which the follower keeps at once.
  ASSERT_TRUE(WaitUntil([&] { return PathExists(dir.File("N0CALL.VXR")); }));
  const long long before = CpuTicks(child.Pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long long used = CpuTicks(child.Pid) - before;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(child.Pid, SIGTERM);
  Finish(child);
  const double share =
      static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  EXPECT_LE(share, 0.01) << used << " ticks in " << seconds << " s";
}

TEST(FollowScreen, TheBorderSaysSoLinesShowUpAndQStops) {
  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  const std::string log = Example("W0RLI.LOG");
  const std::string more = "M9201150802SB WB0TAX ALL@USA #4711 FOLLOWED\r\n";
  TmuxPane pane;
  // The pane's directory is made with the pane: the run waits for the log.
  ASSERT_TRUE(StartPane(pane, "until [ -e go ]; do sleep 0.05; done; '" KARVELLO_BINARY
                              "' -f -c N0CALL -t w0rli W0RLI.LOG 2>/dev/null;"
                              " echo $? > status.part; mv status.part status; sleep 60"));
  WriteBytes(pane.Dir + "W0RLI.LOG", log);
  WriteBytes(pane.Dir + "go", "");
  const auto shows = [&](const std::u32string& text) {
    const PaneScreen screen = CapturePane(pane);
    for (std::size_t row = 0; row < screen.size(); ++row)
      if (RowText(screen, row).find(text) != std::u32string::npos) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil([&] { return shows(U"Following the log - Q or Esc stops"); }, 15000));
  Append(pane.Dir + "W0RLI.LOG", more);
  EXPECT_TRUE(WaitUntil([&] { return shows(U"FOLLOWED"); }, 3000));
  Tmux(pane, "send-keys -t probe q");
  ASSERT_TRUE(WaitUntil([&] { return PathExists(pane.Dir + "status"); }, 10000));
  EXPECT_EQ(ReadBytes(pane.Dir + "status"), "0\n");
  EXPECT_EQ(HistorySums(pane.Dir, "N0CALL.VXR"),
            SumsOfOneRun("w0rli", {{"W0RLI.LOG", log + more}}));
}

}  // namespace

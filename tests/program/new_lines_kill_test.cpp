// --new runs killed with SIGKILL at random moments while their log grows,
// and two --new runs at once: after a last run, the sums are those of one
// run over the whole log, every record whole: no line lost, none counted twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "program/reliability_harness.h"
#include "support/program_harness.h"

namespace {

LaunchOptions NewRun(const std::string& dir) {
  LaunchOptions options = InDir(dir, "");
  options.Command = {KARVELLO_BINARY, "--new", "-c", "N0CALL", "-t", "w0rli", "GROWING.LOG"};
  return options;
}

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string SumsOfOneRunOver(const std::string& log) {
  const TempDir whole;
  WriteBytes(whole.File("GROWING.LOG"), log);
  LaunchOptions options = NewRun(whole.Path);
  options.Command.erase(options.Command.begin() + 1);
  EXPECT_EQ(RunPlain(options).ShellStatus(), 0);
  return HistorySums(whole.Path, "N0CALL.VXR");
}

TEST(NewLinesKilled, SigkillAtRandomMomentsLosesNoLineAndCountsNoneTwice) {
  const TempDir dir;
  std::mt19937 random(20270102);
  std::string log;
  int killed = 0;
  for (int round = 0; round < 60; ++round) {
    if (round % 3 == 0) {
      // A piece that ends inside a line now and then, as a BBS writes it;
      // a month every 40 lines, so that a run after a few killed ones
      // appends more records than one write takes.
      std::string piece = ChurningLog(4000 + static_cast<int>(random() % 3000), 40);
      piece.resize(piece.size() - random() % 30);
      Append(dir.File("GROWING.LOG"), piece);
      log += piece;
    }
    Launched child = Launch(NewRun(dir.Path));
    usleep(static_cast<useconds_t>(random() % 25000));
    if (kill(child.Pid, SIGKILL) == 0) ++killed;
    const Finished run = Finish(child);
    EXPECT_TRUE(run.Signal == SIGKILL || run.Status == 0) << run.Stderr;
  }
  EXPECT_GT(killed, 10);
  const Finished last = RunPlain(NewRun(dir.Path));
  ASSERT_EQ(last.ShellStatus(), 0) << last.Stderr;
  ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
  // The last line may have no line end yet: it is left for a later run.
  EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"),
            SumsOfOneRunOver(log.substr(0, log.rfind('\n') + 1)));
}

TEST(NewLinesAtOnce, TwoRunsTakeTurnsAndTheSecondCountsOnlyWhatTheFirstDidNot) {
  const TempDir dir;
  std::string log;
  for (int round = 0; round < 3; ++round) {
    const std::string piece = ChurningLog(150000, 100);
    Append(dir.File("GROWING.LOG"), piece);
    log += piece;
    Launched first = Launch(NewRun(dir.Path));
    Launched second = Launch(NewRun(dir.Path));
    EXPECT_EQ(Finish(first).ShellStatus(), 0);
    EXPECT_EQ(Finish(second).ShellStatus(), 0);
  }
  ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
  EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"), SumsOfOneRunOver(log));
}

}  // namespace

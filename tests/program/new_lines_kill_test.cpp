// --new runs killed with SIGKILL at random moments while their log grows,
// and two --new runs at once: after a last run, the sums are those of one
// run over the whole log, every record whole: no line lost, none counted twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "program/reliability_harness.h"
#include "progress/progress.h"
#include "report/report.h"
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

// A run killed after its records were written whole but before the
// report's mark went: the next append takes them back, so the next run must
// not take them for landed. It takes the append back first, finds no
// records, and counts the log again: no line lost.
TEST(NewLinesKilled, RecordsWhoseMarkStillStandsAreCountedAgain) {
  const TempDir dir;
  const std::string earlier =
      std::string(ReportHeaderLine) + "\r\n" +
      "\"N0CALL\",\"EARLIER.LOG\",\"W0RLI\",1990,01,1,0,0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0\r\n";
  const std::string report = dir.File("N0CALL.VXR");
  WriteBytes(report, earlier);
  WriteBytes(dir.File("GROWING.LOG"), ChurningLog(30, 10));
  ASSERT_EQ(RunPlain(NewRun(dir.Path)).ShellStatus(), 0);
  const std::string counted = ReadBytes(report);
  const std::string state = ReadBytes(dir.File("N0CALL.VXP"));
  // The state as that run wrote it before its append: its log's line as a
  // pending append, and the report marked where the records begin.
  const std::size_t logLine = state.find("\r\nlog ") + 2;
  const std::string fields = state.substr(logLine + 4, state.find(" GROWING.LOG") - logLine - 4);
  const std::string records = counted.substr(earlier.size());
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(RecordsHashOf(records)));
  WriteBytes(dir.File("N0CALL.VXP"),
             state.substr(0, logLine) + "pending " + fields + " " + std::to_string(earlier.size()) +
                 " " + std::to_string(records.size()) + " " + hash + " GROWING.LOG\r\n");
  const std::string mark = std::to_string(earlier.size());
  if (setxattr(report.c_str(), AppendMarkName, mark.data(), mark.size(), 0) != 0)
    GTEST_SKIP() << "no extended attributes in " << dir.Path;

  const Finished next = RunPlain(NewRun(dir.Path));
  ASSERT_EQ(next.ShellStatus(), 0) << next.Stderr;
  EXPECT_EQ(ReadBytes(report), counted);
  EXPECT_LT(getxattr(report.c_str(), AppendMarkName, nullptr, 0), 0);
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

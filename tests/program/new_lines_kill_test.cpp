// --new runs killed with SIGKILL at random moments while their log grows,
// and two --new runs at once: after a last run, the sums are those of one
// run over the whole log, every record whole: no line lost, none counted twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

bool HasAppendMark(const std::string& path) {
  return getxattr(path.c_str(), AppendMarkName, nullptr, 0) >= 0;
}

long long SizeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

std::size_t Occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

// Three logs in one tar.gz, each line opening a month, so that the batch's
// one append takes many writes (some 14 MB of records, long enough for a
// kill to fall in it on a slow machine too); days at random, so that gzip
// finds no bomb.
void MakeTarGzOfThreeChurningLogs(const TempDir& dir) {
  std::mt19937 random(20270102);
  for (const char* name : {"A.LOG", "B.LOG", "C.LOG"}) {
    std::string log;
    for (int i = 0; i < 60000; ++i)
      log += W0rliLine(i % 12 + 1, 1 + static_cast<int>(random() % 28));
    WriteBytes(dir.File(name), log);
  }
  ASSERT_EQ(
      std::system(
          ("cd '" + dir.Path + "' && tar cf - A.LOG B.LOG C.LOG | gzip -n > LOGS.TGZ").c_str()),
      0);
}

// The members of a tar.gz are appended in one append, which a pending line
// of each member writes down first: a kill in the middle of it leaves the
// state moved for all of them or for none, and the next run counts the
// archive once. A run that ends before its kill comes has counted it
// whole; the rounds go on until kills have fallen in the middle.
TEST(NewLinesKilled, AKillDuringABatchAppendLeavesAllOfItOrNone) {
  const TempDir whole;
  MakeTarGzOfThreeChurningLogs(whole);
  const std::string earlier =
      std::string(ReportHeaderLine) + "\r\n" +
      "\"N0CALL\",\"EARLIER.LOG\",\"W0RLI\",1990,01,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
  WriteBytes(whole.File("N0CALL.VXR"), earlier);
  LaunchOptions plain = InDir(whole.Path, "");
  plain.Command = {KARVELLO_BINARY, "-c", "N0CALL", "-t", "w0rli", "LOGS.TGZ"};
  const Finished counted = RunPlain(plain);
  ASSERT_EQ(counted.ShellStatus(), 0) << counted.Stderr;
  const std::string expected = HistorySums(whole.Path, "N0CALL.VXR");

  int caughtMidway = 0;
  for (int round = 0; round < 40 && caughtMidway < 2; ++round) {
    SCOPED_TRACE(round);
    const TempDir dir;
    std::filesystem::copy_file(whole.File("LOGS.TGZ"), dir.File("LOGS.TGZ"));
    const std::string report = dir.File("N0CALL.VXR");
    WriteBytes(report, earlier);
    LaunchOptions options = InDir(dir.Path, "");
    options.Command = {KARVELLO_BINARY, "--new", "-c", "N0CALL", "-t", "w0rli", "LOGS.TGZ"};
    Launched child = Launch(options);
    const auto before = static_cast<long long>(earlier.size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SizeOf(report) == before && std::chrono::steady_clock::now() < deadline) {
    }
    kill(child.Pid, SIGKILL);
    const Finished killed = Finish(child, 30000);
    ASSERT_TRUE(killed.Signal == SIGKILL || killed.Status == 0) << killed.Stderr;
    const bool midway = HasAppendMark(report) && SizeOf(report) > before;
    caughtMidway += midway;
    if (midway) {
      // Written down as one append of the three: no member moved on alone.
      const std::string state = ReadBytes(dir.File("N0CALL.VXP"));
      EXPECT_EQ(Occurrences(state, "\npending "), 3u) << state;
      EXPECT_EQ(Occurrences(state, "\nlog "), 0u) << state;
    }

    const Finished next = RunPlain(options);
    ASSERT_EQ(next.ShellStatus(), 0) << next.Stderr;
    EXPECT_FALSE(HasAppendMark(report));
    ExpectWholeRecords(ReadBytes(report));
    EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"), expected);
    const std::string state = ReadBytes(dir.File("N0CALL.VXP"));
    EXPECT_EQ(Occurrences(state, "\nlog "), 3u) << state;
    EXPECT_EQ(Occurrences(state, "pending"), 0u) << state;
  }
  EXPECT_GT(caughtMidway, 0) << "no kill fell in the middle of the append";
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

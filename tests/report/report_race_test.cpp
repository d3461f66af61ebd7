// Runs that write to one report at the same moment, forked from this test
// and released together: the header must be the first line and appear once,
// every record must be a whole line, and none may be lost, however the runs
// interleave.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/tally.h"
#include "control/run_settings.h"
#include "report/report.h"
#include "support/temp_dir.h"

namespace {

constexpr int Runs = 8;
constexpr int Reports = 100;  // raced for one after the other in each round

std::string ReportName(int report) {
  return "N" + std::to_string(report) + ".VXR";
}

std::string RecordOfRun(int run) {
  return "\"N0CALL\",\"R" + std::to_string(run) +
         "\",\"W0RLI\",1991,05,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
}

// Each run writes one tiny record, so that the runs' few system calls
// overlap as much as they can. The children wait in read() on one pipe and
// are all woken at once when the parent closes its end.
void RaceOnce() {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int run = 0; run < Runs; ++run) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(gate[1]);
      RunSettings.LogFileName = "R" + std::to_string(run);
      char byte;
      while (read(gate[0], &byte, 1) > 0) {
      }
      for (int report = 0; report < Reports; ++report) {
        RunSettings.ReportFileName = ReportName(report);
        WriteReportRecord();
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// The report's lines (each with its CR LF) in order; a last line without
// one is kept as it is.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find("\r\n", from);
    end = end == std::string::npos ? bytes.size() : end + 2;
    lines.push_back(bytes.substr(from, end - from));
    from = end;
  }
  return lines;
}

struct ReportRace : ::testing::Test {
  InTempDir Here;
  void SetUp() override {
    RunSettings.BbsCall = "N0CALL";
    RunSettings.ReportFileName = "N0CALL.VXR";
    RunSettings.BbsType = "W0RLI";
    ResetTally();
    Tally.Year = "1991";
    Tally.Month = "05";
  }
};

const std::string Header = std::string(ReportHeaderLine) + "\r\n";

// The report as the runs leave it, starting from `before` (absent when
// null): exactly `before`'s lines (the header first when it had none), then
// one record of each run, in any order.
void ExpectOneHeaderAndEveryRecord(const std::string& report, const std::vector<std::string>& kept,
                                   int round, int& badRounds) {
  std::vector<std::string> lines = LinesOf(report);
  std::vector<std::string> expected = kept;
  for (int run = 0; run < Runs; ++run) expected.push_back(RecordOfRun(run));
  bool good = lines.size() == expected.size() &&
              std::equal(kept.begin(), kept.end(), lines.begin()) &&
              std::is_permutation(lines.begin() + static_cast<long>(kept.size()), lines.end(),
                                  expected.begin() + static_cast<long>(kept.size()));
  if (!good && badRounds++ == 0)
    ADD_FAILURE() << "round " << round << " left:\n" << ::testing::PrintToString(report);
}

TEST_F(ReportRace, RunsCreatingOneReportAtOnceWriteTheHeaderOnceAndFirst) {
  const int Rounds = getenv("ROUNDS") ? atoi(getenv("ROUNDS")) : 300;
  int badRounds = 0;
  for (int round = 0; round < Rounds; ++round) {
    for (int report = 0; report < Reports; ++report) unlink(ReportName(report).c_str());
    RaceOnce();
    for (int report = 0; report < Reports; ++report)
      ExpectOneHeaderAndEveryRecord(ReadBytes(ReportName(report)), {Header}, round, badRounds);
  }
  EXPECT_EQ(badRounds, 0) << "of " << Rounds << " rounds";
}

}  // namespace

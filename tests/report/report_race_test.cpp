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

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "control/scan_events.h"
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
        WriteReportRecordOrEnd();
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
    RunSettings.BbsType = LogType::W0rli;
    ResetTally();
    Tally.Year = "1991";
    Tally.Month = "05";
  }
};

const std::string Header = std::string(ReportHeaderLine) + "\r\n";

// Each report as the runs leave it: the lines kept from before (the header
// first when there was none), then one record of each run, in any order.
void ExpectKeptLinesThenEveryRecord(const std::string& report, const std::vector<std::string>& kept,
                                    int& badReports) {
  std::vector<std::string> lines = LinesOf(report);
  std::vector<std::string> expected = kept;
  for (int run = 0; run < Runs; ++run) expected.push_back(RecordOfRun(run));
  const auto firstRecord = static_cast<std::ptrdiff_t>(kept.size());
  bool good =
      lines.size() == expected.size() && std::equal(kept.begin(), kept.end(), lines.begin()) &&
      std::is_permutation(lines.begin() + firstRecord, lines.end(), expected.begin() + firstRecord);
  if (!good && badReports++ == 0) ADD_FAILURE() << ::testing::PrintToString(report);
}

// Eight runs that find no report and make it at the same moment. With 100
// reports a round, a creation whose header is not yet written when another
// run appends shows in every round or two; the 100 rounds take about a second.
TEST_F(ReportRace, RunsCreatingOneReportAtOnceWriteTheHeaderOnceAndFirst) {
  constexpr int Rounds = 100;
  int badReports = 0;
  for (int round = 0; round < Rounds; ++round) {
    for (int report = 0; report < Reports; ++report) unlink(ReportName(report).c_str());
    RaceOnce();
    for (int report = 0; report < Reports; ++report)
      ExpectKeptLinesThenEveryRecord(ReadBytes(ReportName(report)), {Header}, badReports);
  }
  EXPECT_EQ(badReports, 0) << "of " << Rounds * Reports << " reports";
}

// Eight runs that find the same report and each decide what goes before the
// record: only one may head an empty report, only one may end a last line
// that has no line end, and an end mark's cut must never take a record.
TEST_F(ReportRace, RunsAppendingAtOnceDecideTheEndOnce) {
  const std::string Old = RecordOfRun(99);
  const std::string OldWithoutLineEnd = Old.substr(0, Old.size() - 2);
  struct Case {
    const char* Note;
    std::string Before;
    std::vector<std::string> Kept;
  };
  const Case cases[] = {
      {"an empty report", "", {Header}},
      {"only an end mark", "\x1a", {Header}},
      {"no line end after the last record", Header + OldWithoutLineEnd, {Header, Old}},
      {"an end mark after the records", Header + Old + "\x1a", {Header, Old}},
  };
  constexpr int Rounds = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Note);
    int badReports = 0;
    for (int round = 0; round < Rounds; ++round) {
      for (int report = 0; report < Reports; ++report) WriteBytes(ReportName(report), c.Before);
      RaceOnce();
      for (int report = 0; report < Reports; ++report)
        ExpectKeptLinesThenEveryRecord(ReadBytes(ReportName(report)), c.Kept, badReports);
    }
    EXPECT_EQ(badReports, 0) << "of " << Rounds * Reports << " reports";
  }
}

}  // namespace

// Four runs with the same call appending to one report at once: exactly one
// header, every record a whole line, none lost. Each run writes a record per
// line of its own log from its second line on, so the four race for the
// creation of the report and then append side by side. Two of the logs are
// read out of a ZIP: their records are held and go in as one append, which
// lands whole among the others' records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "program/reliability_harness.h"
#include "support/packed_fixtures.h"

namespace {

constexpr int Runs = 4;
constexpr int LinesPerLog = 3000;
constexpr int Rounds = 5;

TEST(Concurrency, FourRunsAppendToOneReport) {
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    TempDir dir;
    std::vector<Launched> children;
    for (int run = 0; run < Runs; ++run) {
      const std::string log = "run" + std::to_string(run) + ".log";
      const std::string list = "run" + std::to_string(run) + ".lst";
      if (run % 2 == 0) {
        WriteBytes(dir.File(log), ChurningLog(LinesPerLog));
        WriteBytes(dir.File(list), log + "\r\n");
      } else {
        MakeStoredZip(dir.File("run" + std::to_string(run) + ".zip"),
                      {{log, ChurningLog(LinesPerLog)}});
        WriteBytes(dir.File(list), "run" + std::to_string(run) + ".zip\r\n");
      }
    }
    for (int run = 0; run < Runs; ++run)
      children.push_back(
          Launch(InDir(dir.Path, Answers("N0CALL", "1", "run" + std::to_string(run) + ".lst"))));
    for (Launched& child : children) {
      Finished run = Finish(child);
      EXPECT_EQ(run.ShellStatus(), 0) << run.Stderr;
    }

    // Each run's records in its own order: the twelve months over and over.
    auto records = ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
    std::map<std::string, int> seen;
    std::map<std::string, std::size_t> firstAt;
    for (std::size_t at = 0; at < records.size(); ++at) {
      const auto& record = records[at];
      if (record.size() != 23) continue;
      firstAt.emplace(record[1], at);
      const int index = seen[record[1]]++;
      if (record[1].find(".zip(") != std::string::npos) {
        ASSERT_EQ(at, firstAt[record[1]] + static_cast<std::size_t>(index))
            << record[1] << ": its records stand together";
      }
      const std::string month = MonthOfRecord(static_cast<std::size_t>(index));
      ASSERT_EQ(record[4], month) << record[1] << " record " << index + 1;
      ASSERT_EQ(record[5], "1") << "one bulletin in each";
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(Runs));
    for (const auto& [log, count] : seen) EXPECT_EQ(count, LinesPerLog) << log;
  }
}

}  // namespace

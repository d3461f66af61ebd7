// Four runs with the same call appending to one report at once: exactly one
// header, every record a whole line, none lost. Each run writes a record per
// line of its own log from its second line on, so the four race for the
// creation of the report and then append side by side.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "reliability/reliability_harness.h"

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
      WriteBytes(dir.File(log), ChurningLog(LinesPerLog));
      WriteBytes(dir.File(list), log + "\r\n");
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
    for (const auto& record : records) {
      if (record.size() != 23) continue;
      const int index = seen[record[1]]++;
      const std::string month = MonthOfRecord(static_cast<std::size_t>(index));
      ASSERT_EQ(record[4], month) << record[1] << " record " << index + 1;
      ASSERT_EQ(record[5], "1") << "one bulletin in each";
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(Runs));
    for (const auto& [log, count] : seen) EXPECT_EQ(count, LinesPerLog) << log;
  }
}

}  // namespace

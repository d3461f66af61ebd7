// The report and the station file under the real binary, killed in the
// middle of the append that gives both a log's records: at chosen points
// (the file size limit kills the run with SIGXFSZ where a write crosses it)
// and with SIGKILL during a packed log's held append. After the next run
// both files hold the killed log's records together or not at all, and a
// --new run counts them once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "program/reliability_harness.h"
#include "report/report.h"
#include "report/station_file.h"
#include "support/packed_fixtures.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

const std::string FixtureLog = std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog26.51";
const std::string ReportHeader = std::string(ReportHeaderLine) + "\r\n";
const std::string StationHeader = std::string(StationHeaderLine) + "\r\n";
const std::string EarlierRecord =
    "\"N0CALL\",\"EARLIER.LOG\",\"FBB\",2026,11,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
const std::string EarlierStation =
    "\"N0CALL\",\"EARLIER.LOG\",\"FBB\",2026,11,\"W9OLD\",1,60,0,0,0,0,0,0,0,0,0,0,0,0,"
    "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";

// Compared without printing the files whole, which run to thousands of lines.
void ExpectBytes(const std::string& path, const std::string& expected) {
  const std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.size(), expected.size()) << path;
  EXPECT_TRUE(bytes == expected) << path;
}

long long SizeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

bool HasAppendMark(const std::string& path) {
  return getxattr(path.c_str(), AppendMarkName, nullptr, 0) >= 0;
}

// Whether the file system of the test's files keeps extended attributes,
// where the appends' marks are made.
bool MarksKept() {
  const TempDir dir;
  WriteBytes(dir.File("probe"), "probe");
  return setxattr(dir.File("probe").c_str(), AppendMarkName, "0", 1, 0) == 0;
}

// A ledger of the header and as many earlier records as make it at least
// `bytes` long.
std::string LedgerOf(const std::string& header, const std::string& record, long long bytes) {
  std::string ledger = header;
  while (static_cast<long long>(ledger.size()) < bytes) ledger += record;
  return ledger;
}

LaunchOptions StationRun(const std::string& dir, bool counted, long long sizeLimit = -1,
                         bool writeFails = false) {
  LaunchOptions options = InDir(dir, "");
  options.Command = {KARVELLO_BINARY, "--stations", "-c", "N0CALL", "-t", "fbb", "--year", "2026"};
  if (counted) options.Command.push_back("--new");
  options.Command.push_back("fbblog26.51");
  options.FileSizeLimit = sizeLimit;
  options.IgnoreFileSizeSignal = writeFails;
  return options;
}

struct Ledgers {
  std::string Report;
  std::string Stations;
};

void PutLedgers(const TempDir& dir, const Ledgers& ledgers) {
  WriteBytes(dir.File("fbblog26.51"), ReadBytes(FixtureLog));
  WriteBytes(dir.File("N0CALL.VXR"), ledgers.Report);
  WriteBytes(dir.File("N0CALL.VXS"), ledgers.Stations);
}

// Where the limit falls, from the two files as they stand before the run:
// the station records are written first, then the report's.
struct ChosenPoint {
  const char* Name;
  long long ReportBefore;    // the report made at least this long
  long long StationsBefore;  // and the station file
  long long (*Limit)(long long report, long long stations);
  bool StationsWhole;  // the station records are all written when the run dies
  bool ReportTorn;     // and part of the report's
};

const ChosenPoint ChosenPoints[] = {
    {"InTheStationFilesWrite", 0, 40000,
     [](long long, long long stations) { return stations + 100; }, false, false},
    {"AfterTheStationFileBeforeTheReport", 40000, 0,
     [](long long report, long long) { return report; }, true, false},
    {"InTheReportsWrite", 40000, 0, [](long long report, long long) { return report + 40; }, true,
     true},
};

// Both files as one run without a kill leaves them.
Ledgers AfterOneRun(const Ledgers& before, bool counted) {
  const TempDir dir;
  PutLedgers(dir, before);
  const Finished run = RunPlain(StationRun(dir.Path, counted));
  EXPECT_EQ(run.ShellStatus(), 0) << run.Stderr;
  return {ReadBytes(dir.File("N0CALL.VXR")), ReadBytes(dir.File("N0CALL.VXS"))};
}

// What the killed run left, with and without --new, then the next run. Once
// more with the mark dropped, as a file system without extended attributes
// never makes it, where the report got nothing of the records: --new's
// pending append then takes the station records back.
TEST(StationSafety, AKillAtAChosenPointOfTheJointAppendLeavesBothFilesWithTheRecordsOrNeither) {
  if (!MarksKept()) GTEST_SKIP() << "no extended attributes where the tests keep their files";
  for (const ChosenPoint& point : ChosenPoints) {
    for (const bool counted : {false, true}) {
      for (const bool markLost : {false, true}) {
        if (markLost && !(counted && point.StationsWhole && !point.ReportTorn)) continue;
        SCOPED_TRACE(std::string(point.Name) + (counted ? " --new" : "") +
                     (markLost ? " mark lost" : ""));
        const Ledgers before{LedgerOf(ReportHeader, EarlierRecord, point.ReportBefore),
                             LedgerOf(StationHeader, EarlierStation, point.StationsBefore)};
        const Ledgers once = AfterOneRun(before, counted);
        const TempDir dir;
        PutLedgers(dir, before);
        const std::string report = dir.File("N0CALL.VXR");
        const std::string stations = dir.File("N0CALL.VXS");
        const long long limit = point.Limit(SizeOf(report), SizeOf(stations));
        const Finished killed = RunPlain(StationRun(dir.Path, counted, limit));
        ASSERT_EQ(killed.Signal, SIGXFSZ) << killed.Stderr;
        EXPECT_TRUE(HasAppendMark(report));
        EXPECT_FALSE(HasAppendMark(stations));
        if (point.StationsWhole) {
          ExpectBytes(stations, once.Stations);
        } else {
          EXPECT_EQ(SizeOf(stations), limit);
        }
        if (point.ReportTorn) {
          EXPECT_EQ(SizeOf(report), limit);
        } else {
          ExpectBytes(report, before.Report);
        }
        if (markLost) {
          ASSERT_EQ(removexattr(report.c_str(), AppendMarkName), 0);
        }

        const Finished next = RunPlain(StationRun(dir.Path, counted));
        ASSERT_EQ(next.ShellStatus(), 0) << next.Stderr;
        EXPECT_FALSE(HasAppendMark(report));
        ExpectBytes(report, once.Report);
        ExpectBytes(stations, once.Stations);
        if (counted) {
          // Counted once: a further run finds nothing new.
          ASSERT_EQ(RunPlain(StationRun(dir.Path, counted)).ShellStatus(), 0);
          ExpectBytes(report, once.Report);
          ExpectBytes(stations, once.Stations);
        }
      }
    }
  }
}

// A write that fails at the same points (the limit's signal ignored) ends
// the run with the file's failure and takes both appends back at once.
TEST(StationSafety, AWriteThatFailsInTheJointAppendTakesBothBack) {
  for (const ChosenPoint& point : ChosenPoints) {
    SCOPED_TRACE(point.Name);
    const Ledgers before{LedgerOf(ReportHeader, EarlierRecord, point.ReportBefore),
                         LedgerOf(StationHeader, EarlierStation, point.StationsBefore)};
    const TempDir dir;
    PutLedgers(dir, before);
    const std::string report = dir.File("N0CALL.VXR");
    const std::string stations = dir.File("N0CALL.VXS");
    const long long limit = point.Limit(SizeOf(report), SizeOf(stations));
    const Finished failed = RunPlain(StationRun(dir.Path, false, limit, true));
    EXPECT_EQ(failed.ShellStatus(), EFBIG);  // the run ends with the OS error
    EXPECT_EQ(failed.Stderr, std::string("karvello: ") +
                                 (point.StationsWhole ? "N0CALL.VXR" : "N0CALL.VXS") +
                                 ": File too large\n");
    EXPECT_FALSE(HasAppendMark(report));
    ExpectBytes(report, before.Report);
    ExpectBytes(stations, before.Stations);
  }
}

// A packed FBB log of many months, each with sessions of four stations: its
// records, held to its end, take many of the writer's buffers in both files.
std::string ChurningFbbLog(int months) {
  std::string log;
  char line[64];
  for (int m = 0; m < months; ++m) {
    for (int s = 0; s < 4; ++s) {
      std::snprintf(line, sizeof line, "%02d01%02d000001CA S%dX%d-0\r\n", m % 12 + 1, s, s, m % 97);
      log += line;
      std::snprintf(line, sizeof line, "%02d01%02d100001XB\r\n", m % 12 + 1, s);
      log += line;
    }
  }
  return log;
}
constexpr int ChurnMonths = 20000;

std::size_t RecordsOf(const std::vector<std::vector<std::string>>& records, const char* log) {
  std::size_t count = 0;
  for (const auto& fields : records) count += fields.size() > 1 && fields[1] == log;
  return count;
}

// Killed with SIGKILL as soon as the held records begin to land, in the
// station file (written first) or in the report: after the next run, the
// killed log's records are in both files, all of them, or in neither. A
// run that ends before its kill comes (the test was slow to see the file
// grow) has them all; rounds go on until kills have fallen in the middle.
TEST(StationSafety, ASigkillDuringAHeldJointAppendLeavesAllOfItInBothOrNone) {
  if (!MarksKept()) GTEST_SKIP() << "no extended attributes where the tests keep their files";
  const std::string churn = ChurningFbbLog(ChurnMonths);
  int caughtMidway = 0;
  for (int round = 0; round < 40 && caughtMidway < 2; ++round) {
    SCOPED_TRACE(round);
    const TempDir dir;
    MakeStoredZip(dir.File("LOGS.ZIP"), {{"CHURN.LOG", churn}});
    WriteBytes(dir.File("fbblog26.51"), ReadBytes(FixtureLog));
    WriteBytes(dir.File("N0CALL.VXR"), ReportHeader + EarlierRecord);
    WriteBytes(dir.File("N0CALL.VXS"), StationHeader + EarlierStation);
    const std::string report = dir.File("N0CALL.VXR");
    const std::string stations = dir.File("N0CALL.VXS");
    const std::string watched = round % 2 == 0 ? stations : report;
    const long long before = SizeOf(watched);
    LaunchOptions options = StationRun(dir.Path, false);
    options.Command.back() = "LOGS.ZIP";
    Launched child = Launch(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SizeOf(watched) == before && std::chrono::steady_clock::now() < deadline) {
    }
    kill(child.Pid, SIGKILL);
    const Finished killed = Finish(child, 30000);
    ASSERT_TRUE(killed.Signal == SIGKILL || killed.ShellStatus() == 0) << killed.Stderr;
    const bool midway = HasAppendMark(report);
    caughtMidway += midway;

    const Finished next = RunPlain(StationRun(dir.Path, false));
    ASSERT_EQ(next.ShellStatus(), 0) << next.Stderr;
    EXPECT_FALSE(HasAppendMark(report));
    EXPECT_FALSE(HasAppendMark(stations));
    const auto records = ExpectWholeRecords(ReadBytes(report));
    const std::string stationBytes = ReadBytes(stations);
    ASSERT_TRUE(stationBytes.ends_with("\r\n"));
    std::vector<std::vector<std::string>> stationRecords;
    for (const std::string& line : SplitReport(stationBytes).Lines)
      stationRecords.push_back(CsvFields(line));
    EXPECT_EQ(RecordsOf(stationRecords, "fbblog26.51"), 3u);
    const std::size_t churned = RecordsOf(records, "LOGS.ZIP(CHURN.LOG)");
    const std::size_t churnedStations = RecordsOf(stationRecords, "LOGS.ZIP(CHURN.LOG)");
    EXPECT_TRUE(churned == 0 || churned == ChurnMonths) << churned;
    if (midway || killed.Signal == 0) {
      EXPECT_EQ(churned, midway ? 0u : std::size_t{ChurnMonths});
    }
    EXPECT_EQ(churnedStations, churned * 4);
  }
  EXPECT_GT(caughtMidway, 0) << "no kill fell in the middle of the append";
}

// Each station's counters of each month, summed over its records.
std::map<std::string, std::vector<unsigned long long>> StationSums(const std::string& bytes) {
  std::map<std::string, std::vector<unsigned long long>> sums;
  for (const std::string& line : SplitReport(bytes).Lines) {
    const std::vector<std::string> fields = CsvFields(line);
    if (fields.size() < 7 || fields[0] == "BBS_Call") continue;
    std::vector<unsigned long long>& sum = sums[fields[3] + " " + fields[4] + " " + fields[5]];
    sum.resize(fields.size() - 6);
    for (std::size_t i = 6; i < fields.size(); ++i) sum[i - 6] += std::stoull(fields[i]);
  }
  return sums;
}

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// --new runs with stations killed with SIGKILL at random moments while the
// log grows: after a last run, each station's counts are those of one run
// over the whole log, as are the report's, every record whole.
TEST(StationSafety, NewRunsKilledAtRandomMomentsCountEveryStationOnce) {
  const TempDir dir;
  std::mt19937 random(20270102);
  std::string log;
  int months = 0;
  LaunchOptions options = StationRun(dir.Path, true);
  options.Command.back() = "GROWING.LOG";
  for (int round = 0; round < 45; ++round) {
    if (round % 3 == 0) {
      // Now and then a piece that ends inside a line, as a BBS writes it.
      const int more = 200 + static_cast<int>(random() % 200);
      std::string piece = ChurningFbbLog(months + more).substr(ChurningFbbLog(months).size());
      months += more;
      piece.resize(piece.size() - random() % 10);
      Append(dir.File("GROWING.LOG"), piece);
      log += piece;
    }
    Launched child = Launch(options);
    usleep(static_cast<useconds_t>(random() % 20000));
    kill(child.Pid, SIGKILL);
    const Finished run = Finish(child);
    EXPECT_TRUE(run.Signal == SIGKILL || run.Status == 0) << run.Stderr;
  }
  // A last month whose sessions all end: none is left open for a later run.
  const std::string last = ChurningFbbLog(months + 1).substr(ChurningFbbLog(months).size());
  Append(dir.File("GROWING.LOG"), last);
  log += last;
  const Finished lastRun = RunPlain(options);
  ASSERT_EQ(lastRun.ShellStatus(), 0) << lastRun.Stderr;
  ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
  EXPECT_FALSE(HasAppendMark(dir.File("N0CALL.VXR")));

  const TempDir whole;
  WriteBytes(whole.File("GROWING.LOG"), log);
  LaunchOptions once = StationRun(whole.Path, false);
  once.Command.back() = "GROWING.LOG";
  ASSERT_EQ(RunPlain(once).ShellStatus(), 0);
  EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"), HistorySums(whole.Path, "N0CALL.VXR"));
  const auto sums = StationSums(ReadBytes(dir.File("N0CALL.VXS")));
  const auto expected = StationSums(ReadBytes(whole.File("N0CALL.VXS")));
  EXPECT_EQ(sums.size(), expected.size());
  EXPECT_TRUE(sums == expected);
}

// The closing line counts the station records after the report's, and
// stays as it was for a run that wrote none.
TEST(StationSafety, TheClosingLineCountsTheStationRecords) {
  const TempDir dir;
  WriteBytes(dir.File("fbblog26.51"), ReadBytes(FixtureLog));
  ProgramRun run =
      RunProgram(dir.Path, "", "-v --stations -c N0CALL -t fbb --year 2026 fbblog26.51");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr,
            "karvello: 1 log file read, 1 record appended to N0CALL.VXR, 3 station records to "
            "N0CALL.VXS\n");
  run = RunProgram(dir.Path, "", "-v -c N0CALL -t fbb --year 2026 fbblog26.51");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "karvello: 1 log file read, 1 record appended to N0CALL.VXR\n");
}

}  // namespace

// The station file that a real run writes beside the report: from the log
// xfbbd wrote, plain and packed, from the day LinBPQ wrote, and none from a
// log that names no stations.
#include "report/station_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_harness.h"
#include "support/temp_dir.h"
#include "support/test_tools.h"

namespace {

const std::string FixtureLog = std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog26.51";

std::string Record(const std::string& log, const std::string& station, const std::string& counts,
                   const std::string& hours) {
  return "\"N0CALL\",\"" + log + "\",\"FBB\",2026,12,\"" + station + "\"," + counts + "," + hours +
         "\r\n";
}
// The hours with n sessions at 05.
std::string AtFive(int n) {
  return "0,0,0,0,0," + std::to_string(n) + ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
}
std::string FixtureRecords(const std::string& log) {
  return Record(log, "K6BBS", "1,1,0,1,0,0,0,0,0,0,0,1,2,1", AtFive(1)) +
         Record(log, "N0XYZ", "1,5,0,0,1,1,1,0,1,1,1,0,0,0", AtFive(1)) +
         Record(log, "W1ABC", "2,1,0,0,4,2,1,0,0,0,0,0,0,0", AtFive(2));
}

TEST(StationFile, HeaderNamesTheCountersOfTheTable) {
  std::string names = "\"BBS_Call\",\"LOG FILE\",\"BBS_Type\",\"Year\",\"Month\",\"Station\"";
  for (const StationCounter& counter : StationCounters)
    names += ",\"" + std::string(counter.Name) + "\"";
  for (int hour = 0; hour < 24; ++hour)
    names += std::string(",\"H") + (hour < 10 ? "0" : "") + std::to_string(hour) + "\"";
  EXPECT_EQ(StationHeaderLine, names);
  EXPECT_EQ(StationFileNameFor("W1AW_4.VXR").View(), "W1AW_4.VXS");
}

TEST(StationFile, AFbbLogWritesItsStationsBesideTheReport) {
  const TempDir dir;
  WriteBytes(dir.File("fbblog26.51"), ReadBytes(FixtureLog));
  WriteBytes(dir.File("week.lst"), "fbblog26.51\r\n");
  ProgramRun run = RunProgram(dir.Path, "N0CALL\n6\n1999\nweek.lst\n", "--stations");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  const std::string header = std::string(StationHeaderLine) + "\r\n";
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXS")), header + FixtureRecords("fbblog26.51"));
  // A second run appends, with no second header.
  run = RunProgram(dir.Path, "N0CALL\n6\n1999\nweek.lst\n", "--stations");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXS")),
            header + FixtureRecords("fbblog26.51") + FixtureRecords("fbblog26.51"));
}

TEST(StationFile, APackedLogsStationsComeWithItsRecordsOrNotAtAll) {
  REQUIRE_TEST_TOOL(HaveCommand("gzip"), "gzip");
  const TempDir dir;
  WriteBytes(dir.File("fbblog26.51"), ReadBytes(FixtureLog));
  ASSERT_EQ(std::system(("gzip -k " + ShellQuote(dir.File("fbblog26.51"))).c_str()), 0);
  // A compressed file cut short fails at its end: neither file gets a record.
  const std::string packed = ReadBytes(dir.File("fbblog26.51.gz"));
  WriteBytes(dir.File("cut.gz"), packed.substr(0, packed.size() - 12));
  WriteBytes(dir.File("week.lst"), "cut.gz\r\nfbblog26.51.gz\r\n");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n6\n2026\nweek.lst\n", "--stations");
  ASSERT_EQ(run.Status, 1) << run.Stderr;  // a packed log failed
  EXPECT_NE(run.Stderr.find("cut.gz"), std::string::npos) << run.Stderr;
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXS")),
            std::string(StationHeaderLine) + "\r\n" + FixtureRecords("fbblog26.51.gz"));
}

// With --new, a log counted in two runs split inside K6BBS's session: the
// session is counted by the run that reads its end, whole, as the second
// run reads the first part again to find it open; each run's records hold
// what came in its part, and the two add up to the whole log's.
TEST(StationFile, ASessionOpenWhereANewRunStopsIsCountedByTheNext) {
  const TempDir dir;
  const std::string whole = ReadBytes(FixtureLog);
  std::size_t cut = 0;
  for (int line = 0; line < 10; ++line) cut = whole.find("\r\n", cut) + 2;
  WriteBytes(dir.File("fbblog26.51"), whole.substr(0, cut));
  ProgramRun run =
      RunProgram(dir.Path, "", "--stations --call N0CALL --type fbb --year 2026 --new fbblog26.51");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  WriteBytes(dir.File("fbblog26.51"), whole);
  run =
      RunProgram(dir.Path, "", "--stations --call N0CALL --type fbb --year 2026 --new fbblog26.51");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  const std::string log = "fbblog26.51";
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXS")),
            std::string(StationHeaderLine) + "\r\n" +
                Record(log, "K6BBS", "0,0,0,0,0,0,0,0,0,0,0,0,1,0", AtFive(0)) +
                Record(log, "W1ABC", "1,1,0,0,4,0,0,0,0,0,0,0,0,0", AtFive(1)) +
                Record(log, "K6BBS", "1,1,0,1,0,0,0,0,0,0,0,1,1,1", AtFive(1)) +
                Record(log, "N0XYZ", "1,5,0,0,1,1,1,0,1,1,1,0,0,0", AtFive(1)) +
                Record(log, "W1ABC", "1,0,0,0,0,2,1,0,0,0,0,0,0,0", AtFive(1)));
}

// A call is written as the log names it, in upper case: a quote doubled in
// its quoted field, a comma kept inside it; the history reads it back whole.
TEST(StationFile, ACallWithAQuoteAndACommaStaysOneField) {
  const TempDir dir;
  WriteBytes(dir.File("fbb.log"), "122610000002CA w1\"x,y-0\r\n122610000102XB\r\n");
  ProgramRun run =
      RunProgram(dir.Path, "", "--stations --call N0CALL --type fbb --year 2026 fbb.log");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXS")),
            std::string(StationHeaderLine) + "\r\n" +
                Record("fbb.log", "W1\"\"X,Y", "1,1,0,0,0,0,0,0,0,0,0,0,0,0",
                       "0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0"));
  run = RunProgram(dir.Path, "", "history --stations --csv");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_NE(run.Stdout.find("\r\nN0CALL,\"W1\"\"X,Y\",2026,12,1,1,"), std::string::npos)
      << run.Stdout;
}

// The day LinBPQ wrote (tests/fixtures/bpq/README), with its hand count:
// with --stations its records come beside the report's, without none.
TEST(StationFile, ABpqLogWritesItsStationsWhenAskedForThem) {
  const TempDir dir;
  const std::string log = "log_260130_BBS.txt";
  WriteBytes(dir.File(log),
             ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/bpq/" + log));
  ProgramRun run = RunProgram(dir.Path, "", "-c N0BBB -t bpq " + log);
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_FALSE(ReadBytes(dir.File("N0BBB.VXR")).empty());
  EXPECT_FALSE(PathExists(dir.File("N0BBB.VXS")));
  run = RunProgram(dir.Path, "", "-s -c N0BBB -t bpq " + log);
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  const std::string atNine = "0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  const auto record = [&log, &atNine](const std::string& station, const std::string& counts) {
    return "\"N0BBB\",\"" + log + "\",\"BPQ\",2026,01,\"" + station + "\"," + counts + "," +
           atNine + "\r\n";
  };
  EXPECT_EQ(ReadBytes(dir.File("N0BBB.VXS")), std::string(StationHeaderLine) + "\r\n" +
                                                  record("K1ABC", "1,5,0,0,1,3,0,0,0,0,0,0,0,0") +
                                                  record("K8SYS", "1,38,0,0,0,0,0,0,0,0,0,0,0,0") +
                                                  record("N0AAA", "1,4,0,1,0,0,0,0,0,0,0,1,1,0"));
}

// With --new, the day counted in two runs split inside K1ABC's session,
// after its first read: the second run reads the first part again, finds
// the session open and counts it whole; the read counts in the first part.
TEST(StationFile, ABpqSessionOpenWhereANewRunStopsIsCountedByTheNext) {
  const TempDir dir;
  const std::string log = "log_260130_BBS.txt";
  const std::string whole =
      ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/bpq/" + log);
  std::size_t cut = 0;
  for (int line = 0; line < 18; ++line) cut = whole.find("\r\n", cut) + 2;
  ASSERT_TRUE(whole.substr(0, cut).ends_with("[End of Message #7 from G1ABC]\r\n"));
  WriteBytes(dir.File(log), whole.substr(0, cut));
  const std::string arguments = "-s -c N0BBB -t bpq --new " + log;
  ProgramRun run = RunProgram(dir.Path, "", arguments);
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  WriteBytes(dir.File(log), whole);
  run = RunProgram(dir.Path, "", arguments);
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  const auto record = [&log](const std::string& station, const std::string& counts, int atNine) {
    std::string hours;
    for (int hour = 0; hour < 24; ++hour) hours += (hour == 9 ? std::to_string(atNine) : "0") + ",";
    hours.pop_back();
    return "\"N0BBB\",\"" + log + "\",\"BPQ\",2026,01,\"" + station + "\"," + counts + "," + hours +
           "\r\n";
  };
  EXPECT_EQ(ReadBytes(dir.File("N0BBB.VXS")),
            std::string(StationHeaderLine) + "\r\n" +
                record("K1ABC", "0,0,0,0,0,1,0,0,0,0,0,0,0,0", 0) +
                record("K1ABC", "1,5,0,0,1,2,0,0,0,0,0,0,0,0", 1) +
                record("K8SYS", "1,38,0,0,0,0,0,0,0,0,0,0,0,0", 1) +
                record("N0AAA", "1,4,0,1,0,0,0,0,0,0,0,1,1,0", 1));
}

// A session across LinBPQ's daily files, read in one run: a plain run ends
// it with the first file, unclosed; with --new it is kept open where the
// first file's counting stops and runs on into the next file of the run, as
// the calls' state does, counted whole where it ends.
TEST(StationFile, ABpqSessionAcrossTwoDailyFilesInOneRun) {
  const std::string day1 = "log_260130_BBS.txt", day2 = "log_260131_BBS.txt";
  const std::string first =
      "260130 23:59:40 |K1ABC     Incoming Connect from K1ABC on Port 1 Freq 0 Mode Packet\r\n"
      "260130 23:59:50 <K1ABC     R 9\r\n"
      "260130 23:59:50 >K1ABC     From: G1ABC\rTo: K1ABC\rType/Status: PN\r\r\n"
      "260130 23:59:50 >K1ABC     \r\r[End of Message #9 from G1ABC]\r\n"
      "260130 23:59:58 >K1ABC     de N0BBB>\r\r\n";
  const std::string second =
      "260131 00:00:05 <K1ABC     B\r\n"
      "260131 00:00:09 |K1ABC     K1ABC Disconnected\r\n";
  const auto record = [](const std::string& log, const std::string& counts, int at23) {
    std::string hours;
    for (int hour = 0; hour < 24; ++hour) hours += (hour == 23 ? std::to_string(at23) : "0") + ",";
    hours.pop_back();
    return "\"N0BBB\",\"" + log + "\",\"BPQ\",2026,01,\"K1ABC\"," + counts + "," + hours + "\r\n";
  };
  const struct {
    const char* Options;
    std::string Records;
  } runs[] = {
      {"-s", record(day1, "1,18,1,0,0,1,0,0,0,0,0,0,0,0", 1)},
      {"-s --new", record(day1, "0,0,0,0,0,1,0,0,0,0,0,0,0,0", 0) +
                       record(day2, "1,29,0,0,0,0,0,0,0,0,0,0,0,0", 1)},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Options);
    const TempDir dir;
    WriteBytes(dir.File(day1), first);
    WriteBytes(dir.File(day2), second);
    const ProgramRun ran = RunProgram(
        dir.Path, "", std::string(run.Options) + " -c N0BBB -t bpq " + day1 + " " + day2);
    ASSERT_EQ(ran.Status, 0) << ran.Stderr;
    EXPECT_EQ(ReadBytes(dir.File("N0BBB.VXS")),
              std::string(StationHeaderLine) + "\r\n" + run.Records);
  }
}

// Logs that name no stations write none, and a run not asked for stations
// writes none of any log: its FBB scan keeps its speed.
TEST(StationFile, LogsThatNameNoStationsAndRunsNotAskedForThemWriteNone) {
  const TempDir dir;
  WriteBytes(dir.File("w0rli.log"),
             "M9105121234SP N0CALL K1ABC  4712 K1ABC    Re: sked\r\n"
             "C9105121237   K1ABC  connected via W1AW-2\r\n"
             "X9105121241   K1ABC  disconnected\r\n");
  WriteBytes(dir.File("fbb.log"), "122610000002CA W1ABC-0\r\n122610000102XB\r\n");
  for (const char* arguments : {"--stations --call N0CALL --type w0rli w0rli.log",
                                "--call N0CALL --type fbb --year 2026 fbb.log"}) {
    SCOPED_TRACE(arguments);
    const ProgramRun run = RunProgram(dir.Path, "", arguments);
    ASSERT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_FALSE(ReadBytes(dir.File("N0CALL.VXR")).empty());
    EXPECT_FALSE(PathExists(dir.File("N0CALL.VXS")));
  }
}

}  // namespace

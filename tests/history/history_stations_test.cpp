// `karvello history --stations` on a small station file beside its ledger:
// CSV, JSON read back by Python, the bulletin's block within 79 columns and
// its top list, the page's section with a hostile station name kept as text
// and tidy-clean; the station file's reader on lines that are no records.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "history/history.h"
#include "ledger/station_ledger.h"
#include "report/report.h"
#include "report/station_file.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

// A station record: sessions, seconds, sent, read, and the sessions all at hour.
std::string StationRecord(const std::string& call, const std::string& station,
                          const std::string& year, const std::string& month, int sessions,
                          int seconds, int sent, int read, int hour) {
  // Six leading fields, fourteen numbers and the 24 hours make the 44 fields of a record. The
  // station goes between its quotes unchanged, so a quote in its name must come already doubled.
  std::string line = "\"" + call + "\",\"fbblog.log\",\"FBB\"," + year + "," + month + ",\"" +
                     station + "\"," + std::to_string(sessions) + "," + std::to_string(seconds) +
                     ",0,0," + std::to_string(sent) + "," + std::to_string(read) +
                     ",0,0,0,0,0,0,0,0";
  // All sessions fall in one hour, so the hours of a record add up to its sessions.
  for (int h = 0; h < 24; ++h) line += "," + std::to_string(h == hour ? sessions : 0);
  return line + "\r\n";
}

const std::string Stations = std::string(StationHeaderLine) + "\r\n" +
                             StationRecord("N0CALL", "W1ABC", "2026", "11", 3, 7200, 4, 2, 9) +
                             StationRecord("N0CALL", "W1ABC", "2026", "12", 2, 1800, 1, 1, 10) +
                             StationRecord("N0CALL", "K6BBS", "2026", "12", 5, 600, 0, 0, 3) +
                             StationRecord("N0CALL", "N0XYZ", "2026", "12", 5, 900, 1, 0, 22) +
                             StationRecord("N0CALL", "<b>\"\"&amp;", "2027", "01", 1, 60, 0, 0, 0) +
                             "\"N0CALL\",\"cut\",\"FBB\",2026\r\n";

// The ledger has its header and no records, so whatever the outputs show of stations comes from
// the station file of the same base name.
struct HistoryStations : ::testing::Test {
  TempDir Dir;
  void SetUp() override {
    WriteBytes(Dir.File("N0CALL.VXR"), std::string(ReportHeaderLine) + "\r\n");
    WriteBytes(Dir.File("N0CALL.VXS"), Stations);
  }
  // Names no ledger, so the program has to find the one in its working directory.
  ProgramRun History(const std::string& arguments) {
    return RunProgram(Dir.Path, "", "history --stations " + arguments);
  }
};

TEST_F(HistoryStations, CsvIsARowPerCallStationAndMonth) {
  const ProgramRun run = History("--csv");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  // A line that is no record is reported with its number and reason, but the run still ends with
  // status 0.
  EXPECT_EQ(run.Stderr, "karvello: N0CALL.VXS: line 7: 4 fields, 44 expected\n");
  std::istringstream rows(run.Stdout);
  std::string row;
  // Each row is cut at its first two zeros in a row, Unclosed and Forward_Sessions, which leaves
  // the fields that differ. The heading has no such place and stays whole, with the "\r" that
  // getline leaves.
  std::vector<std::string> starts;
  while (std::getline(rows, row)) starts.push_back(row.substr(0, row.find(",0,0,")));
  // Rows are sorted by station and then by month, not kept in the order of the file. The name with
  // a quote is the one that needs quoting, with its quote doubled again.
  EXPECT_EQ(starts, (std::vector<std::string>{
                        "BBS_Call,Station,Year,Month,Sessions,Seconds,Unclosed,Forward_Sessions,"
                        "Sent,Read,Killed,Yapp_uploads,Yapp_downloads,File_uploads,File_downloads,"
                        "Fwd_To,Fwd_From,Refused,H00,H01,H02,H03,H04,H05,H06,H07,H08,H09,H10,H11,"
                        "H12,H13,H14,H15,H16,H17,H18,H19,H20,H21,H22,H23\r",
                        "N0CALL,\"<b>\"\"&amp;\",2027,01,1,60", "N0CALL,K6BBS,2026,12,5,600",
                        "N0CALL,N0XYZ,2026,12,5,900", "N0CALL,W1ABC,2026,11,3,7200",
                        "N0CALL,W1ABC,2026,12,2,1800"}));
}

TEST_F(HistoryStations, JsonIsAnObjectPerStation) {
  REQUIRE_TEST_TOOL(HaveCommand("python3"), "python3");
  const ProgramRun run = History("--json");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  // The script opens the output by its bare name, so both are written to the same directory and
  // the command changes to it first.
  WriteBytes(Dir.File("out.json"), run.Stdout);
  WriteBytes(Dir.File("read.py"),
             "import json\n"
             "j = json.load(open('out.json'))\n"
             "print(j['format'], j['version'], j['records'], j['skipped_total'])\n"
             "for s in j['stations']:\n"
             "  t = s['total']\n"
             "  print(s['station'], t['Sessions'], t['Seconds'], sum(t['Sessions_by_hour']),"
             " len(s['months']))\n");
  // The first line gives five records and one skipped. W1ABC's two months are added up: 7200 +
  // 1800 = 9000 seconds, and 3 + 2 sessions both in the total and over the hours.
  EXPECT_EQ(CommandOutput("cd " + ShellQuote(Dir.Path) + " && python3 read.py"),
            "karvello-stations 1 5 1\n<b>\"&amp; 1 60 1 1\nK6BBS 5 600 5 1\nN0XYZ 5 900 5 1\n"
            "W1ABC 5 9000 5 2\n");
}

TEST_F(HistoryStations, TheBulletinAddsEachYearsTopStations) {
  const ProgramRun run = History("--text --top 2");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  const std::string& text = run.Stdout;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), BulletinWidth) << line;
  // By sessions, then connected time: W1ABC's five of 2026 and its 2.5 hours
  // come first; of the two stations of five sessions, N0XYZ's longer time.
  const std::size_t block = text.find("N0CALL 2026: top stations");
  // Must stop the test here, as substr throws when given npos.
  ASSERT_NE(block, std::string::npos) << text;
  // The text is compared to its very end, so nothing may follow the last block. Hours are seconds
  // / 3600 to one decimal: 9000 gives 2.5, 900 gives 0.25 and shows as 0.3, 60 shows as 0.0.
  // K6BBS, with 600 seconds, is the one left over by --top 2.
  EXPECT_EQ(text.substr(block),
            "N0CALL 2026: top stations\n"
            "-------------------------\n"
            "Station       Sessions      Hours      Sent      Read\n"
            "W1ABC                5        2.5         5         3\n"
            "N0XYZ                5        0.3         1         0\n"
            "(1 more stations)\n"
            "\n"
            "N0CALL 2027: top stations\n"
            "-------------------------\n"
            "Station       Sessions      Hours      Sent      Read\n"
            "<b>\"&amp;            1        0.0         0         0\n");
}

TEST_F(HistoryStations, ThePageShowsTheStationsAsText) {
  const ProgramRun run = History("--html page.html");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  const std::string page = ReadBytes(Dir.File("page.html"));
  EXPECT_NE(page.find("<h3>N0CALL 2026: top stations</h3>"), std::string::npos);
  // The "&amp;" is part of the station's name, so its own "&" is escaped as well and a browser
  // shows the name as it was recorded.
  EXPECT_NE(page.find("<th>&lt;b&gt;&quot;&amp;amp;</th>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // W1ABC's December record has its two sessions at hour 10.
  EXPECT_NE(page.find("<title>10:00, 2 sessions</title>"), std::string::npos);
  // The section must begin before the main part of the page closes.
  EXPECT_LT(page.find("id=\"stations\""), page.find("</main>"));
  // Done only where tidy is installed. Its status is 0 only without warnings, and -q leaves stderr
  // empty unless there is something to report.
  if (HaveCommand("tidy")) {
    const ProgramRun tidy = RunBinary("tidy", Dir.Path, "", "-q -e page.html");
    EXPECT_EQ(tidy.Status, 0) << tidy.Stderr;
    EXPECT_EQ(tidy.Stderr, "");
  }
}

TEST_F(HistoryStations, AMissingStationFileIsNamed) {
  ::unlink(Dir.File("N0CALL.VXS").c_str());
  // The ledger is still there, so the message has to name the station file as the missing one.
  const ProgramRun run = History("--csv");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Stderr, "karvello: N0CALL.VXS: No such file or directory\n");
  // Calls the program directly because History would add --stations, which this run must lack.
  EXPECT_EQ(RunProgram(Dir.Path, "", "history --top 3 --csv").Status, 2);
}

TEST(StationLedger, LinesThatAreNoRecordsAreSkippedWithTheirReason) {
  StationLedgerSummary summary;
  // Chunks of 1 and 7 bytes split records, quotes and line ends at many places, and the result
  // must not depend on it. The same summary serves all rounds, so each call has to replace what
  // the one before left in it.
  for (std::size_t chunk : {0, 1, 7}) {
    SummariseStationLedgerBytes(
        "N0CALL.VXS",
        Stations + "\r\n" + StationRecord("N0CALL", "X", "26", "12", 1, 1, 1, 1, 1) +
            StationRecord("N0CALL", "X", "2026", "13", 1, 1, 1, 1, 1) + "\"a,b\r\n",
        summary, chunk);
    EXPECT_EQ(summary.Records, 5u);
    // The cut line, the year "26", the month 13 and the open quote, in the order of the file. The
    // blank line among them is not counted as skipped.
    ASSERT_EQ(summary.Skipped.size(), 4u);
    EXPECT_EQ(summary.Skipped[1].Reason.View(), "no year and month");
    EXPECT_EQ(summary.Skipped[3].Reason.View(), "a quote not closed");
    // W1ABC counts once for its two months, and X is absent because both of its records were
    // skipped.
    EXPECT_EQ(summary.Stations.size(), 4u);
  }
}

}  // namespace

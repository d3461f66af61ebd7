// `karvello history` as the operator runs it: the real binary on ledgers in
// a temporary directory, its CSV read back by Python's csv and sqlite3, its
// JSON by Python's json; finding the ledger, options, errors and status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "history/history.h"
#include "report/report.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

std::string Record(const std::string& call, const std::string& log, const std::string& year,
                   const std::string& month, int base) {
  std::string line = "\"" + call + "\",\"" + log + "\",\"W0RLI\"," + year + "," + month;
  for (int i = 0; i < 18; ++i) line += "," + std::to_string(base + i);
  return line + "\r\n";
}

// Two calls, two years, a repeat, an undated record, a hand-edited bad line.
const std::string Ledger =
    std::string(ReportHeaderLine) + "\r\n" + Record("N0CALL", "A.LOG", "1991", "12", 1) +
    Record("N0CALL", "A.LOG", "1992", "01", 100) +
    Record("W1AW/4", "odd,\"\"name", "92", "02", 10) +
    Record("N0CALL", "A.LOG", "1992", "01", 100) + Record("N0CALL", "EMPTY.LOG", "", "", 0) +
    "\"N0CALL\",\"hand edited\",-1\r\n";

// GoogleTest builds a new fixture for each test, so files written by one are not seen by the next.
// The ledger starts as the only *.VXR file there, which lets a test leave its name out.
struct HistoryCommand : ::testing::Test {
  TempDir Dir;
  void SetUp() override { WriteBytes(Dir.File("N0CALL.VXR"), Ledger); }
  ProgramRun History(const std::string& arguments) {
    return RunProgram(Dir.Path, "", "history " + arguments);
  }
  // Changes into the test directory first, so that scripts can open out.csv or out.json by its
  // bare name.
  std::string InDir(const std::string& command) {
    return CommandOutput("cd " + ShellQuote(Dir.Path) + " && " + command);
  }
};

TEST_F(HistoryCommand, CsvReadsBackWithPythonCsv) {
  REQUIRE_TEST_TOOL(HaveCommand("python3"), "python3");
  ProgramRun run = History("--csv");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  WriteBytes(Dir.File("out.csv"), run.Stdout);
  // CSV has no place for remarks, so the skipped line and the repeat are told on standard error
  // and standard output stays pure data.
  EXPECT_EQ(run.Stderr,
            "karvello: N0CALL.VXR: line 7: 3 fields, 23 expected\n"
            "karvello: N0CALL.VXR: 1 repeated record lines, each summed\n");
  // With newline='' Python's csv module sees the CR LF line ends itself instead of a translated
  // form. Column 4 is the first counter and column 21 the last of the 18.
  WriteBytes(Dir.File("read.py"),
             "import csv\n"
             "rows = list(csv.reader(open('out.csv', newline='', encoding='utf-8')))\n"
             "for row in rows: print(len(row), row[0], row[1], row[2], row[3], row[4], row[21])\n");
  // The repeat is summed here: January 1992 has 2 records, 100 + 100 = 200 and 117 + 117 = 234.
  // The year "92" reads back as 1992, the month "01" as 1, and the undated record has an empty
  // year and month after the dated rows of its call.
  EXPECT_EQ(InDir("python3 read.py"),
            "22 Call Year Month Records In_Bulletins Orig_Count\n"
            "22 N0CALL 1991 12 1 1 18\n"
            "22 N0CALL 1992 1 2 200 234\n"
            "22 N0CALL   1 0 17\n"
            "22 W1AW/4 1992 2 1 10 27\n");
}

TEST_F(HistoryCommand, CsvImportsIntoSqlite3) {
  REQUIRE_TEST_TOOL(HaveCommand("sqlite3"), "sqlite3");
  // With --once the repeated line counts a single time, so N0CALL in 1992 gives 1 record and 100
  // below, not 2 and 200.
  ProgramRun run = History("--csv --once");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  WriteBytes(Dir.File("out.csv"), run.Stdout);
  // As table h does not exist yet, .import takes its column names from the CSV's first row.
  // FWD_Others is base + 11, so the bases 0, 1, 100 and 10 give 11, 12, 111 and 21. The empty year
  // of the undated record sorts first.
  EXPECT_EQ(InDir("sqlite3 :memory: '.import --csv out.csv h' '.mode list' "
                  "'select Call, Year, sum(Records), sum(In_Bulletins), sum(FWD_Others) "
                  "from h group by Call, Year order by Call, Year;'"),
            "N0CALL||1|0|11\nN0CALL|1991|1|1|12\nN0CALL|1992|1|100|111\nW1AW/4|1992|1|10|21\n");
}

TEST_F(HistoryCommand, JsonReadsBackWithPythonJson) {
  REQUIRE_TEST_TOOL(HaveCommand("python3"), "python3");
  ProgramRun run = History("--json");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  WriteBytes(Dir.File("out.json"), run.Stdout);
  EXPECT_EQ(run.Stderr, "");  // what was skipped is in the object
  WriteBytes(Dir.File("read.py"),
             "import json\n"
             "h = json.load(open('out.json', encoding='utf-8'))\n"
             "print(h['format'], h['version'], h['ledger'], h['repeated'], h['skipped'])\n"
             "for c in h['calls']:\n"
             "  print(c['call'], [(m['year'], m['month'], m['records'], "
             "m['counters']['In_Bulletins'], len(m['counters'])) for m in c['months']])\n"
             "  print(' ', [(y['year'], y['records'], y['counters']['Orig_Count']) "
             "for y in c['years']], c['undated'] and c['undated']['records'])\n");
  // A call without undated records has null there, which the script's "and" passes through and
  // Python prints as None. The 1992 total of 234 is twice 117, as the repeat is summed without
  // --once.
  EXPECT_EQ(InDir("python3 read.py"),
            "karvello-history 1 N0CALL.VXR 1 [{'line': 7, 'reason': '3 fields, 23 expected'}]\n"
            "N0CALL [(1991, 12, 1, 1, 18), (1992, 1, 2, 200, 18)]\n"
            "  [(1991, 1, 18), (1992, 2, 234)] 1\n"
            "W1AW/4 [(1992, 2, 1, 10, 18)]\n"
            "  [(1992, 1, 27)] None\n");
}

TEST_F(HistoryCommand, BulletinByDefaultWithSkippedLinesOnStandardError) {
  for (const char* arguments : {"", "--text", "N0CALL.VXR", "--once --text N0CALL.VXR"}) {
    SCOPED_TRACE(arguments);
    ProgramRun run = History(arguments);
    EXPECT_EQ(run.Status, 0);
    // The whole text is compared, so this also checks that the repeat is not reported on standard
    // error, unlike with --csv.
    EXPECT_EQ(run.Stderr, "karvello: N0CALL.VXR: line 7: 3 fields, 23 expected\n");
    EXPECT_EQ(run.Stdout.rfind("KARVELLO HISTORY of N0CALL.VXR\n", 0), 0u) << run.Stdout;
    EXPECT_NE(run.Stdout.find("W1AW/4 1992\n"), std::string::npos);
    EXPECT_NE(run.Stdout.find("skipped lines 1."), std::string::npos);
  }
}

// The steps build on one another: the directory gains entries one at a time, and each expected
// answer depends on what the earlier steps left there.
TEST_F(HistoryCommand, FindsTheOneLedgerOfTheDirectory) {
  TempDir other;
  ProgramRun none = RunProgram(other.Path, "", "history");
  EXPECT_EQ(none.Status, 2);
  EXPECT_EQ(none.Stderr, "karvello: history: no *.VXR ledger in the current directory; name one\n");

  // Only files are ledgers: a folder, or a link to nothing, is passed by.
  ASSERT_EQ(::mkdir(other.File("OLD.VXR").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("GONE.VXR", other.File("DANGLING.VXR").c_str()), 0);
  EXPECT_EQ(RunProgram(other.Path, "", "history").Stderr,
            "karvello: history: no *.VXR ledger in the current directory; name one\n");
  // The extension matches in lower case too, and the folder and the dangling link made above do
  // not count as a second ledger.
  WriteBytes(other.File("w1aw.vxr"), Ledger);
  ProgramRun one = RunProgram(other.Path, "", "history --csv");
  EXPECT_EQ(one.Status, 0);
  EXPECT_NE(one.Stdout.find("W1AW/4,1992,2,1,10,"), std::string::npos);

  WriteBytes(other.File("N0CALL.VXR"), Ledger);
  ProgramRun two = RunProgram(other.Path, "", "history");
  EXPECT_EQ(two.Status, 2);
  EXPECT_EQ(two.Stderr,
            "karvello: history: more than one ledger here (N0CALL.VXR, w1aw.vxr); name one\n");

  // A hidden file (an editor's copy) is no ledger of the directory.
  ::unlink(other.File("N0CALL.VXR").c_str());
  // w1aw.vxr is still there, so counting the hidden file would make two ledgers and end with
  // status 2.
  WriteBytes(other.File(".x.VXR"), Ledger);
  EXPECT_EQ(RunProgram(other.Path, "", "history --csv").Status, 0);

  // A link to a real file does count, even when its target is the other ledger in the same
  // directory.
  ASSERT_EQ(::symlink("w1aw.vxr", other.File("LINK.VXR").c_str()), 0);
  EXPECT_EQ(RunProgram(other.Path, "", "history").Stderr,
            "karvello: history: more than one ledger here (LINK.VXR, w1aw.vxr); name one\n");
}

// A log named with a Ctrl-Z: the run writes its records whole, and the
// history must read every one of them, those after it too.
TEST_F(HistoryCommand, ACtrlZInARecordKeepsTheRecordsAfterIt) {
  // The fixture's directory already holds a N0CALL.VXR, so a separate one keeps its records out of
  // the sums.
  TempDir dir;
  const std::string log = ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/W0RLI.LOG");
  // The literal is split because a hex escape takes as many hex digits as follow: "\x1Ad" would be
  // read as one escape.
  WriteBytes(dir.File("c\x1A"
                      "d.log"),
             log);
  WriteBytes(dir.File("W0RLI.LOG"), log);
  ProgramRun run = RunProgram(dir.Path, "",
                              "-c N0CALL -t 1 " +
                                  ShellQuote("c\x1A"
                                             "d.log") +
                                  " W0RLI.LOG");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  ProgramRun history = RunProgram(dir.Path, "", "history --csv");
  EXPECT_EQ(history.Status, 0);
  EXPECT_EQ(history.Stderr, "");
  // The same log was read under two names, so Records is 2 only if the history got past the Ctrl-Z
  // to the second record.
  EXPECT_NE(history.Stdout.find("\r\nN0CALL,1991,12,2,4,4,4,2,"), std::string::npos)
      << history.Stdout;
  EXPECT_NE(history.Stdout.find("\r\nN0CALL,1992,1,2,4,"), std::string::npos) << history.Stdout;
}

TEST_F(HistoryCommand, BadArgumentsGiveOneLineTheHintOfHelpAndStatus2) {
  for (const char* arguments :
       {"--bogus", "-x", "--csv --json", "--text --csv", "A.VXR B.VXR", "--once=1", "''"}) {
    SCOPED_TRACE(arguments);
    ProgramRun run = History(arguments);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Stdout, "");
    // All that follows the first line end must equal the hint, which proves that the complaint
    // itself takes exactly one line.
    const std::size_t firstEnd = run.Stderr.find('\n');
    EXPECT_EQ(run.Stderr.rfind("karvello: history: ", 0), 0u) << run.Stderr;
    EXPECT_EQ(run.Stderr.substr(firstEnd + 1), "Try 'karvello history --help'.\n") << run.Stderr;
  }
  // Naming the same format twice is accepted; only two different formats contradict each other.
  EXPECT_EQ(History("--csv --csv").Status, 0);
  // Joined short options are read letter by letter and the first unknown one is named: -ox
  // complains of -o, -xo of -x. A long option is quoted back whole, with its "=1".
  struct {
    const char* Arguments;
    const char* Complaint;
  } named[] = {
      {"-x", "karvello: history: unknown option -x\n"},
      {"-ox", "karvello: history: unknown option -o\n"},
      {"--csv -xo", "karvello: history: unknown option -x\n"},
      {"--once=1", "karvello: history: unknown option --once=1\n"},
      {"--html=page.html -ox", "karvello: history: unknown option -o\n"},
      {"--bogus", "karvello: history: unknown option --bogus\n"},
      {"--html", "karvello: history: --html needs a file name\n"},
  };
  for (const auto& row : named) {
    SCOPED_TRACE(row.Arguments);
    const std::string complaint = History(row.Arguments).Stderr;
    EXPECT_EQ(complaint.substr(0, complaint.find("Try ")), row.Complaint);
  }
}

TEST_F(HistoryCommand, HelpOnStandardOutputAndItsWriteChecked) {
  ProgramRun help = History("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Stdout.rfind("usage: karvello history", 0), 0u) << help.Stdout;
  EXPECT_NE(
      help.Stdout.find("plain ASCII of at most " + std::to_string(BulletinWidth) + " columns"),
      std::string::npos)
      << help.Stdout;
  EXPECT_EQ(help.Stderr, "");
  // The order of the redirections matters: standard error is first joined to the captured output,
  // and only then does standard output go to /dev/full, where each write fails for lack of space.
  // The other way round the message would be lost there too.
  const std::string full =
      InDir(ShellQuote(KARVELLO_BINARY) + " history --help 2>&1 >/dev/full; echo status=$?");
  EXPECT_NE(full.find("No space left on device"), std::string::npos) << full;
  EXPECT_NE(full.find("status=1"), std::string::npos) << full;
}

// The exit status is the errno of the failed read, so a script can tell a missing file (2) from a
// directory (21).
TEST_F(HistoryCommand, AnUnreadableLedgerNamesTheFileAndTheReason) {
  ProgramRun missing = History("MISSING.VXR");
  EXPECT_EQ(missing.Status, 2);  // ENOENT
  EXPECT_EQ(missing.Stderr, "karvello: MISSING.VXR: No such file or directory\n");
  ProgramRun directory = History(".");
  EXPECT_EQ(directory.Status, 21);  // EISDIR
  EXPECT_EQ(directory.Stderr, "karvello: .: Is a directory\n");
  // The escape byte in the name is shown as the four characters \x1b, so the message cannot clear
  // the operator's terminal.
  ProgramRun control = History(ShellQuote("BAD\x1B[2J.VXR"));
  EXPECT_EQ(control.Stderr, "karvello: BAD\\x1b[2J.VXR: No such file or directory\n");
}

}  // namespace

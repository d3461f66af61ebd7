// The report as the tools that load it see it: sqlite3's CSV import and
// Python's csv module, on a call with a '/' and a log name with a quote and a comma.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

// The name reads od"d,name.LOG: the comma would split an unquoted CSV field, and the quote must be
// escaped inside a quoted one.
const std::string OddName = "od\"d,name.LOG";

// Columns of the two W0RLI example records, as every loader must give them back.
const std::string DecemberValues = "W0RLI|1991|12|2|2|2|1|1|1|1|1|1|1|1|0|0|0|1|1|0|0";
// The month must come back as 01, so a loader that turned it into a number would fail the
// comparison.
const std::string JanuaryValues = "W0RLI|1992|01|2|0|0|0|0|1|0|0|1|0|0|0|0|0|0|0|0|0";

// Both logs hold the same bytes under different names, so their records differ in the name field
// alone. A failed ASSERT here keeps the test body from running.
struct ReportLoading : ::testing::Test {
  TempDir Dir;
  void SetUp() override {
    const std::string log = ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/W0RLI.LOG");
    WriteBytes(Dir.File(OddName), log);
    WriteBytes(Dir.File("W0RLI.LOG"), log);
    WriteBytes(Dir.File("logs.lst"), OddName + "\r\nW0RLI.LOG\r\n");
    const ProgramRun run = RunProgram(Dir.Path, "W1AW/4\n1\nlogs.lst\n");
    ASSERT_EQ(run.Status, 0) << run.Stderr;
    // The '/' of the call can't stand in a file name; the report has '_' there, while its records
    // keep W1AW/4.
    ASSERT_TRUE(PathExists(Dir.File("W1AW_4.VXR")));
  }
};

TEST_F(ReportLoading, Sqlite3ImportGivesBackEveryValue) {
  REQUIRE_TEST_TOOL(HaveCommand("sqlite3"), "sqlite3");
  // The import creates the table report and takes its column names from the first line, so the
  // select returns the four records without the header.
  const std::string rows = CommandOutput("cd " + ShellQuote(Dir.Path) +
                                         " && sqlite3 :memory: '.import --csv W1AW_4.VXR report' "
                                         "'.mode list' 'select * from report;'");
  EXPECT_EQ(rows, "W1AW/4|" + OddName + "|" + DecemberValues + "\n" +  //
                      "W1AW/4|" + OddName + "|" + JanuaryValues + "\n" + "W1AW/4|W0RLI.LOG|" +
                      DecemberValues + "\n" + "W1AW/4|W0RLI.LOG|" + JanuaryValues + "\n");
}

TEST_F(ReportLoading, PythonCsvReadsTheHeaderNamesAndEveryRecord) {
  REQUIRE_TEST_TOOL(HaveCommand("python3"), "python3");
  // skipinitialspace drops a blank after a comma; otherwise a quote following that blank would be
  // read as part of the value. The number after '#' is the field count: call, log name and 21
  // values make 23, and a name split at its comma would make 24.
  const std::string script =
      "import csv\n"
      "rows = list(csv.reader(open('W1AW_4.VXR', newline=''), skipinitialspace=True))\n"
      "for row in rows: print('|'.join(row) + '#' + str(len(row)))\n";
  WriteBytes(Dir.File("read.py"), script);
  const std::string rows = CommandOutput("cd " + ShellQuote(Dir.Path) + " && python3 read.py");
  EXPECT_EQ(rows,
            "BBS_Call|LOG FILE|BBS_Type|Year|Month|In_Bulletins|In_Personals|In_Traffic|In_Others|"
            "Out_Bulletins|Out_Personals|Out_Traffic|Out_Others|FWD_Bulletins|FWD_Personals|"
            "FWD_Traffic|FWD_Others|Yapp_uploads|Yapp_downloads|File_uploads|File_downloads|"
            "Reject_Count|Orig_Count#23\n"
            "W1AW/4|" +
                OddName + "|" + DecemberValues + "#23\n" + "W1AW/4|" + OddName + "|" +
                JanuaryValues + "#23\n" + "W1AW/4|W0RLI.LOG|" + DecemberValues + "#23\n" +
                "W1AW/4|W0RLI.LOG|" + JanuaryValues + "#23\n");
}

}  // namespace

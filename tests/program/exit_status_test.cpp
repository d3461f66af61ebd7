// What a script sees of a plain run: its exit status, what it says on
// standard error, and the records it kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_harness.h"

namespace {

const std::string W0rliLines =
    "M9112010802SA WB0TAX ALL@USA\r\n"
    "M9112010803SP N0CALL\r\n";

// The records of a report, its header left out.
std::string Records(const TempDir& dir, const std::string& report = "N0CALL.VXR") {
  const std::string text = ReadBytes(dir.File(report));
  const std::size_t end = text.find("\r\n");
  return end == std::string::npos ? "" : text.substr(end + 2);
}

struct StatusCase {
  const char* Name;
  const char* Arguments;  // quoted for the shell
  const char* Input;      // piped answers
  int Status;
  const char* Stderr;
  const char* Records;  // the log file each record names, one a line
};

// In every directory: GOOD.LOG (one month), a directory logs/, the list
// good.lst naming GOOD.LOG, and mixed.lst naming GOOD.LOG and a missing log.
void Prepare(const TempDir& dir) {
  WriteBytes(dir.File("GOOD.LOG"), W0rliLines);
  std::filesystem::create_directory(dir.File("logs"));
  WriteBytes(dir.File("good.lst"), "GOOD.LOG\r\n");
  WriteBytes(dir.File("mixed.lst"), "NOSUCH.LOG\r\nGOOD.LOG\r\n");
}

// The LOG FILE field of each record, in their order, one per line.
std::string RecordNames(const std::string& records) {
  std::string names;
  for (std::size_t line = 0; line < records.size(); line = records.find("\r\n", line) + 2) {
    const std::size_t from = records.find("\",\"", line) + 3;
    names += records.substr(from, records.find('"', from) - from) + "\n";
  }
  return names;
}

TEST(ExitStatus, EveryEndOfAPlainRun) {
  const StatusCase cases[] = {
      {"every log read", "-c N0CALL -t 1 GOOD.LOG", "", 0, "", "GOOD.LOG\n"},
      {"every log read from a list", "-c N0CALL -t 1 -l good.lst", "", 0, "", "GOOD.LOG\n"},
      {"a missing log, the other kept", "-c N0CALL -t 1 -l mixed.lst", "", 1,
       "karvello: NOSUCH.LOG DOES NOT EXIST\n", "GOOD.LOG\n"},
      {"a directory as a log", "-c N0CALL -t 1 logs/ GOOD.LOG", "", 1,
       "karvello: logs/: is a directory; name its files, e.g. logs/*\n", "GOOD.LOG\n"},
      {"a directory in an FBB run", "-c N0CALL -t fbb -y 2026 logs", "", 1,
       "karvello: logs: is a directory; name its files, e.g. logs/fbblog*\n", ""},
      {"a missing list", "-c N0CALL -t 1 -l nosuch.lst", "", 1,
       "karvello: nosuch.lst: the list DOES NOT EXIST\n", ""},
      {"a typed list that is missing", "", "N0CALL\n1\nnosuch.lst\n", 1,
       "karvello: nosuch.lst: the list DOES NOT EXIST\n", ""},
      {"a bad option", "-c N0CALL -t 9 GOOD.LOG", "", 2,
       "karvello: --type: '9' is not a log type (1, 2, 3, 5, 6, 7, w0rli, auto, mbl313, mbl512, "
       "fbb, bpq)\nTry 'karvello --help'.\n",
       ""},
      {"answers that end", "", "N0CALL\n", 2,
       "karvello: standard input ended while an answer was awaited\n", ""},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TempDir dir;
    Prepare(dir);
    const ProgramRun run = RunProgram(dir.Path, c.Input, c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << run.Stderr;
    EXPECT_EQ(run.Stderr, c.Stderr);
    EXPECT_EQ(run.Stdout, "");
    EXPECT_EQ(RecordNames(Records(dir)), c.Records) << Records(dir);
  }
}

// -v ends a plain run with the closing line on standard error; -q leaves
// only the failures there. Neither writes anything on standard output.
TEST(ExitStatus, VerboseTellsTheClosingLineAndQuietOnlyFailures) {
  struct Case {
    const char* Told;
    const char* Stderr;
  };
  const Case cases[] = {
      {"",
       "karvello: ODD.LOG: UNRECOGNIZED ENTRY: M9112041300FX W0RLI odd code\n"
       "karvello: NOSUCH.LOG DOES NOT EXIST\n"},
      {"-v",
       "karvello: ODD.LOG: UNRECOGNIZED ENTRY: M9112041300FX W0RLI odd code\n"
       "karvello: NOSUCH.LOG DOES NOT EXIST\n"
       "karvello: 2 log files read, 1 missing, 2 records appended to N0CALL.VXR\n"},
      {"--verbose -v",
       "karvello: ODD.LOG: UNRECOGNIZED ENTRY: M9112041300FX W0RLI odd code\n"
       "karvello: NOSUCH.LOG DOES NOT EXIST\n"
       "karvello: 2 log files read, 1 missing, 2 records appended to N0CALL.VXR\n"},
      {"-q", "karvello: NOSUCH.LOG DOES NOT EXIST\n"},
      {"--quiet", "karvello: NOSUCH.LOG DOES NOT EXIST\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Told);
    const TempDir dir;
    Prepare(dir);
    WriteBytes(dir.File("ODD.LOG"), W0rliLines + "M9112041300FX W0RLI odd code\r\n");
    const ProgramRun run = RunProgram(
        dir.Path, "", std::string(c.Told) + " -c N0CALL -t 1 ODD.LOG NOSUCH.LOG GOOD.LOG");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Stderr, c.Stderr);
    EXPECT_EQ(run.Stdout, "");
  }
  // All well: -v tells what was done, and without it nothing is said.
  const TempDir dir;
  Prepare(dir);
  EXPECT_EQ(RunProgram(dir.Path, "", "-v -c N0CALL -t 1 -l good.lst").Stderr,
            "karvello: 1 log file read, 1 record appended to N0CALL.VXR\n");
  EXPECT_EQ(RunProgram(dir.Path, "", "-c N0CALL -t 1 -l good.lst").Stderr, "");
  EXPECT_EQ(RunProgram(dir.Path, "", "-v -c N0CALL -t 1 -l nosuch.lst").Stderr,
            "karvello: nosuch.lst: the list DOES NOT EXIST\n"
            "karvello: nosuch.lst does not exist, 0 records appended to N0CALL.VXR\n");
}

// A report that cannot be written ends the run with the OS's error number.
TEST(ExitStatus, AReportThatCannotBeWrittenEndsWithTheErrorNumber) {
  const TempDir dir;
  Prepare(dir);
  std::filesystem::create_directory(dir.File("N0CALL.VXR"));
  const ProgramRun run = RunProgram(dir.Path, "", "-c N0CALL -t 1 GOOD.LOG");
  EXPECT_EQ(run.Status, EISDIR);
  EXPECT_EQ(run.Stderr, "karvello: N0CALL.VXR: Is a directory\n");
}

}  // namespace

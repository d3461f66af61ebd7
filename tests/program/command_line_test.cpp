// The whole program with answers as options and log files as arguments,
// each run compared byte for byte with the same answers piped in.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

// A temporary directory holding the shipped example logs and lists.
struct ExampleDir : TempDir {
  ExampleDir() {
    for (const char* name : {"W0RLI.LOG", "MBL313.LOG", "MBL512.LOG", "FBBLOG.18", "w0rli.lst",
                             "auto.lst", "fbb.lst"}) {
      WriteBytes(File(name), ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name));
    }
    WriteBytes(File("mbl313.lst"), "MBL313.LOG\r\n");
    WriteBytes(File("mbl512.lst"), "MBL512.LOG\r\n");
  }
};

// Every file of the directory, by name: what a run left behind.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
  }
  return files;
}

std::string Quoted(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += ShellQuote(argument) + " ";
  return line;
}

struct Compared {
  std::vector<std::string> Arguments;
  std::string Input;       // what the run with options still reads
  std::string AllPipedIn;  // the same answers, all of them piped in
};

// Runs both ways in fresh directories; status, output and files must agree.
void ExpectSameRun(const Compared& c) {
  const ExampleDir withOptions;
  const ExampleDir pipedIn;
  const ProgramRun given = RunProgram(withOptions.Path, c.Input, Quoted(c.Arguments));
  const ProgramRun typed = RunProgram(pipedIn.Path, c.AllPipedIn);
  const std::string what = Quoted(c.Arguments);
  // w0rli.lst names MISSING.LOG too: a run that misses a log ends with 1.
  const bool missesALog = c.AllPipedIn.find("w0rli.lst") != std::string::npos;
  EXPECT_EQ(given.Status, missesALog ? 1 : 0) << what << given.Stderr;
  EXPECT_EQ(given.Status, typed.Status) << what;
  EXPECT_EQ(given.Stdout, typed.Stdout) << what;
  EXPECT_EQ(given.Stderr, typed.Stderr) << what;
  const auto files = Files(withOptions.Path);
  EXPECT_EQ(files, Files(pipedIn.Path)) << what;
  EXPECT_GT(files.size(), 7u) << what << ": no report written";
}

TEST(CommandLine, EveryAnswerAsAnOptionWritesWhatTheSameTypedAnswersWrite) {
  const Compared cases[] = {
      {{"-c", "N0CALL", "-t", "1", "-l", "w0rli.lst"}, "", "N0CALL\n1\nw0rli.lst\n"},
      {{"--call", "N0CALL", "--type", "W0rli", "--list", "w0rli.lst"},
       "",
       "N0CALL\n1\nw0rli.lst\n"},
      {{"-cN0CALL", "-t2", "-y1992", "-lauto.lst"}, "", "N0CALL\n2\n1992\nauto.lst\n"},
      {{"--call=N0CALL", "--type=AUTO", "--year=1992", "--list=auto.lst"},
       "",
       "N0CALL\n2\n1992\nauto.lst\n"},
      {{"-c", "N0CALL", "-t", "3", "-l", "mbl313.lst"}, "", "N0CALL\n3\nmbl313.lst\n"},
      {{"-c", "N0CALL", "-t", "mBl313", "-l", "mbl313.lst"}, "", "N0CALL\n3\nmbl313.lst\n"},
      {{"-c", "N0CALL", "-t", "5", "-y", "92", "-l", "mbl512.lst"},
       "",
       "N0CALL\n5\n92\nmbl512.lst\n"},
      {{"-c", "N0CALL", "-t", "6", "-y", "1995", "-l", "fbb.lst"},
       "",
       "N0CALL\n6\n1995\nfbb.lst\n"},
      {{"-c", "N0CALL", "-t", "Fbb", "-y", "1995", "-l", "fbb.lst"},
       "",
       "N0CALL\n6\n1995\nfbb.lst\n"},
      // A call with '/' and quotes, cut to its first 10.
      {{"-c", "W1AW/4\"X'Y and more", "-t", "1", "-l", "w0rli.lst"},
       "",
       "W1AW/4\"X'Y and more\n1\nw0rli.lst\n"},
  };
  for (const Compared& c : cases) ExpectSameRun(c);
}

TEST(CommandLine, AnswersNotGivenAreAskedAsBefore) {
  const Compared cases[] = {
      {{"-c", "N0CALL"}, "1\nw0rli.lst\n", "N0CALL\n1\nw0rli.lst\n"},
      {{"-t", "1"}, "N0CALL\nw0rli.lst\n", "N0CALL\n1\nw0rli.lst\n"},
      {{"-l", "w0rli.lst"}, "N0CALL\n4\n1\n", "N0CALL\n4\n1\nw0rli.lst\n"},
      {{"-t", "2"}, "N0CALL\n1992\nauto.lst\n", "N0CALL\n2\n1992\nauto.lst\n"},
      {{"-t", "fbb"}, "N0CALL\n1995\nfbb.lst\n", "N0CALL\n6\n1995\nfbb.lst\n"},
      // The year given while the type is asked: taken when the type wants one.
      {{"-y", "1992"}, "N0CALL\n2\nauto.lst\n", "N0CALL\n2\n1992\nauto.lst\n"},
      // A year for W0RLI is accepted and unused.
      {{"-y", "1992"}, "N0CALL\n1\nw0rli.lst\n", "N0CALL\n1\nw0rli.lst\n"},
      {{"-y", "1992", "-t", "w0rli"}, "N0CALL\nw0rli.lst\n", "N0CALL\n1\nw0rli.lst\n"},
      {{"-c", "N0CALL", "-l", "auto.lst"}, "2\n1992\n", "N0CALL\n2\n1992\nauto.lst\n"},
      // The last of a repeated option counts.
      {{"-c", "OTHER", "-c", "N0CALL", "-t", "1", "-l", "w0rli.lst"}, "", "N0CALL\n1\nw0rli.lst\n"},
  };
  for (const Compared& c : cases) ExpectSameRun(c);
}

TEST(CommandLine, LogArgumentsAreReadAsAListNamingThemWouldBe) {
  const std::string fromList =
      "MBL512.LOG\r\nMISSING.LOG\r\n\r\nMBL313.LOG\r\nmbl512.log\r\nMBL512.LOG\r\n";
  const ExampleDir listed;
  WriteBytes(listed.File("both.lst"), fromList);
  const ProgramRun byList = RunProgram(listed.Path, "", "-c N0CALL -t 2 -y 1992 -l both.lst");
  const ExampleDir named;
  const ProgramRun byArguments = RunProgram(
      named.Path, "",
      "-c N0CALL -t 2 -y 1992 MBL512.LOG MISSING.LOG '' MBL313.LOG mbl512.log MBL512.LOG");
  EXPECT_EQ(byArguments.Status, 1) << byArguments.Stderr;  // MISSING.LOG
  EXPECT_EQ(byArguments.Stderr, byList.Stderr);
  EXPECT_NE(byArguments.Stderr.find("MISSING.LOG DOES NOT EXIST"), std::string::npos);
  const std::string report = ReadBytes(named.File("N0CALL.VXR"));
  EXPECT_EQ(report, ReadBytes(listed.File("N0CALL.VXR")));
  // The records carry the names as given, also the one found in another case.
  EXPECT_NE(report.find("\"N0CALL\",\"mbl512.log\",\"MBL512\",1992,04,"), std::string::npos)
      << report;
}

TEST(CommandLine, OptionsAfterLogsAndNamesThatLookLikeOptions) {
  const ExampleDir dir;
  WriteBytes(dir.File("-odd.log"), ReadBytes(dir.File("W0RLI.LOG")));
  const ProgramRun run = RunProgram(dir.Path, "", "W0RLI.LOG -c N0CALL -t 1 -- -odd.log");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  EXPECT_NE(report.find("\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1991,12,"), std::string::npos);
  EXPECT_NE(report.find("\"N0CALL\",\"-odd.log\",\"W0RLI\",1991,12,"), std::string::npos);
}

TEST(CommandLine, BadArgumentsAreNamedInOneLineWithTheHintOfHelpAndNothingRuns) {
  struct Case {
    const char* Arguments;
    const char* Named;  // what the first line of standard error must name
  };
  const Case cases[] = {
      {"-t 4", "--type: '4'"},
      {"--type=mbl", "--type: 'mbl'"},
      {"-t ''", "--type: ''"},
      {"-t ' 1'", "--type: ' 1'"},
      {"-t 1x", "--type: '1x'"},
      {"-c N0CALL -t 1 -l w0rli.lst W0RLI.LOG", "--list"},
      {"W0RLI.LOG --list w0rli.lst", "--list"},
      {"--frobnicate", "'--frobnicate'"},
      {"-z", "'-z'"},
      {"-v -q", "--verbose and --quiet exclude each other"},
      {"--quiet --verbose", "--verbose and --quiet exclude each other"},
      {"-c", "'-c' needs a value"},
      {"-c '' -t 1 W0RLI.LOG", "--call: the call is empty"},
      {"--call= -t 1 -l w0rli.lst", "--call: the call is empty"},
      {"--list", "'--list' needs a value"},
      {"--version=2", "'--version=2' takes no value"},
      {"--help=me", "'--help=me' takes no value"},
      {"-t \"$(printf '\\033[2J')\"", "--type: '\\x1b[2J'"},
      {"-c \"$(printf 'N0\\rCALL')\" -t 1 W0RLI.LOG", "--call: 'N0\\x0dCALL' holds a line break"},
      {"--call=\"$(printf 'N0CALL\\n.')\" -t 1 -l w0rli.lst", "--call: 'N0CALL\\x0a.'"},
      {"-c N0CALL -t 5 -y \"$(printf '19\\n91')\" MBL512.LOG", "--year: '19\\x0a91'"},
      {"-c N0CALL -t 1 -y \"$(printf '\\r')\" W0RLI.LOG", "--year: '\\x0d'"},
      // A year is two or four digits (two stand for 19YY), four for FBB.
      {"-c N0CALL -t mbl512 -y '9\"2,x y' -l mbl512.lst",
       "--year: '9\"2,x y' is not a year of two"},
      {"-c N0CALL -t auto -y '' -l auto.lst", "--year: '' is not a year of two or four digits"},
      {"-y nineteen", "--year: 'nineteen' is not a year of two or four digits"},
      {"-y 199 -t 5", "--year: '199' is not a year of two or four digits"},
      {"-y 19920 -t 1 W0RLI.LOG", "--year: '19920' is not a year of two or four digits"},
      {"-t fbb -y 26", "--year: '26' is not a year of four digits, which FBB logs need"},
      {"-y 26 --type=6 -c N0CALL FBBLOG.18", "--year: '26' is not a year of four digits"},
      // Every other answer given: the year is named, not asked.
      {"-c N0CALL -t mbl512 -l mbl512.lst", "the year is needed for MBL512 logs: give -y YEAR"},
      {"-c N0CALL -t auto MBL313.LOG", "the year is needed for AUTO logs: give -y YEAR"},
      {"-c N0CALL -t fbb -l fbb.lst", "the year is needed for FBB logs: give -y YEAR"},
      {"-c N0CALL -t fbb fbblog26.01 FBBLOG.18", "the year is needed for FBB logs: give -y YEAR"},
  };
  for (const Case& c : cases) {
    const ExampleDir dir;
    const auto before = Files(dir.Path);
    // Answers on standard input that would make a report, were they read.
    const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nw0rli.lst\n", c.Arguments);
    EXPECT_EQ(run.Status, 2) << c.Arguments;
    EXPECT_EQ(run.Stdout, "") << c.Arguments;
    const std::size_t firstEnd = run.Stderr.find('\n');
    const std::string firstLine = run.Stderr.substr(0, firstEnd);
    EXPECT_EQ(firstLine.rfind("karvello: ", 0), 0u) << c.Arguments << ": " << run.Stderr;
    EXPECT_NE(firstLine.find(c.Named), std::string::npos) << c.Arguments << ": " << run.Stderr;
    EXPECT_EQ(run.Stderr.substr(firstEnd + 1), "Try 'karvello --help'.\n") << c.Arguments;
    EXPECT_EQ(Files(dir.Path), before) << c.Arguments;
  }
}

// A first argument that names no file but is a command or an option
// mistyped is told as one, not taken for a missing log; a file of that name
// is a log as ever.
TEST(CommandLine, WordsThatAreNoLogsAreToldWhatTheyMayMean) {
  struct Case {
    const char* Arguments;
    const char* Stderr;  // empty: the word is no mistyped command
  };
  const Case cases[] = {
      {"help", "karvello: 'help' is not a log file; did you mean 'karvello --help'?\n"},
      {"hist", "karvello: 'hist' is not a log file; did you mean 'karvello history'?\n"},
      {"histroy", "karvello: 'histroy' is not a log file; did you mean 'karvello history'?\n"},
      {"Histori -c N0CALL",
       "karvello: 'Histori' is not a log file; did you mean 'karvello history'?\n"},
      {"versoin", "karvello: 'versoin' is not a log file; did you mean 'karvello --version'?\n"},
      {"lst -c N0CALL", "karvello: 'lst' is not a log file; did you mean 'karvello --list'?\n"},
      {"-c N0CALL -t 1 hist", ""},  // only the first argument
      {"hi -c N0CALL -t 1", ""},    // too short to mean anything
      {"histogram -c N0CALL -t 1", ""},
      {"Help.LOG -c N0CALL -t 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ExampleDir dir;
    const ProgramRun run = RunProgram(dir.Path, "", c.Arguments);
    if (*c.Stderr != '\0') {
      EXPECT_EQ(run.Status, 2);
      EXPECT_EQ(run.Stderr, c.Stderr);
      EXPECT_FALSE(PathExists(dir.File("N0CALL.VXR")));
    } else {
      EXPECT_EQ(run.Stderr.find("did you mean"), std::string::npos) << run.Stderr;
    }
  }
  // A log named help is read.
  const ExampleDir dir;
  WriteBytes(dir.File("help"), ReadBytes(dir.File("MBL313.LOG")));
  const ProgramRun run = RunProgram(dir.Path, "", "help -c N0CALL -t 3");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_NE(ReadBytes(dir.File("N0CALL.VXR")).find("\"N0CALL\",\"help\",\"MBL313\""),
            std::string::npos);
}

TEST(CommandLine, HelpListsEveryOptionAndBothAnswersCheckTheirWrite) {
  const TempDir dir;
  const ProgramRun help = RunProgram(dir.Path, "", "--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Stderr, "");
  for (const char* option : {"-c, --call", "-t, --type", "-y, --year", "-l, --list", "LOG...",
                             "-v, --verbose", "-q, --quiet", "-h, --help", "--version"}) {
    EXPECT_NE(help.Stdout.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(RunProgram(dir.Path, "", "-h").Stdout, help.Stdout);
  for (const char* argument : {"--help", "--version"}) {
    const std::string command = ShellQuote(KARVELLO_BINARY) + " " + argument + " >/dev/full 2>" +
                                ShellQuote(dir.File("err")) + "; echo $?";
    EXPECT_EQ(CommandOutput(command), "1\n") << argument;
    EXPECT_EQ(ReadBytes(dir.File("err")), "karvello: write error: No space left on device\n")
        << argument;
  }
}

// A name that does not fit its text would open another file were it cut.
// Names fit up to 4,095 bytes, the longest path the OS opens.
TEST(CommandLine, NamesTooLongForTheirTextAreRefusedNeverCut) {
  const ExampleDir dir;
  const std::string fits = DeepName(dir.Path, 4095, 'L');
  const std::string longer = fits + "X";
  WriteDeep(dir.Path, fits, ReadBytes(dir.File("W0RLI.LOG")));
  const ProgramRun logs = RunProgram(dir.Path, "", "-c N0CALL -t 1 " + longer + " " + fits);
  EXPECT_EQ(logs.Status, 1) << logs.Stderr;
  EXPECT_NE(logs.Stderr.find(longer + " DOES NOT EXIST"), std::string::npos) << logs.Stderr;
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  EXPECT_NE(report.find("\"N0CALL\",\"" + fits + "\",\"W0RLI\",1991,12,"), std::string::npos);
  EXPECT_EQ(report.find(longer), std::string::npos);

  WriteDeep(dir.Path, fits, "W0RLI.LOG\r\n");
  const ProgramRun list = RunProgram(dir.Path, "", "-c K1ABC -t 1 -l " + longer);
  EXPECT_EQ(list.Status, 1) << list.Stderr;
  EXPECT_NE(list.Stderr.find(longer + ": the list DOES NOT EXIST"), std::string::npos)
      << list.Stderr;
  EXPECT_FALSE(PathExists(dir.File("K1ABC.VXR")));
  const ProgramRun fitting = RunProgram(dir.Path, "", "-c K1ABC -t 1 -l " + fits);
  EXPECT_EQ(fitting.Status, 0) << fitting.Stderr;
  EXPECT_NE(ReadBytes(dir.File("K1ABC.VXR")).find("\"K1ABC\",\"W0RLI.LOG\",\"W0RLI\",1991,12,"),
            std::string::npos);
}

// A record keeps its log's name on its one line: a name with a line break in
// it is refused as one of no file is, even where such a file exists, and the
// other logs are read.
TEST(CommandLine, ALogNameWithALineBreakIsNeverRecorded) {
  const ExampleDir dir;
  for (const char* name : {"W0RLI.LOG\n", "W0\rRLI.LOG"}) {
    WriteBytes(dir.File(name), ReadBytes(dir.File("W0RLI.LOG")));
  }
  const ProgramRun run = RunProgram(dir.Path, "",
                                    "-c N0CALL -t 1 " + ShellQuote("W0RLI.LOG\n") + " " +
                                        ShellQuote("W0\rRLI.LOG") + " W0RLI.LOG");
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  EXPECT_NE(run.Stderr.find("W0RLI.LOG\\x0a DOES NOT EXIST\n"), std::string::npos) << run.Stderr;
  EXPECT_NE(run.Stderr.find("W0\\x0dRLI.LOG DOES NOT EXIST\n"), std::string::npos) << run.Stderr;
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  std::size_t lines = 0;
  for (std::size_t at = report.find("\r\n"); at != std::string::npos;
       at = report.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 3u) << report;  // the header and the two months of the one log read
  EXPECT_EQ(report.find_first_of("\r\n"), report.find("\r\n"));
  EXPECT_EQ(report.find("W0RLI.LOG\n"), std::string::npos);
  EXPECT_EQ(report.find("W0\r"), std::string::npos);
}

TEST(CommandLine, AnEmptyListNameIsAMissingList) {
  const ExampleDir dir;
  const ProgramRun run = RunProgram(dir.Path, "", "-c N0CALL -t 1 -l ''");
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  EXPECT_EQ(run.Stderr, "karvello: the list DOES NOT EXIST: no name was given\n");
  EXPECT_FALSE(PathExists(dir.File("N0CALL.VXR")));
}

TEST(CommandLine, PipesAreReadLikeFiles) {
  REQUIRE_TEST_TOOL(HaveCommand("bash"), "bash");
  const ExampleDir dir;
  const std::string command =
      "cd " + ShellQuote(dir.Path) + " && bash -c " +
      ShellQuote(ShellQuote(KARVELLO_BINARY) + " -c LOGS -t 1 <(cat W0RLI.LOG) </dev/null && " +
                 ShellQuote(KARVELLO_BINARY) + " -c LIST -t 1 -l <(echo W0RLI.LOG) </dev/null") +
      " 2>/dev/null; echo $?";
  EXPECT_EQ(CommandOutput(command), "0\n");
  const std::string logs = ReadBytes(dir.File("LOGS.VXR"));
  EXPECT_NE(logs.find("\",\"W0RLI\",1991,12,2,2,2,1,1,1,1,1,1,1,1,0,0,0,1,1,0,0\r\n"),
            std::string::npos)
      << logs;
  EXPECT_NE(logs.find("\"LOGS\",\"/dev/fd/"), std::string::npos) << logs;
  const std::string list = ReadBytes(dir.File("LIST.VXR"));
  EXPECT_NE(list.find("\"LIST\",\"W0RLI.LOG\",\"W0RLI\",1991,12,"), std::string::npos) << list;
}

// A list written on DOS, for files copied over in other cases.
TEST(CommandLine, DosNamesInListsInArgumentsAndForTheListItself) {
  const ExampleDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.File("bbs/logs"));
  fs::create_directories(dir.File("lists"));
  fs::create_directories(dir.File("w0rli.dir"));
  fs::copy_file(dir.File("W0RLI.LOG"), dir.File("bbs/logs/log9112.txt"));
  fs::copy_file(dir.File("W0RLI.LOG"), dir.File("twin.log"));
  fs::copy_file(dir.File("W0RLI.LOG"), dir.File("TWIN.LOG"));
  WriteBytes(dir.File("lists/dos.lst"),
             "C:\\BBS\\LOGS\\LOG9112.TXT\r\nbbs\\logs\\Log9112.Txt\r\nTwin.Log\r\nW0RLI.DIR\r\n");
  const ProgramRun run = RunProgram(dir.Path, "", "-c N0CALL -t 1 -l 'C:\\LISTS\\DOS.LST'");
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  // The records name the files as the list wrote them.
  EXPECT_NE(report.find("\"N0CALL\",\"C:\\BBS\\LOGS\\LOG9112.TXT\",\"W0RLI\",1991,12,2,2,2,"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\"N0CALL\",\"bbs\\logs\\Log9112.Txt\",\"W0RLI\",1991,12,2,2,2,"),
            std::string::npos)
      << report;
  EXPECT_NE(run.Stderr.find("Twin.Log DOES NOT EXIST"), std::string::npos) << run.Stderr;
  EXPECT_NE(run.Stderr.find("W0RLI.DIR: is a directory; name its files, e.g. W0RLI.DIR/*"),
            std::string::npos)
      << run.Stderr;

  const ProgramRun arguments = RunProgram(dir.Path, "", "-c K1ABC -t 1 'BBS\\LOGS\\LOG9112.TXT'");
  EXPECT_EQ(arguments.Status, 0) << arguments.Stderr;
  EXPECT_NE(ReadBytes(dir.File("K1ABC.VXR")).find("\"K1ABC\",\"BBS\\LOGS\\LOG9112.TXT\","),
            std::string::npos);
}

// Calls are the same in any case: the report is found as DOS would find it,
// and a new one is named as typed. The records keep the call as typed.
TEST(CommandLine, TheReportIsFoundInAnyCase) {
  const ExampleDir dir;
  ASSERT_EQ(RunProgram(dir.Path, "", "-c N0CALL -t 1 W0RLI.LOG").Status, 0);
  const std::string first = ReadBytes(dir.File("N0CALL.VXR"));
  const ProgramRun run = RunProgram(dir.Path, "", "-v -c n0call -t 1 W0RLI.LOG");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_NE(run.Stderr.find("\nkarvello: 1 log file read, 2 records appended to N0CALL.VXR\n"),
            std::string::npos)
      << run.Stderr;
  EXPECT_FALSE(PathExists(dir.File("n0call.VXR")));
  const std::string second = ReadBytes(dir.File("N0CALL.VXR"));
  EXPECT_EQ(second.rfind(first + "\"n0call\",\"W0RLI.LOG\",", 0), 0u) << second;

  // Typed in a dialogue, the same.
  RunProgram(dir.Path, "N0Call\n1\nw0rli.lst\n");
  EXPECT_FALSE(PathExists(dir.File("N0Call.VXR")));
  EXPECT_NE(ReadBytes(dir.File("N0CALL.VXR")).find("\"N0Call\",\"W0RLI.LOG\","), std::string::npos);

  // A new report is named as typed; where two names differ only in case,
  // the one written is taken, and no other.
  RunProgram(dir.Path, "", "-c w1aw -t 1 W0RLI.LOG");
  EXPECT_TRUE(PathExists(dir.File("w1aw.VXR")));
  WriteBytes(dir.File("w1aw.vxr"), "kept\r\n");
  RunProgram(dir.Path, "", "-c w1aw -t 1 W0RLI.LOG");
  EXPECT_EQ(ReadBytes(dir.File("w1aw.vxr")), "kept\r\n");
}

}  // namespace

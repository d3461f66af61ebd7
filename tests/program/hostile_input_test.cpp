// Hostile input, each tried in plain mode and on the terminal: NUL bytes, a
// log that is only Ctrl-Z, CR-only and LF-only logs, escape sequences in log
// lines and in log-file names, a name longer than 80 characters, a call and
// names with quotes, commas and a '/', a binary file as a log, a 50 MB single
// line, a list of 100,000 entries. Both hosts must write the same report, and
// no byte of a log reaches the terminal raw: escape sequences are glyphs on
// the screen and \x escapes on standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "program/reliability_harness.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

using namespace std::string_literals;

// Nine characters: a quote, a comma and a '/' in the call.
const std::string HostileCall = "N\"0,C/ALL";
const std::string HostileReport = "N\"0,C_ALL.VXR";

const std::string NulLine = "M9112010803S\0 WB0TAX"s;
const std::string EscapeLine =
    "M9112010803SX \x1b[2J\x1b[?1049l\x9b"
    "31m gone";
// Named in the list, not there; short enough for its notice to show it whole.
const std::string EscapeName = "\x1b]2;PW\x07.log";
const std::string EscapedFileName = "esc\x1b[31mname.log";
const std::string QuotedName = "say \"hi\", ok.log";
// The list's line is longer than 80 characters and names the file whole; a
// file named by its first 80 characters lies beside it, for a cut to find.
const std::string CutName = std::string(76, 'L') + ".log";
const std::string LongName = CutName + "-AND-MORE-THAN-EIGHTY-CHARACTERS";

std::string Example(const std::string& name) {
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The W0RLI example without its line of an unknown code, whose notice
// would hold the terminal run up for a second in each of three copies.
std::string KnownCodesLog() {
  std::string example = Example("W0RLI.LOG");
  const std::size_t code = example.find("FX ");
  const std::size_t start = example.rfind('\n', code) + 1;
  return example.erase(start, example.find('\n', code) + 1 - start);
}

void PutHostileFiles(const std::string& dir) {
  const std::string example = KnownCodesLog();
  WriteBytes(dir + "/crlf.log", example);
  WriteBytes(dir + "/cr.log", Replace(example, "\r\n", "\r"));
  WriteBytes(dir + "/lf.log", Replace(example, "\r\n", "\n"));
  WriteBytes(dir + "/ctrlz.log", "\x1a");
  WriteBytes(dir + "/nul.log", "M9112010802SA WB0TAX\0ALL@USA\0\0\0\r\n"s + NulLine + "\r\n" +
                                   "C9112010804   \0\0\0\0\0\0\0\0\0\0\r\n"s);
  WriteBytes(dir + "/escape.log", "M9112010802SA \x1b]0;PWNED\x07 ALL@USA\r\n" + EscapeLine +
                                      "\r\nC9112010804   \x1b"
                                      "c\x1b[?25l reset\r\n");
  WriteBytes(dir + "/" + EscapedFileName, W0rliLine(12));
  WriteBytes(dir + "/" + CutName, W0rliLine(12) + W0rliLine(12));
  WriteBytes(dir + "/" + LongName, W0rliLine(12));
  WriteBytes(dir + "/" + QuotedName, W0rliLine(12));
  WriteBytes(dir + "/hostile.lst",
             "crlf.log\r\ncr.log\r\nlf.log\r\nctrlz.log\r\nnul.log\r\nescape.log\r\n" + EscapeName +
                 "\r\n" + EscapedFileName + "\r\n" + LongName + "\r\n" + QuotedName + "\r\n");
}

std::string Counters(const std::vector<std::string>& record) {
  std::string counters;
  for (std::size_t i = 5; i < record.size(); ++i) counters += (i > 5 ? "," : "") + record[i];
  return counters;
}

const std::string OneBulletin = "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// What both hosts must write for the hostile list.
void ExpectHostileReport(const std::string& report) {
  auto records = ExpectWholeRecords(report);
  const std::vector<std::string> names = {"crlf.log",   "crlf.log",      "cr.log",    "cr.log",
                                          "lf.log",     "lf.log",        "ctrlz.log", "nul.log",
                                          "escape.log", EscapedFileName, LongName,    QuotedName};
  ASSERT_EQ(records.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(records[i][0], HostileCall) << "record " << i + 1;
    EXPECT_EQ(records[i][1], names[i]) << "record " << i + 1;
    EXPECT_EQ(records[i][2], "W0RLI") << "record " << i + 1;
  }
  // A line end of CR alone or of LF alone counts as CR LF does.
  for (std::size_t i : {2u, 4u}) {
    EXPECT_EQ(Counters(records[i]), Counters(records[0])) << names[i];
    EXPECT_EQ(Counters(records[i + 1]), Counters(records[1])) << names[i];
  }
  EXPECT_EQ(Counters(records[6]), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") << "only Ctrl-Z";
  EXPECT_EQ(Counters(records[7]), "1,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0") << "NUL bytes";
  EXPECT_EQ(Counters(records[8]), "1,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0") << "escape sequences";
  for (std::size_t i = 9; i < 12; ++i) EXPECT_EQ(Counters(records[i]), OneBulletin) << names[i];
}

// A byte that may reach a terminal: printable ASCII, or the line end.
bool AllPrintable(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 || c >= 0x7F) && c != '\n') return false;
  return true;
}

Finished RunHostilePlain(const std::string& dir) {
  PutHostileFiles(dir);
  return RunPlain(InDir(dir, Answers(HostileCall, "1", "hostile.lst")));
}

TEST(HostileInput, PlainModeCountsEveryLogAndEscapesWhatItPrints) {
  TempDir dir;
  Finished run = RunHostilePlain(dir.Path);
  EXPECT_EQ(run.ShellStatus(), 1);  // the missing log
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr,
            "karvello: nul.log: UNRECOGNIZED ENTRY: M9112010803S\\x00 WB0TAX\n"
            "karvello: escape.log: UNRECOGNIZED ENTRY: M9112010803SX "
            "\\x1b[2J\\x1b[?1049l\\x9b31m gone\n"
            "karvello: \\x1b]2;PW\\x07.log DOES NOT EXIST\n");
  ExpectHostileReport(ReadBytes(dir.File(HostileReport)));
}

TEST(HostileInput, Sqlite3LoadsTheHostileReportWithItsValues) {
  REQUIRE_TEST_TOOL(HaveCommand("sqlite3"), "sqlite3");
  TempDir dir;
  ASSERT_EQ(RunHostilePlain(dir.Path).ShellStatus(), 1);
  WriteBytes(dir.File("report.csv"), ReadBytes(dir.File(HostileReport)));
  std::string columns;
  for (int i = 1; i <= 23; ++i) columns += (i > 1 ? ",c" : "c") + std::to_string(i);
  WriteBytes(dir.File("load.sql"),
             "CREATE TABLE r(" + columns +
                 ");\n"
                 ".import --csv --skip 1 report.csv r\n"
                 "SELECT count(*) FROM r;\n"
                 "SELECT count(*) FROM r WHERE c1 = 'N\"0,C/ALL' AND c3 = 'W0RLI';\n"
                 "SELECT c6 FROM r WHERE c2 = 'say \"hi\", ok.log';\n"
                 "SELECT c6 FROM r WHERE c2 = 'esc' || char(27) || '[31mname.log';\n"
                 "SELECT c6 FROM r WHERE c2 = '" +
                 LongName +
                 "';\n"
                 "SELECT c6, c9 FROM r WHERE c2 = 'nul.log';\n");
  EXPECT_EQ(CommandOutput("cd '" + dir.Path + "' && sqlite3 :memory: < load.sql 2>&1"),
            "12\n12\n1\n1\n1\n1|1\n");
}

// The same run on the terminal: the same report, the screen and title
// untouched by what the logs hold, the escape sequences shown as glyphs.
TEST(HostileInput, TerminalShowsGlyphsAndWritesTheSameReport) {
  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  TempDir plainDir;
  ASSERT_EQ(RunHostilePlain(plainDir.Path).ShellStatus(), 1);

  TerminalRun run;
  ASSERT_TRUE(StartTerminalRun(run));
  PutHostileFiles(run.Work);
  const std::string alternate = PaneFormat(run.Pane, "#{alternate_on}");
  ASSERT_TRUE(AnswerOnTerminal(run, HostileCall, "1", "hostile.lst"));

  // ESC as a left arrow, CSI (9Bh) as a cent sign: the line as it stands.
  EXPECT_TRUE(WaitUntil(
      [&] { return ScreenHolds(run, U"SX \u2190[2J\u2190[?1049l\u00a231m gone"); }, 8000));
  EXPECT_TRUE(ScreenHolds(run, U"KARVELLO By TORMANE Version 2.0")) << "the screen was not cleared";
  EXPECT_EQ(PaneFormat(run.Pane, "#{alternate_on}"), alternate)
      << "the screen mode is the program's";
  EXPECT_EQ(PaneFormat(run.Pane, "#{pane_title}"), run.InitialTitle);
  // The missing file's name, each control byte in it shown by its glyph (BEL a bullet).
  EXPECT_TRUE(
      WaitUntil([&] { return ScreenHolds(run, U"\u2190]2;PW\u2022.log DOES NOT EXIST"); }, 8000));

  EXPECT_EQ(WaitForTerminalExit(run), 1);  // the missing log
  ExpectTerminalSane(run);
  EXPECT_EQ(ReadBytes(run.Work + HostileReport), ReadBytes(plainDir.File(HostileReport)));
  StopPane(run.Pane);
}

// Answers longer than their texts: the call keeps 10 characters, the list's
// name what the answer line holds (255 bytes), and the run goes on with what
// was kept.
TEST(HostileInput, LongAnswersAreCutToTheirCapacity) {
  TempDir dir;
  const std::string listName = std::string(251, 'Q') + ".lst";
  WriteBytes(dir.File("x.log"), W0rliLine(12));
  WriteBytes(dir.File(listName), "x.log\r\n");
  Finished run = RunPlain(
      InDir(dir.Path, Answers("K1ABCDEFGHIJKLMNOP", "1", listName + std::string(200, 'Z'))));
  EXPECT_EQ(run.ShellStatus(), 0) << run.Stderr;
  auto records = ExpectWholeRecords(ReadBytes(dir.File("K1ABCDEFGH.VXR")));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][0], "K1ABCDEFGH");
  EXPECT_EQ(Counters(records[0]), OneBulletin);
}

// ---- A binary file as a log ------------------------------------------------

// Random bytes, with no Ctrl-Z, so that all of them are read.
std::string BinaryLog() {
  std::mt19937 random(7);
  std::string bytes(64 * 1024, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random() & 0xFF);
    if (byte == 26) byte = 27;
  }
  return bytes;
}

// A binary file carries a W0RLI date on hardly a line: it is refused as a
// log of another kind, with no record, its notice printable.
TEST(HostileInput, BinaryLogInBothHosts) {
  TempDir dir;
  WriteBytes(dir.File("binary.log"), BinaryLog());
  WriteBytes(dir.File("logs.lst"), "binary.log\r\n");
  Finished plain = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
  EXPECT_EQ(plain.ShellStatus(), 1);
  EXPECT_TRUE(AllPrintable(plain.Stderr)) << "standard error holds a raw control byte";
  EXPECT_NE(plain.Stderr.find("karvello: binary.log: not a W0RLI log\n"), std::string::npos)
      << plain.Stderr;
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), "");

  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  TerminalRun run;
  ASSERT_TRUE(StartTerminalRun(run));
  WriteBytes(run.Work + "binary.log", BinaryLog());
  WriteBytes(run.Work + "logs.lst", "binary.log\r\n");
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  EXPECT_EQ(WaitForTerminalExit(run), 1);
  ExpectTerminalSane(run);
  EXPECT_EQ(ReadBytes(run.Work + "N0CALL.VXR"), "");
  StopPane(run.Pane);
}

// The date of a record comes from fixed positions of its line, so binary
// lines among dated ones (enough of them for the log to count) put quotes
// and commas there; a reader of the report must still find 23 fields in
// every record and one record per line.
TEST(HostileInput, BinaryLogDatesStayInsideTheirFields) {
  TempDir dir;
  const std::string binary = BinaryLog();
  std::string log;
  for (std::size_t from = 0; from < binary.size(); from += 40)
    log += binary.substr(from, 40) + "\r\nM9112010802SA WB0TAX ALL@USA\r\n";
  WriteBytes(dir.File("binary.log"), log);
  WriteBytes(dir.File("logs.lst"), "binary.log\r\n");
  ASSERT_EQ(RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst"))).ShellStatus(), 0);
  ReportLines lines = SplitReport(ReadBytes(dir.File("N0CALL.VXR")));
  EXPECT_TRUE(lines.Whole);
  EXPECT_GT(lines.Lines.size(), 100u);
  for (const std::string& line : lines.Lines) {
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
  }
  ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
}

// ---- Sizes -----------------------------------------------------------------

// One line of 50 MB between two ordinary ones: it is cut to 255 characters
// and counted as the bulletin its start says.
std::string HugeLineLog() {
  std::string log = "M9112010802SA ";
  log.append(50u * 1024 * 1024, 'x');
  log += "\r\nM9112010803SP K0ZZZ N0CALL\r\n";
  return log;
}

TEST(HostileInput, FiftyMegabyteLineInBothHosts) {
  const std::string expected = "1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  TempDir dir;
  WriteBytes(dir.File("huge.log"), HugeLineLog());
  WriteBytes(dir.File("logs.lst"), "huge.log\r\n");
  Finished plain = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
  EXPECT_EQ(plain.ShellStatus(), 0);
  auto records = ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Counters(records[0]), expected);

  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  TerminalRun run;
  ASSERT_TRUE(StartTerminalRun(run));
  std::filesystem::rename(dir.File("huge.log"), run.Work + "huge.log");
  WriteBytes(run.Work + "logs.lst", "huge.log\r\n");
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  EXPECT_EQ(WaitForTerminalExit(run), 0);
  ExpectTerminalSane(run);
  EXPECT_EQ(ReadBytes(run.Work + "N0CALL.VXR"), ReadBytes(dir.File("N0CALL.VXR")));
  StopPane(run.Pane);
}

// A list of 100,000 entries: every one a record, in both hosts.
TEST(HostileInput, ListOfOneHundredThousandEntriesInBothHosts) {
  constexpr std::size_t Entries = 100000;
  std::string list;
  for (std::size_t i = 0; i < Entries; ++i) list += "x.log\r\n";
  TempDir dir;
  WriteBytes(dir.File("x.log"), W0rliLine(12));
  WriteBytes(dir.File("logs.lst"), list);
  Finished plain = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")), 60000);
  EXPECT_EQ(plain.ShellStatus(), 0);
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  auto records = ExpectWholeRecords(report);
  ASSERT_EQ(records.size(), Entries);
  for (const auto& record : records) ASSERT_EQ(Counters(record), OneBulletin);

  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  TerminalRun run;
  ASSERT_TRUE(StartTerminalRun(run));
  WriteBytes(run.Work + "x.log", W0rliLine(12));
  WriteBytes(run.Work + "logs.lst", list);
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  EXPECT_EQ(WaitForTerminalExit(run, 60000), 0);
  ExpectTerminalSane(run);
  EXPECT_EQ(ReadBytes(run.Work + "N0CALL.VXR"), report);
  StopPane(run.Pane);
}

}  // namespace

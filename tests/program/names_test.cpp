// Names as a user meets them, in plain mode: list lines taken whole up to the
// longest path, a byte-order mark before the first line, UTF-8 calls and
// names, files that are there but cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/program_harness.h"

namespace {

const std::string Bom = "\xEF\xBB\xBF";
const std::string OneW0rliLine = "M9112010802SA WB0TAX ALL@USA\r\n";
const std::string OneBulletin = ",1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";

std::string Record(const std::string& call, const std::string& log) {
  return "\"" + call + "\",\"" + log + "\",\"W0RLI\",1991,12" + OneBulletin;
}

// The report's records, without its header.
std::string Records(const TempDir& dir, const std::string& report) {
  const std::string bytes = ReadBytes(dir.File(report));
  const std::size_t header = bytes.find("\r\n");
  return header == std::string::npos ? "" : bytes.substr(header + 2);
}

// The locale of the programs run while it lives.
struct WithLocale {
  explicit WithLocale(const char* locale) { setenv("LC_ALL", locale, 1); }
  ~WithLocale() { unsetenv("LC_ALL"); }
};

// A list line is a name up to 4,095 bytes, the longest path the OS opens.
// One byte more is refused, though its first 4,095 bytes name a file.
TEST(Names, ListLinesAreNamesWholeUpToTheLongestPath) {
  const TempDir dir;
  const std::string longest = DeepName(dir.Path, 4095, 'D');
  WriteDeep(dir.Path, longest, OneW0rliLine);
  const std::string longer = longest + "X";
  WriteBytes(dir.File("logs.lst"), longer + "\r\n" + longest + "\r\n");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nlogs.lst\n");
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  EXPECT_EQ(run.Stderr, "karvello: " + longer + " DOES NOT EXIST\n");
  EXPECT_EQ(Records(dir, "N0CALL.VXR"), Record("N0CALL", longest));
}

// Windows editors begin a text with a byte-order mark; it belongs to no
// line of a list or a log. Anywhere else those bytes are the line's.
TEST(Names, AByteOrderMarkStartsNoLineOfAListOrALog) {
  const TempDir dir;
  WriteBytes(dir.File("first.log"), Bom + OneW0rliLine);
  WriteBytes(dir.File("second.log"), OneW0rliLine);
  WriteBytes(dir.File(Bom + "second.log"), OneW0rliLine + OneW0rliLine);
  WriteBytes(dir.File("logs.lst"), Bom + "first.log\r\n" + Bom + "second.log\r\n");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nlogs.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(Records(dir, "N0CALL.VXR"),
            Record("N0CALL", "first.log") + "\"N0CALL\",\"" + Bom +
                "second.log\",\"W0RLI\",1991,12,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");

  // An AUTO log is told by its first character, which comes after the mark.
  WriteBytes(dir.File("mbl512.log"), Bom + "0401 0802 SA WB0TAX ALL@USA\r\n");
  WriteBytes(dir.File("auto.lst"), "mbl512.log\r\n");
  const ProgramRun autoRun = RunProgram(dir.Path, "K1ABC\n2\n1992\nauto.lst\n");
  EXPECT_EQ(autoRun.Status, 0) << autoRun.Stderr;
  EXPECT_NE(Records(dir, "K1ABC.VXR").find("\"K1ABC\",\"mbl512.log\",\"MBL512\",1992,04,"),
            std::string::npos)
      << Records(dir, "K1ABC.VXR");
}

// Answers and list names are bytes as they stand, in every locale: the
// report's name and fields carry what was typed, and the call's cut to 10
// characters counts characters, never splitting one.
TEST(Names, Utf8CallsAndNamesAreTheBytesTypedInEveryLocale) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    const WithLocale with(locale);
    const TempDir dir;
    WriteBytes(dir.File("l\xC3\xB6g.log"), OneW0rliLine);
    WriteBytes(dir.File("l\xC3\xB6g.lst"), "l\xC3\xB6g.log\r\nm\xC3\xA4ngel.log\r\n");
    const ProgramRun run = RunProgram(dir.Path, "CAF\xC3\xA9\n1\nl\xC3\xB6g.lst\n");
    EXPECT_EQ(run.Status, 1) << run.Stderr;  // the missing one
    EXPECT_EQ(Records(dir, "CAF\xC3\xA9.VXR"), Record("CAF\xC3\xA9", "l\xC3\xB6g.log"));
    const std::string missing =
        std::string(locale) == "C" ? "m\\xc3\\xa4ngel.log" : "m\xC3\xA4ngel.log";
    EXPECT_EQ(run.Stderr, "karvello: " + missing + " DOES NOT EXIST\n");

    // Nine ASCII characters, then two of two bytes each: the cut keeps "é" whole.
    const ProgramRun cut = RunProgram(dir.Path, "ABCDEFGHI\xC3\xA9\xC3\xA9\n1\nl\xC3\xB6g.lst\n");
    EXPECT_EQ(cut.Status, 1) << cut.Stderr;
    EXPECT_EQ(Records(dir, "ABCDEFGHI\xC3\xA9.VXR"), Record("ABCDEFGHI\xC3\xA9", "l\xC3\xB6g.log"));
  }
}

// A file that is there but cannot be opened is not missing: its notice says
// why, and the walk goes on as past a missing file.
TEST(Names, AFileThatCannotBeOpenedIsToldWithTheReasonAndSkipped) {
  const TempDir dir;
  ASSERT_EQ(chmod(dir.Path.c_str(), 0777), 0);  // the unprivileged run writes its report here
  WriteBytes(dir.File("GOOD.LOG"), OneW0rliLine);
  WriteBytes(dir.File("SECRET.LOG"), OneW0rliLine);
  ASSERT_EQ(chmod(dir.File("SECRET.LOG").c_str(), 0), 0);
  ASSERT_EQ(symlink("LOOP.LOG", dir.File("LOOP.LOG").c_str()), 0);
  WriteBytes(dir.File("logs.lst"), "SECRET.LOG\r\nLOOP.LOG\r\nGONE.LOG\r\nGOOD.LOG\r\n");
  ASSERT_EQ(chmod(dir.File("logs.lst").c_str(), 0644), 0);
  // Permission is no hindrance to root: the run is made as nobody then.
  const bool root = geteuid() == 0;
  if (root && !HaveCommand("setpriv")) GTEST_SKIP() << "root without setpriv";
  const std::string binary = root ? "/usr/bin/setpriv" : KARVELLO_BINARY;
  const std::string arguments =
      root ? "--reuid=65534 --regid=65534 --clear-groups " + ShellQuote(KARVELLO_BINARY) : "";
  const ProgramRun run = RunBinary(binary, dir.Path, "N0CALL\n1\nlogs.lst\n", arguments);
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  EXPECT_EQ(run.Stderr,
            "karvello: SECRET.LOG: Permission denied\n"
            "karvello: LOOP.LOG: Too many levels of symbolic links\n"
            "karvello: GONE.LOG DOES NOT EXIST\n");
  EXPECT_EQ(Records(dir, "N0CALL.VXR"), Record("N0CALL", "GOOD.LOG"));
  EXPECT_EQ(run.Stdout, "") << "plain mode prints no closing line";

  // The list itself, there but unreadable: no log is read, no report made.
  ASSERT_EQ(chmod(dir.File("logs.lst").c_str(), 0), 0);
  const ProgramRun list = RunBinary(binary, dir.Path, "K1ABC\n1\nlogs.lst\n", arguments);
  EXPECT_EQ(list.Status, 1) << list.Stderr;
  EXPECT_EQ(list.Stderr, "karvello: logs.lst: Permission denied\n");
  EXPECT_FALSE(PathExists(dir.File("K1ABC.VXR")));
}

}  // namespace

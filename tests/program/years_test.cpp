// The year of a run: not needed where every FBB log's name gives its own,
// checked when given as an option, as typed when answered; and the call,
// which an empty answer does not give.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_harness.h"

namespace {

const std::string XfbbdWeek = std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog26.51";
const std::string DecemberRecord =
    "\"N0CALL\",\"fbblog26.51\",\"FBB\",2026,12,2,4,1,0,0,0,0,3,0,0,0,1,0,1,1,1,1,0\r\n";

std::string Records(const TempDir& dir) {
  const std::string text = ReadBytes(dir.File("N0CALL.VXR"));
  const std::size_t end = text.find("\r\n");
  return end == std::string::npos ? "" : text.substr(end + 2);
}

// FBB logs named fbblogYY.WW, as arguments or every line of a list given
// with -l: the year is neither asked nor needed.
TEST(Years, FbbLogsNamedByTheirWeekNeedNoYear) {
  struct Case {
    const char* Arguments;
    const char* Input;  // what the run still asks
  };
  const Case cases[] = {
      {"-c N0CALL -t fbb fbblog26.51", ""},
      {"-c N0CALL -t 6 -l week.lst", ""},
      {"-t fbb -l week.lst", "N0CALL\n"},
      {"-l week.lst", "N0CALL\n6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const TempDir dir;
    WriteBytes(dir.File("fbblog26.51"), ReadBytes(XfbbdWeek));
    WriteBytes(dir.File("week.lst"), "fbblog26.51\r\n\r\n");
    const ProgramRun run = RunProgram(dir.Path, c.Input, c.Arguments);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_EQ(run.Stderr, "");
    EXPECT_EQ(Records(dir), DecemberRecord);
  }
}

// A list that names one log without its year in its name, and a list asked
// in the dialogue, which may name any log, need the year.
TEST(Years, AListThatMayNameAnyFbbLogNeedsTheYear) {
  const TempDir dir;
  WriteBytes(dir.File("fbblog26.51"), ReadBytes(XfbbdWeek));
  WriteBytes(dir.File("FBBLOG.18"), ReadBytes(XfbbdWeek));
  WriteBytes(dir.File("mixed.lst"), "fbblog26.51\r\nFBBLOG.18\r\n");
  const ProgramRun told = RunProgram(dir.Path, "", "-c N0CALL -t fbb -l mixed.lst");
  EXPECT_EQ(told.Status, 2);
  EXPECT_EQ(told.Stderr,
            "karvello: the year is needed for FBB logs: give -y YEAR\nTry 'karvello --help'.\n");
  // Asked after the type, before the list, as ever: piped answers keep their order.
  const ProgramRun asked = RunProgram(dir.Path, "N0CALL\n6\n2025\nmixed.lst\n");
  EXPECT_EQ(asked.Status, 0) << asked.Stderr;
  EXPECT_NE(Records(dir).find("\"N0CALL\",\"FBBLOG.18\",\"FBB\",2025,12,"), std::string::npos)
      << Records(dir);
}

// A year given with -y for a type the dialogue asks is checked once the
// type is answered; typed years stay as typed.
TEST(Years, AGivenYearIsCheckedAgainstTheTypeAskedATypedOneIsKept) {
  const TempDir dir;
  WriteBytes(dir.File("FBBLOG.18"), ReadBytes(XfbbdWeek));
  const ProgramRun fbb = RunProgram(dir.Path, "N0CALL\n6\n", "-y 26 FBBLOG.18");
  EXPECT_EQ(fbb.Status, 2);
  EXPECT_EQ(fbb.Stderr,
            "karvello: --year: '26' is not a year of four digits, which FBB logs need\n"
            "Try 'karvello --help'.\n");
  EXPECT_FALSE(PathExists(dir.File("N0CALL.VXR")));

  WriteBytes(dir.File("MBL512.LOG"),
             ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/MBL512.LOG"));
  const ProgramRun typed = RunProgram(dir.Path, "N0CALL\n5\nnineteen\n", "MBL512.LOG");
  EXPECT_EQ(typed.Status, 0) << typed.Stderr;
  EXPECT_EQ(Records(dir).rfind("\"N0CALL\",\"MBL512.LOG\",\"MBL512\",nine,04,", 0), 0u)
      << Records(dir);
}

// An empty answer to the call would name the hidden report ".VXR": the
// question comes again.
TEST(Years, AnEmptyCallIsAskedAgain) {
  const TempDir dir;
  WriteBytes(dir.File("W0RLI.LOG"),
             ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/W0RLI.LOG"));
  const ProgramRun run = RunProgram(dir.Path, "\n\nN0CALL\n1\n", "W0RLI.LOG");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_FALSE(PathExists(dir.File(".VXR")));
  EXPECT_EQ(Records(dir).rfind("\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1991,12,", 0), 0u)
      << Records(dir);
}

}  // namespace

// The whole program in plain mode: answers piped in, records checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_harness.h"

namespace {

const std::string Header =
    "\"BBS_Call\",\"LOG FILE\", \"BBS_Type\",\"Year\", \"Month\", \"In_Bulletins\", "
    "\"In_Personals\", \"In_Traffic\", \"In_Others\",\"Out_Bulletins\", \"Out_Personals\", "
    "\"Out_Traffic\", \"Out_Others\", \"FWD_Bulletins\", \"FWD_Personals\", \"FWD_Traffic\", "
    "\"FWD_Others\", \"Yapp_uploads\", \"Yapp_downloads\", \"File_uploads\", \"File_downloads\", "
    "\"Reject_Count\", \"Orig_Count\"\r\n";

const std::string W0rliDecember =
    "\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1991,12,2,2,2,1,1,1,1,1,1,1,1,0,0,0,1,1,0,0\r\n";
const std::string W0rliJanuary =
    "\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1992,01,2,0,0,0,0,1,0,0,1,0,0,0,0,0,0,0,0,0\r\n";

std::string ExampleFile(const std::string& name) {
  return ReadFile(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name);
}

// A directory holding the shipped example logs and lists.
std::string ExampleDir() {
  const std::string dir = MakeTempDir();
  for (const char* name : {"W0RLI.LOG", "MBL313.LOG", "MBL512.LOG", "w0rli.lst", "auto.lst"}) {
    WriteFile(dir + "/" + name, ExampleFile(name));
  }
  return dir;
}

TEST(PlainRun, W0rliListWritesOneRecordPerMonthAndReportsTheMissingFile) {
  const std::string dir = ExampleDir();
  const ProgramRun run = RunProgram(dir, "N0CALL\n1\nw0rli.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(ReadFile(dir + "/N0CALL.VXR"), Header + W0rliDecember + W0rliJanuary);
  EXPECT_NE(run.Stderr.find("MISSING.LOG DOES NOT EXIST"), std::string::npos) << run.Stderr;
  EXPECT_NE(run.Stderr.find("UNRECOGNIZED ENTRY"), std::string::npos) << run.Stderr;
  EXPECT_EQ(run.Stdout, "");
}

TEST(PlainRun, SecondRunAppendsWithoutASecondHeader) {
  const std::string dir = ExampleDir();
  RunProgram(dir, "N0CALL\n1\nw0rli.lst\n");
  const ProgramRun second = RunProgram(dir, "N0CALL\n1\nw0rli.lst\n");
  EXPECT_EQ(second.Status, 0);
  EXPECT_EQ(ReadFile(dir + "/N0CALL.VXR"),
            Header + W0rliDecember + W0rliJanuary + W0rliDecember + W0rliJanuary);
}

TEST(PlainRun, AutoListDetectsEachFileAndGivesMbl512TheTypedYear) {
  const std::string dir = ExampleDir();
  const ProgramRun run = RunProgram(dir, "N0CALL\n2\n1992\nauto.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(ReadFile(dir + "/N0CALL.VXR"),
            Header +
                "\"N0CALL\",\"MBL512.LOG\",\"MBL512\",1992,04,1,1,1,0,1,1,0,0,1,1,1,0,1,1,1,1,1,1\r\n"
                "\"N0CALL\",\"MBL512.LOG\",\"MBL512\",1992,05,1,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"
                "\"N0CALL\",\"MBL313.LOG\",\"MBL313\",1992,03,2,1,1,0,0,1,0,0,1,1,1,0,1,1,0,1,0,0\r\n");
}

TEST(PlainRun, Mbl512RunTakesTheYearAsTyped) {
  const std::string dir = ExampleDir();
  WriteFile(dir + "/one.lst", "MBL512.LOG\r\n");
  const ProgramRun run = RunProgram(dir, "N0CALL\n5\n92\none.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  const std::string report = ReadFile(dir + "/N0CALL.VXR");
  EXPECT_NE(report.find("\"N0CALL\",\"MBL512.LOG\",\"MBL512\",92,04,"), std::string::npos) << report;
  EXPECT_NE(report.find("\"N0CALL\",\"MBL512.LOG\",\"MBL512\",92,05,"), std::string::npos) << report;
}

TEST(PlainRun, MenuAsksAgainUntilAnAcceptedNumber) {
  const std::string dir = ExampleDir();
  const ProgramRun run = RunProgram(dir, "N0CALL\n4\nabc\n\n  -1\n6\n0\n1 and more words\nw0rli.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(ReadFile(dir + "/N0CALL.VXR"), Header + W0rliDecember + W0rliJanuary);
}

TEST(PlainRun, MissingListEndsNormallyAndTouchesNoReport) {
  const std::string dir = ExampleDir();
  for (const char* list : {"nothere.lst\n", "\n"}) {
    const ProgramRun run = RunProgram(dir, std::string("N0CALL\n1\n") + list);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_NE(run.Stderr.find("List DOES NOT EXIST"), std::string::npos) << run.Stderr;
    EXPECT_FALSE(PathExists(dir + "/N0CALL.VXR"));
  }
}

TEST(PlainRun, ListEntriesTwiceEmptyDirectoriesAndCtrlZ) {
  const std::string dir = ExampleDir();
  std::filesystem::create_directory(dir + "/ADIR");
  WriteFile(dir + "/odd.lst",
            "W0RLI.LOG\r\n\r\nADIR\nW0RLI.LOG\nEMPTY.LOG\r\n\x1aNEVER.LOG\r\n");
  WriteFile(dir + "/EMPTY.LOG", "");
  const ProgramRun run = RunProgram(dir, "N0CALL\n1\nodd.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  // An empty log still yields its one record, with every counter 0; Year and
  // Month carry over from the last counted line.
  EXPECT_EQ(ReadFile(dir + "/N0CALL.VXR"),
            Header + W0rliDecember + W0rliJanuary + W0rliDecember + W0rliJanuary +
                "\"N0CALL\",\"EMPTY.LOG\",\"W0RLI\",1992,01,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
  EXPECT_NE(run.Stderr.find("ADIR DOES NOT EXIST"), std::string::npos) << run.Stderr;
  EXPECT_EQ(run.Stderr.find("NEVER.LOG"), std::string::npos) << run.Stderr;
}

TEST(PlainRun, ReportEndingInCtrlZGetsTheRecordsWhereTheMarkStood) {
  const std::string dir = ExampleDir();
  WriteFile(dir + "/N0CALL.VXR", Header + "\x1a");
  RunProgram(dir, "N0CALL\n1\nw0rli.lst\n");
  EXPECT_EQ(ReadFile(dir + "/N0CALL.VXR"), Header + W0rliDecember + W0rliJanuary);
}

TEST(PlainRun, ArgumentsAskOnlyForHelpOrVersion) {
  const std::string dir = MakeTempDir();
  const ProgramRun help = RunProgram(dir, "", "--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Stdout.find("usage: karvello"), std::string::npos);
  const ProgramRun version = RunProgram(dir, "", "--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Stdout, "karvello " KARVELLO_VERSION "\n");
  const ProgramRun bad = RunProgram(dir, "", "--frobnicate");
  EXPECT_EQ(bad.Status, 2);
  EXPECT_NE(bad.Stderr.find("usage: karvello"), std::string::npos);
}

TEST(PlainRun, EndOfInputWhileAskingEndsWithStatus2) {
  const std::string dir = MakeTempDir();
  const ProgramRun run = RunProgram(dir, "N0CALL\n4\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Stderr, "");
}

}  // namespace

// The whole program in plain mode: answers piped in, records checked byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/program_harness.h"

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

// A temporary directory holding the shipped example logs and lists.
struct ExampleDir : TempDir {
  ExampleDir() {
    for (const char* name : {"W0RLI.LOG", "MBL313.LOG", "MBL512.LOG", "FBBLOG.18", "w0rli.lst",
                             "auto.lst", "fbb.lst"}) {
      WriteBytes(File(name), ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name));
    }
  }
};

TEST(PlainRun, W0rliListWritesOneRecordPerMonthAndReportsTheMissingFile) {
  const ExampleDir dir;
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nw0rli.lst\n");
  EXPECT_EQ(run.Status, 1) << run.Stderr;  // a named log was missing
  EXPECT_EQ(ReadBytes(dir.Path + "/N0CALL.VXR"), Header + W0rliDecember + W0rliJanuary);
  EXPECT_NE(run.Stderr.find("MISSING.LOG DOES NOT EXIST"), std::string::npos) << run.Stderr;
  EXPECT_NE(run.Stderr.find("UNRECOGNIZED ENTRY"), std::string::npos) << run.Stderr;
  EXPECT_EQ(run.Stdout, "");
}

// A plain run draws nothing and so never loads curses, nor, reading a plain
// log, libarchive: the dynamic loader's own account of what it looked for.
TEST(PlainRun, LoadsNeitherCursesNorLibarchiveForAPlainLog) {
  const ExampleDir dir;
  const ProgramRun run = RunBinary("/usr/bin/env", dir.Path, "N0CALL\n1\nw0rli.lst\n",
                                   "LD_DEBUG=libs " + ShellQuote(KARVELLO_BINARY));
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  EXPECT_EQ(ReadBytes(dir.Path + "/N0CALL.VXR"), Header + W0rliDecember + W0rliJanuary);
  ASSERT_NE(run.Stderr.find("find library=libc.so.6"), std::string::npos) << run.Stderr;
  for (const char* library : {"libncursesw", "libtinfo", "libarchive"})
    EXPECT_EQ(run.Stderr.find(library), std::string::npos) << library << "\n" << run.Stderr;
}

TEST(PlainRun, SecondRunAppendsWithoutASecondHeader) {
  const ExampleDir dir;
  RunProgram(dir.Path, "N0CALL\n1\nw0rli.lst\n");
  const ProgramRun second = RunProgram(dir.Path, "N0CALL\n1\nw0rli.lst\n");
  EXPECT_EQ(second.Status, 1);
  EXPECT_EQ(ReadBytes(dir.Path + "/N0CALL.VXR"),
            Header + W0rliDecember + W0rliJanuary + W0rliDecember + W0rliJanuary);
}

TEST(PlainRun, AutoListDetectsEachFileAndGivesMbl512TheTypedYear) {
  const ExampleDir dir;
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n2\n1992\nauto.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(
      ReadBytes(dir.Path + "/N0CALL.VXR"),
      Header +
          "\"N0CALL\",\"MBL512.LOG\",\"MBL512\",1992,04,1,1,1,0,1,1,0,0,1,1,1,0,1,1,1,1,1,1\r\n"
          "\"N0CALL\",\"MBL512.LOG\",\"MBL512\",1992,05,1,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"
          "\"N0CALL\",\"MBL313.LOG\",\"MBL313\",1992,03,2,1,1,0,0,1,0,0,1,1,1,0,1,1,0,1,0,0\r\n");
}

// The sample log of FBB's documentation, read as FBB, by the menu and by AUTO,
// beside the MBL examples, which AUTO counts as it always did.
TEST(PlainRun, FbbByTheMenuAndByAuto) {
  const std::string fbbApril =
      "\"N0CALL\",\"FBBLOG.18\",\"FBB\",1995,04,9,1,0,0,0,0,0,1,0,0,0,14,0,0,0,0,3,0\r\n";
  const ExampleDir dir;
  ProgramRun run = RunProgram(dir.Path, "N0CALL\n6\n1995\nfbb.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(ReadBytes(dir.Path + "/N0CALL.VXR"), Header + fbbApril);

  WriteBytes(dir.Path + "/all.lst", "MBL512.LOG\r\nFBBLOG.18\r\nMBL313.LOG\r\n");
  std::remove((dir.Path + "/N0CALL.VXR").c_str());
  run = RunProgram(dir.Path, "N0CALL\n2\n1995\nall.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(
      ReadBytes(dir.Path + "/N0CALL.VXR"),
      Header +
          "\"N0CALL\",\"MBL512.LOG\",\"MBL512\",1995,04,1,1,1,0,1,1,0,0,1,1,1,0,1,1,1,1,1,1\r\n"
          "\"N0CALL\",\"MBL512.LOG\",\"MBL512\",1995,05,1,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n" +
          fbbApril +
          "\"N0CALL\",\"MBL313.LOG\",\"MBL313\",1992,03,2,1,1,0,0,1,0,0,1,1,1,0,1,1,0,1,0,0\r\n");
}

// A week's log written by xfbbd 7.0.11 itself (tests/fixtures/fbb/README),
// read as FBB and by AUTO; its name gives the year, whatever is typed.
// Channel 02 and 03 are the telnet sessions, 00 the system:
//   MS 101P, MS 103P, MW 106P, MS 107P (the SC copy)  In_Personals   4
//   MS 102B, MW 105B                                  In_Bulletins   2
//   MS 104T                                           In_Traffic     1
//   MR 101, MR 106, MR 105                            Out_Others     3
//   M> 103 V:K6BBS [16]                               FWD_Others     1
//   MN B:102_N0BBS V:K6BBS                            Reject_Count   1
//   M> 102 V:K6BBS [45] after that MN on channel 03:  not counted
//   YD INTRO.TXT (cancelled, logged when issued)      Yapp_downloads 1
//   DPUT NOTES.TXT                                    File_uploads   1
//   DGET NETS.TXT                                     File_downloads 1
// and nothing from SI, SA, SQ, CA, XB, XD, MLM, ML 100-110, MK, SC, DDIR, YW.
TEST(PlainRun, FbbLogWrittenByXfbbd) {
  const std::string record =
      "\"N0CALL\",\"fbblog26.51\",\"FBB\",2026,12,2,4,1,0,0,0,0,3,0,0,0,1,0,1,1,1,1,0\r\n";
  for (const char* answers : {"N0CALL\n6\n1999\nweek.lst\n", "N0CALL\n2\n1999\nweek.lst\n"}) {
    const TempDir dir;
    WriteBytes(dir.File("fbblog26.51"),
               ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog26.51"));
    WriteBytes(dir.File("week.lst"), "fbblog26.51\r\n");
    const ProgramRun run = RunProgram(dir.Path, answers);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), Header + record) << answers;
  }
}

// A second week's log of xfbbd 7.0.11, recorded on 2 January 2027: the BBS
// named it week 52 of 2027, and its lines are of January. The same sessions
// (other numbers of the same lines), and in the FBBDOS session YGET and
// YPUT, each of which logs its YAPP line and then its own:
//   YD INTRO.TXT, DYGET INTRO.TXT (one transfer), YD INTRO.TXT  Yapp_downloads 2
//   YU NEWS.TXT, DYPUT NEWS.TXT (one transfer)                  Yapp_uploads   1
TEST(PlainRun, FbbLogWithFbbdosYappTransfersWrittenByXfbbd) {
  const std::string record =
      "\"N0CALL\",\"fbblog27.52\",\"FBB\",2027,01,2,4,1,0,0,0,0,3,0,0,0,1,1,2,1,1,1,0\r\n";
  for (const char* answers : {"N0CALL\n6\n1999\nweek.lst\n", "N0CALL\n2\n1999\nweek.lst\n"}) {
    const TempDir dir;
    WriteBytes(dir.File("fbblog27.52"),
               ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog27.52"));
    WriteBytes(dir.File("week.lst"), "fbblog27.52\r\n");
    const ProgramRun run = RunProgram(dir.Path, answers);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), Header + record) << answers;
  }
}

// A day of LinBPQ's BBS log as the BBS wrote it (tests/fixtures/bpq/README),
// by the menu (no year is asked), by --type and by AUTO; then the example
// day, whose last session runs on into the next day's file. The records go
// on to the history like any others.
TEST(PlainRun, BpqLogsByTheMenuTheOptionAndAuto) {
  const std::string fixture = std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/bpq/";
  const std::string day =
      "\"N0BBB\",\"log_260130_BBS.txt\",\"BPQ\",2026,01,1,1,0,0,1,1,1,0,0,1,0,0,0,0,0,0,0,0\r\n";
  const TempDir dir;
  WriteBytes(dir.File("log_260130_BBS.txt"), ReadBytes(fixture + "log_260130_BBS.txt"));
  WriteBytes(dir.File("days.lst"), "log_260130_BBS.txt\r\n");
  ProgramRun run = RunProgram(dir.Path, "N0BBB\n7\ndays.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  run = RunProgram(dir.Path, "", "-c N0BBB -t bpq log_260130_BBS.txt");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  run = RunProgram(dir.Path, "", "-c N0BBB -t auto -y 1999 log_260130_BBS.txt");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(ReadBytes(dir.File("N0BBB.VXR")), Header + day + day + day);
  const ProgramRun history = RunProgram(dir.Path, "", "history --csv");
  EXPECT_EQ(history.Status, 0) << history.Stderr;
  EXPECT_NE(history.Stdout.find("N0BBB"), std::string::npos) << history.Stdout;
}

// LinBPQ starts the next day's file at 00:00 UTC in the middle of a session:
// the message begun on the 14th is stored on the 15th, and counted by the
// kind of its send command when the days are read in order in one run. Read
// alone, the 15th cannot tie it and counts it as Others.
TEST(PlainRun, BpqStateRunsOnFromOneDaysLogToTheNext) {
  const TempDir dir;
  WriteBytes(dir.File("BPQ.LOG"),
             ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/BPQ.LOG"));
  WriteBytes(dir.File("log_260215_BBS.txt"),
             "260215 00:00:03 <K1ABC     1 msg for Dallas\r\n"
             "260215 00:00:04 <K1ABC     /EX\r\n"
             "260215 00:00:04 >K1ABC     Message: 46 Bid:  46_N0BBB Size: 18\r\n"
             "260215 00:00:09 |K1ABC     K1ABC Disconnected\r\n");
  WriteBytes(dir.File("days.lst"), "BPQ.LOG\r\nlog_260215_BBS.txt\r\n");
  ProgramRun run = RunProgram(dir.Path, "", "-c N0BBB -t bpq -l days.lst");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  run = RunProgram(dir.Path, "", "-c N0BBB -t bpq log_260215_BBS.txt");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(
      ReadBytes(dir.File("N0BBB.VXR")),
      Header +
          "\"N0BBB\",\"BPQ.LOG\",\"BPQ\",2026,02,2,2,1,0,1,1,0,0,1,1,0,0,1,1,0,1,5,0\r\n"
          "\"N0BBB\",\"log_260215_BBS.txt\",\"BPQ\",2026,02,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"
          "\r\n"
          "\"N0BBB\",\"log_260215_BBS.txt\",\"BPQ\",2026,02,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0"
          "\r\n");
}

// More calls hold state than the scan keeps (sessions that never end, as in a
// log of crashes): the oldest is forgotten, and the log's notice says so once.
TEST(PlainRun, ABpqLogWithTooManyOpenSessionsIsNamedInANotice) {
  const TempDir dir;
  std::string log;
  for (int i = 0; i < 300; ++i) {
    std::string call = "K" + std::to_string(i);
    call.resize(10, ' ');
    log += "260130 09:00:00 <" + call + "SB ALL @ WW\r\n";
  }
  WriteBytes(dir.File("log_260130_BBS.txt"), log);
  const ProgramRun run = RunProgram(dir.Path, "", "-c N0BBB -t bpq log_260130_BBS.txt");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "karvello: log_260130_BBS.txt: over 256 calls: oldest lost\n");
}

TEST(PlainRun, Mbl512RunTakesTheYearAsTyped) {
  const ExampleDir dir;
  WriteBytes(dir.Path + "/one.lst", "MBL512.LOG\r\n");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n5\n92\none.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  const std::string report = ReadBytes(dir.Path + "/N0CALL.VXR");
  EXPECT_NE(report.find("\"N0CALL\",\"MBL512.LOG\",\"MBL512\",92,04,"), std::string::npos)
      << report;
  EXPECT_NE(report.find("\"N0CALL\",\"MBL512.LOG\",\"MBL512\",92,05,"), std::string::npos)
      << report;
}

TEST(PlainRun, MenuAsksAgainUntilAnAcceptedNumber) {
  const ExampleDir dir;
  const ProgramRun run =
      RunProgram(dir.Path, "N0CALL\n4\nabc\n\n  -1\n8\n0\n1 and more words\nw0rli.lst\n");
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  EXPECT_EQ(ReadBytes(dir.Path + "/N0CALL.VXR"), Header + W0rliDecember + W0rliJanuary);
  // Piped answers need no questions: neither the menu nor a question reaches stderr.
  EXPECT_EQ(run.Stderr.find("What"), std::string::npos) << run.Stderr;
  EXPECT_EQ(run.Stderr.find("W0RLI (1)"), std::string::npos) << run.Stderr;
}

TEST(PlainRun, MissingListIsNamedEndsWith1AndTouchesNoReport) {
  const ExampleDir dir;
  struct Case {
    const char* List;
    const char* Told;
  };
  const Case cases[] = {
      {"nothere.lst\n", "karvello: nothere.lst: the list DOES NOT EXIST\n"},
      {"\n", "karvello: the list DOES NOT EXIST: no name was given\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(dir.Path, std::string("N0CALL\n1\n") + c.List);
    EXPECT_EQ(run.Status, 1) << run.Stderr;
    EXPECT_EQ(run.Stderr, c.Told);
    EXPECT_FALSE(PathExists(dir.Path + "/N0CALL.VXR"));
  }
}

TEST(PlainRun, ListEntriesTwiceEmptyDirectoriesAndCtrlZ) {
  const ExampleDir dir;
  std::filesystem::create_directory(dir.Path + "/ADIR");
  WriteBytes(dir.Path + "/odd.lst",
             "W0RLI.LOG\r\n\r\nADIR\nW0RLI.LOG\nEMPTY.LOG\r\n\x1aNEVER.LOG\r\n");
  WriteBytes(dir.Path + "/EMPTY.LOG", "");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nodd.lst\n");
  EXPECT_EQ(run.Status, 1) << run.Stderr;  // ADIR
  // An empty log still yields its one record, with every counter 0; Year and
  // Month carry over from the last counted line.
  EXPECT_EQ(
      ReadBytes(dir.Path + "/N0CALL.VXR"),
      Header + W0rliDecember + W0rliJanuary + W0rliDecember + W0rliJanuary +
          "\"N0CALL\",\"EMPTY.LOG\",\"W0RLI\",1992,01,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
  EXPECT_NE(run.Stderr.find("karvello: ADIR: is a directory; name its files, e.g. ADIR/*\n"),
            std::string::npos)
      << run.Stderr;
  EXPECT_EQ(run.Stderr.find("NEVER.LOG"), std::string::npos) << run.Stderr;
}

TEST(PlainRun, ReportEndingInCtrlZGetsTheRecordsWhereTheMarkStood) {
  const ExampleDir dir;
  WriteBytes(dir.Path + "/N0CALL.VXR", Header + "\x1a");
  RunProgram(dir.Path, "N0CALL\n1\nw0rli.lst\n");
  EXPECT_EQ(ReadBytes(dir.Path + "/N0CALL.VXR"), Header + W0rliDecember + W0rliJanuary);
}

TEST(PlainRun, ArgumentsAskOnlyForHelpOrVersion) {
  const TempDir dir;
  const ProgramRun help = RunProgram(dir.Path, "", "--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Stdout.find("usage: karvello"), std::string::npos);
  const ProgramRun version = RunProgram(dir.Path, "", "--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Stdout, "karvello " KARVELLO_VERSION "\n");
  const ProgramRun bad = RunProgram(dir.Path, "", "--frobnicate");
  EXPECT_EQ(bad.Status, 2);
  EXPECT_EQ(bad.Stderr, "karvello: unknown option '--frobnicate'\nTry 'karvello --help'.\n");
}

// The list may follow the answers on the same pipe: reading an answer takes
// nothing of what comes after its line.
TEST(PlainRun, AListReadFromStandardInputAfterTheAnswers) {
  const ExampleDir dir;
  WriteBytes(dir.Path + "/piped", "N0CALL\n1\n/dev/stdin\nW0RLI.LOG\r\nNONE.LOG\n");
  const std::string status = CommandOutput("cd " + ShellQuote(dir.Path) + " && cat piped | " +
                                           ShellQuote(KARVELLO_BINARY) + " 2>err; echo $?");
  EXPECT_EQ(status, "1\n");  // NONE.LOG
  EXPECT_EQ(ReadBytes(dir.Path + "/N0CALL.VXR"), Header + W0rliDecember + W0rliJanuary);
  EXPECT_NE(ReadBytes(dir.Path + "/err").find("\nkarvello: NONE.LOG DOES NOT EXIST\n"),
            std::string::npos);
}

// A lone CR in a piped call or year would split every record it went into.
TEST(PlainRun, ACallOrYearWithALineBreakEndsTheRunBeforeAnyRecord) {
  struct Case {
    const char* Input;
    const char* Told;
  };
  const Case cases[] = {
      {"N0\rCALL\n1\nw0rli.lst\n", "karvello: the call 'N0\\x0dCALL' holds a line break"},
      {"N0CALL\r\r\n1\nw0rli.lst\n", "karvello: the call 'N0CALL\\x0d' holds a line break"},
      {"N0CALL\n5\n19\r91\nw0rli.lst\n", "karvello: the year '19\\x0d91' holds a line break"},
      {"N0CALL\n2\n\r1991\nauto.lst\n", "karvello: the year '\\x0d1991' holds a line break"},
  };
  for (const Case& c : cases) {
    const ExampleDir dir;
    const ProgramRun run = RunProgram(dir.Path, c.Input);
    EXPECT_EQ(run.Status, 2) << c.Told;
    EXPECT_EQ(run.Stderr.rfind(c.Told, 0), 0u) << run.Stderr;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path)) {
      EXPECT_NE(entry.path().extension(), ".VXR") << entry.path();
    }
  }
}

TEST(PlainRun, EndOfInputWhileAskingEndsWithStatus2) {
  const TempDir dir;
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n4\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Stderr, "");
}

}  // namespace

#include "report/report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "control/scan_events.h"
#include "support/temp_dir.h"

namespace {

// The header built from the counter table: the five columns before the
// counters, then each counter's name; each name quoted, a space before all
// but four of them, commas between.
std::string HeaderFromColumns() {
  struct Column {
    std::string_view Name;
    bool SpaceBefore;
  };
  std::vector<Column> columns = {
      {"BBS_Call", false}, {"LOG FILE", false}, {"BBS_Type", true},
      {"Year", false},     {"Month", true},
  };
  for (const TallyCounter& counter : TallyCounters)
    columns.push_back({counter.Name, counter.Name != "Out_Bulletins"});
  std::string header;
  for (const Column& c : columns) {
    if (!header.empty()) header += ',';
    if (c.SpaceBefore) header += ' ';
    header += '"' + std::string(c.Name) + '"';
  }
  return header;
}

struct ReportFile : ::testing::Test {
  InTempDir Here;
  void SetUp() override {
    RunSettings.BbsCall = "N0CALL";
    RunSettings.ReportFileName = "N0CALL.VXR";
    RunSettings.LogFileName = "LOGS/MAY.LOG";
    RunSettings.BbsType = LogType::W0rli;
    ResetTally();
    Tally.Year = "1991";
    Tally.Month = "05";
  }
  std::string Report() { return ReadBytes("N0CALL.VXR"); }
};

const std::string Header = HeaderFromColumns() + "\r\n";
const std::string ZeroRecord =
    "\"N0CALL\",\"LOGS/MAY.LOG\",\"W0RLI\",1991,05,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";

TEST_F(ReportFile, HeaderIsTheColumnTableIn331Characters) {
  EXPECT_EQ(ReportHeaderLine.size(), 331u);
  EXPECT_EQ(std::string(ReportHeaderLine), HeaderFromColumns());
}

TEST_F(ReportFile, ANewFileGetsTheHeaderThenTheRecord) {
  Tally.In_Bulletins = 1, Tally.In_Personals = 2, Tally.In_Traffic = 3, Tally.In_Others = 4;
  Tally.Out_Bulletins = 5, Tally.Out_Personals = 6, Tally.Out_Traffic = 7, Tally.Out_Others = 8;
  Tally.FWD_Bulletins = 9, Tally.FWD_Personals = 10, Tally.FWD_Traffic = 11, Tally.FWD_Others = 12;
  Tally.Yapp_uploads = 13, Tally.Yapp_downloads = 14, Tally.File_uploads = 15;
  Tally.File_downloads = 16, Tally.Reject_Count = 17, Tally.Orig_Count = 18;
  WriteReportRecordOrEnd();
  EXPECT_EQ(Report(), Header +
                          "\"N0CALL\",\"LOGS/MAY.LOG\",\"W0RLI\",1991,05,"
                          "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n");
}

TEST_F(ReportFile, LaterRecordsAndLaterRunsAppendWithoutAHeader) {
  WriteReportRecordOrEnd();
  Tally.Month = "06";
  WriteReportRecordOrEnd();
  std::string afterFirstRun = Report();
  EXPECT_EQ(afterFirstRun, Header + ZeroRecord +
                               "\"N0CALL\",\"LOGS/MAY.LOG\",\"W0RLI\",1991,06,"
                               "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
  Tally.Month = "05";
  WriteReportRecordOrEnd();  // a second run finds the file there
  EXPECT_EQ(Report(), afterFirstRun + ZeroRecord);
}

TEST_F(ReportFile, AnExistingFileKeepsItsFirstLine) {
  WriteBytes("N0CALL.VXR", "my own header\r\n");
  WriteReportRecordOrEnd();
  EXPECT_EQ(Report(), "my own header\r\n" + ZeroRecord);
}

TEST_F(ReportFile, ARecordReplacesATrailingCtrlZ) {
  WriteBytes("N0CALL.VXR", Header + ZeroRecord + "\x1a");
  WriteReportRecordOrEnd();
  EXPECT_EQ(Report(), Header + ZeroRecord + ZeroRecord);
}

// What an append does to the end of a report: an end mark (a Ctrl-Z with no
// line end after it) and its debris go, a line never does; a last line
// without a line end gets one; an empty report gets the header. The record
// goes after exactly what is kept.
TEST_F(ReportFile, WhatAnAppendDoesToTheEndOfTheReport) {
  const std::string Record = ZeroRecord;
  const std::string Other =
      "\"N0CALL\",\"OLD.LOG\",\"W0RLI\",1990,01,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n";
  const std::string OtherWithoutLineEnd = Other.substr(0, Other.size() - 2);
  const std::string ZInCall =
      "\"AB\x1a"
      "CD\",\"MAY.LOG\",\"W0RLI\",1991,05,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
  struct Case {
    const char* Note;
    std::string Before;
    std::string After;
  };
  const Case cases[] = {
      {"empty", "", Header + Record},
      {"only an end mark", "\x1a", Header + Record},
      {"only end marks and debris", "\x1a\x1a junk", Header + Record},
      // What an editor saves for an emptied file: no text, so the header
      // comes first (after a byte-order mark, which stays).
      {"only a byte-order mark", "\xEF\xBB\xBF", "\xEF\xBB\xBF" + Header + Record},
      {"a byte-order mark and an end mark", "\xEF\xBB\xBF\x1a", "\xEF\xBB\xBF" + Header + Record},
      {"a byte-order mark and a line end", "\xEF\xBB\xBF\r\n",
       "\xEF\xBB\xBF\r\n" + Header + Record},
      {"only a CR LF", "\r\n", "\r\n" + Header + Record},
      {"only blank lines", " \t \r\n\r\n  \n", " \t \r\n\r\n  \n" + Header + Record},
      {"only spaces", "   ", "   \r\n" + Header + Record},
      {"blank lines, then an end mark", "\r\n\r\n\x1a", "\r\n\r\n" + Header + Record},
      {"a blank line, then a record", "\r\n" + Other, "\r\n" + Other + Record},
      {"three spaces, no mark", "  x", "  x\r\n" + Record},
      {"records, then an end mark", Header + Other + "\x1a", Header + Other + Record},
      {"records, then end marks and debris", Header + Other + "\x1a\x1a junk",
       Header + Other + Record},
      {"a Ctrl-Z, then a whole record line", Header + "\x1a" + Other,
       Header + "\x1a" + Other + Record},
      {"a Ctrl-Z inside the last record", Header + ZInCall, Header + ZInCall + Record},
      {"records without the last CR LF", Header + OtherWithoutLineEnd, Header + Other + Record},
      {"a lone CR at the end", Header + OtherWithoutLineEnd + "\r",
       Header + OtherWithoutLineEnd + "\r" + Record},
      {"a lone LF at the end", Header + OtherWithoutLineEnd + "\n",
       Header + OtherWithoutLineEnd + "\n" + Record},
      {"a line without line end, then an end mark", Header + "note\x1a",
       Header + "note\r\n" + Record},
      {"a Ctrl-Z 129 bytes from the end is text", Header + "\x1a" + std::string(128, 'x'),
       Header + "\x1a" + std::string(128, 'x') + "\r\n" + Record},
  };
  for (const Case& c : cases) {
    WriteBytes("N0CALL.VXR", c.Before);
    WriteReportRecordOrEnd();
    EXPECT_EQ(Report(), c.After) << c.Note;
  }
}

// Runs of one log that put the result in a report with a Ctrl-Z in its call:
// each run's record stays whole below the one before.
TEST_F(ReportFile, RecordsWithACtrlZInTheCallAreKept) {
  RunSettings.BbsCall =
      "AB\x1a"
      "CD";
  const std::string record =
      "\"AB\x1a"
      "CD\",\"LOGS/MAY.LOG\",\"W0RLI\",1991,05,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
  for (int run = 0; run < 3; ++run) WriteReportRecordOrEnd();
  EXPECT_EQ(Report(), Header + record + record + record);
}

// A write that fails part way leaves the report exactly as it was: neither a
// part of the record nor the line end put before it. A new report that
// cannot take its first record is not left behind at all, so that no later
// run finds it empty or without its header.
TEST_F(ReportFile, AFailedWriteLeavesNoTrace) {
  const auto writeUnderLimit = [](long long limit) {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_FSIZE, &size);
    WriteReportRecordOrEnd();
  };
  const std::string before = Header + "note without line end";
  WriteBytes("N0CALL.VXR", before);
  EXPECT_EXIT(writeUnderLimit(static_cast<long long>(before.size()) + 1),
              ::testing::ExitedWithCode(EFBIG), "N0CALL.VXR");
  EXPECT_EQ(Report(), before);

  unlink("N0CALL.VXR");
  EXPECT_EXIT(writeUnderLimit(100), ::testing::ExitedWithCode(EFBIG), "N0CALL.VXR");
  EXPECT_FALSE(PathExists("N0CALL.VXR"));
}

TEST_F(ReportFile, FieldsAsTheyStand) {
  struct Case {
    const char* Note;
    const char* Call;
    const char* LogFile;
    LogType Type;
    const char* Year;
    const char* Month;
    TallyCount InBulletins;
    std::string Expected;
  };
  const Case cases[] = {
      {"call as typed, MBL512 year as typed", "w1aw/4", "C:\\BBS\\LOG.1", LogType::Mbl512, "92",
       "12", 7, "\"w1aw/4\",\"C:\\BBS\\LOG.1\",\"MBL512\",92,12,7"},
      {"quotes are doubled, commas stay", "N0\"X\"", "a\"b,c.log", LogType::Mbl313, "1991", "01", 0,
       "\"N0\"\"X\"\"\",\"a\"\"b,c.log\",\"MBL313\",1991,01,0"},
      {"an unsettled AUTO file", "N0CALL", "EMPTY.LOG", LogType::Auto, "", "", 0,
       "\"N0CALL\",\"EMPTY.LOG\",\"AUTO\",,,0"},
      {"counts past 16 bits are exact", "N0CALL", "BIG.LOG", LogType::W0rli, "1991", "05", 40000,
       "\"N0CALL\",\"BIG.LOG\",\"W0RLI\",1991,05,40000"},
      {"and so is the largest", "N0CALL", "BIG.LOG", LogType::W0rli, "1991", "05",
       std::numeric_limits<TallyCount>::max(),
       "\"N0CALL\",\"BIG.LOG\",\"W0RLI\",1991,05,18446744073709551615"},
  };
  for (const Case& c : cases) {
    unlink("N0CALL.VXR");
    RunSettings.BbsCall = c.Call;
    RunSettings.LogFileName = c.LogFile;
    RunSettings.BbsType = c.Type;
    Tally.Year = c.Year;
    Tally.Month = c.Month;
    Tally.In_Bulletins = c.InBulletins;
    WriteReportRecordOrEnd();
    std::string seventeenZeros;
    for (int i = 0; i < 17; ++i) seventeenZeros += ",0";
    EXPECT_EQ(Report(), Header + c.Expected + seventeenZeros + "\r\n") << c.Note;
  }
}

TEST(ReportFileName, SlashesBecomeUnderscores) {
  struct Case {
    const char* Call;
    const char* Name;
  };
  const Case cases[] = {
      {"N0CALL", "N0CALL.VXR"},
      {"W1AW/4", "W1AW_4.VXR"},
      {"VE3/W1AW/P", "VE3_W1AW_P.VXR"},
      {"w1aw", "w1aw.VXR"},
      {"", ".VXR"},
      {"/", "_.VXR"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportFileNameFor(c.Call).View(), c.Name) << c.Call;
}

TEST_F(ReportFile, AFailureEndsTheRunWithTheOsErrorNumber) {
  mkdir("N0CALL.VXR", 0777);  // a directory where the file should be
  EXPECT_EXIT(WriteReportRecordOrEnd(), ::testing::ExitedWithCode(EISDIR), "N0CALL.VXR");
  RunSettings.ReportFileName = "NO-SUCH-DIR/N0CALL.VXR";
  EXPECT_EXIT(WriteReportRecordOrEnd(), ::testing::ExitedWithCode(ENOENT),
              "NO-SUCH-DIR/N0CALL.VXR");
}

// Runs that write to one report at once: every record must stay whole and
// the file must get exactly one header.
TEST_F(ReportFile, ConcurrentRunsNeverInterleaveOrDoubleTheHeader) {
  constexpr int Runs = 8, RecordsPerRun = 150;
  for (int round = 0; round < 2; ++round) {  // first the race to create, then appends only
    std::vector<pid_t> children;
    for (int run = 0; run < Runs; ++run) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        RunSettings.LogFileName = "RUN" + std::to_string(run) + std::string(60, 'x') + ".LOG";
        for (int i = 0; i < RecordsPerRun; ++i) {
          Tally.Orig_Count = static_cast<TallyCount>(i);
          WriteReportRecordOrEnd();
        }
        _exit(0);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  const std::regex record(
      "\"N0CALL\",\"RUN([0-9])x{60}\\.LOG\",\"W0RLI\",1991,05,(0,){17}([0-9]+)\r");
  std::istringstream lines(Report());
  std::string line;
  int headers = 0;
  std::map<int, int> recordsOfRun;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (line + "\n" == Header) {
      ++headers;
    } else if (std::regex_match(line, match, record)) {
      ++recordsOfRun[std::stoi(match[1])];
    } else {
      ADD_FAILURE() << "broken line: " << line;
    }
  }
  EXPECT_EQ(headers, 1);
  for (int run = 0; run < Runs; ++run) EXPECT_EQ(recordsOfRun[run], 2 * RecordsPerRun) << run;
}

}  // namespace

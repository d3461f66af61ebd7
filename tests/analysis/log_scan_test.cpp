#include "analysis/log_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/bpq_log.h"
#include "analysis/log_dating.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "control/scan_events.h"
#include "pc/machine.h"
#include "report/report.h"
#include "screen/screen.h"
#include "support/temp_dir.h"
#include "support/test_host.h"
#include "windows/windows.h"

namespace {

using T = TallyRecord;
using namespace std::string_literals;
using Records = std::vector<std::string>;

// A record as the report holds it, without its line end.
std::string Record(const std::string& log, const std::string& type, const std::string& year,
                   const std::string& month,
                   std::initializer_list<std::pair<TallyCount T::*, TallyCount>> counts = {}) {
  // Only the first three fields are quoted; year and month go in bare and exactly as given, so an
  // empty month leaves nothing between two commas.
  std::string record = "\"N0CALL\",\"" + log + "\",\"" + type + "\"," + year + "," + month;
  // The counters follow in the order of TallyCounters, whatever the order of the list passed in,
  // and one that is not listed is written as 0.
  for (const TallyCounter& counter : TallyCounters) {
    TallyCount value = 0;
    for (auto [which, count] : counts)
      if (which == counter.Member) value = count;
    record += ',';
    record += std::to_string(value);
  }
  return record;
}

// W0RLI and MBL313 lines: record type, year, month, then the code at position 12.
std::string Line(char type, const char* yearMonth, const char* code) {
  // One type letter, four characters of year and month and six fixed digits put the code at
  // characters 12 and 13: Line('M', "9112", "FA") is "M9112121234FA W1AW". A yearMonth of another
  // length would shift the code away from there.
  return std::string(1, type) + yearMonth + "121234" + code + " W1AW";
}

// The unknown-code notices the scan raised, counted on their way to the screen.
std::uint64_t UnknownCodeNotices;
// Passes the line on to the real notice as well, so the screen path still runs while the tests
// count.
void CountAndShowUnknownCode(std::string_view line) {
  ++UnknownCodeNotices;
  ShowUnrecognizedEntry(line);
}

// Works in a temporary directory, so that the logs and reports of one test are not found by the
// next.
struct LogScan : ::testing::Test {
  InTempDir Here;

  // The screen stands as the run sequence leaves it before the walk.
  void SetUp() override {
    PowerOnVga();
    StartTestHost();
    ConsoleStart();
    InitWindows(15, true);
    DrawMainWindows();
    ConnectScanEvents();
    // Set after ConnectScanEvents, so that the counting handler is the one that stands during the
    // scan.
    ScanEvents.UnknownCode = CountAndShowUnknownCode;
    RunSettings = RunSettingsRecord{};
    RunSettings.BbsCall = "N0CALL";
    RunSettings.ReportFileName = "N0CALL.VXR";
    RunSettings.BbsType = LogType::W0rli;
    // ResetTally keeps the year and month, so a fresh record is needed to drop the date an earlier
    // test left behind.
    Tally = TallyRecord{};
    ResetTally();
  }
  // Both windows close again, as at the end of a run, giving back their saved cells.
  void TearDown() override {
    CloseWindow();
    CloseWindow();
  }

  // The year goes into the settings and the tally alike: lines without a year of their own are
  // reported under it from the first file on.
  void StartAutoRun(const char* year) {
    RunSettings.BbsType = LogType::Auto;
    RunSettings.AutoType = true;
    RunSettings.TypedYear = year;
    Tally.Year = year;
  }

  // What the run sequence does for one entry of the list.
  void ScanFile(const std::string& name, const std::string& bytes) {
    WriteBytes(name, bytes);
    // The scan replaces Auto with the format it settles on, so Auto must be put back before the
    // next file, or that file would be read in the format of the one before.
    if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
    RunSettings.LogFileName = name;
    OpenTextFile(LogFile, name);
    // A failed assertion leaves only this function, not the calling test; no record is then
    // written for the file.
    ASSERT_EQ(LogFile.Result, 0);
    ScanLogFile();
    EXPECT_TRUE(TextFileAtEnd(LogFile));
    CloseTextFile(LogFile);
    // The scan reports a month when a line of another month arrives, so the last month is still in
    // the tally here. A log with no counted line also gets its one record this way, with zero
    // counts and the date the tally holds. The reset must come after the write, and keeps these
    // counts out of the next file.
    WriteReportRecordOrEnd();
    ResetTally();
  }

  // The report's records, header dropped.
  Records ReportRecords(const char* reportName = "N0CALL.VXR") {
    std::string bytes = ReadBytes(reportName);
    Records records;
    std::size_t at = 0;
    while (at < bytes.size()) {
      // Only CR LF separates records, so a lone CR or LF stays inside its record and shows up in
      // the comparison. A last record without a line end is still kept.
      std::size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) end = bytes.size();
      records.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    // An ASSERT cannot be used in a function that returns a value, hence the expectation followed
    // by a guard before front() and erase().
    EXPECT_FALSE(records.empty());
    if (!records.empty()) {
      EXPECT_EQ(records.front(), std::string(ReportHeaderLine));
      records.erase(records.begin());
    }
    return records;
  }
};

// The January line closes December, so December's record has to be written before the tally takes
// over the new date; otherwise it would read 1992,01.
TEST_F(LogScan, AChangeOfYearIsRecordedWithTheFinishedMonthsDate) {
  ScanFile("W.LOG", Line('M', "9112", "FA") + "\r\n" + Line('M', "9112", "SB") + "\r\n" +
                        Line('M', "9201", "FA") + "\r\n");
  EXPECT_EQ(ReportRecords(),
            (Records{Record("W.LOG", "W0RLI", "1991", "12",
                            {{&T::FWD_Bulletins, 1}, {&T::In_Bulletins, 1}}),
                     Record("W.LOG", "W0RLI", "1992", "01", {{&T::FWD_Bulletins, 1}})}));
  EXPECT_EQ(Tally.Year.View(), "1992");  // the date carries over the reset
  EXPECT_EQ(Tally.Month.View(), "01");
}

// Records follow the order of the log and are not merged by month: 05, 06, 06, 05 gives three
// records, with counts of 1, 2 and 1.
TEST_F(LogScan, AMonthThatComesBackGetsARecordOfItsOwn) {
  ScanFile("W.LOG", Line('M', "9105", "FA") + "\r\n" + Line('M', "9106", "FA") + "\r\n" +
                        Line('M', "9106", "FA") + "\r\n" + Line('M', "9105", "ZA") + "\r\n");
  EXPECT_EQ(ReportRecords(),
            (Records{Record("W.LOG", "W0RLI", "1991", "05", {{&T::FWD_Bulletins, 1}}),
                     Record("W.LOG", "W0RLI", "1991", "06", {{&T::FWD_Bulletins, 2}}),
                     Record("W.LOG", "W0RLI", "1991", "05", {{&T::In_Bulletins, 1}})}));
}

// The odd dates come from reading the year at characters 2 and 3 and the month at 4 and 5 of a
// line too short for them. Two spaces leave one space for the year, "19 ", and nothing for the
// month; a lone M leaves "19" and nothing. The empty month differs from 05, so May is closed
// first.
TEST_F(LogScan, BlankLines) {
  struct Case {
    const char* Note;
    std::string Log;
    Records Expected;
  };
  const std::string may = Line('M', "9105", "FA");
  const Case cases[] = {
      {"an empty line and a line of one space leave no trace",
       may + "\r\n\r\n \r\n \n\n" + may + "\r\n",
       {Record("B.LOG", "W0RLI", "1991", "05", {{&T::FWD_Bulletins, 2}})}},
      {"two spaces are a line: its month is empty and closes the month",
       may + "\r\n  \r\n",
       {Record("B.LOG", "W0RLI", "1991", "05", {{&T::FWD_Bulletins, 1}}),
        Record("B.LOG", "W0RLI", "19 ", "")}},
      {"one character other than a space is a line",
       may + "\r\nM\r\n",
       {Record("B.LOG", "W0RLI", "1991", "05", {{&T::FWD_Bulletins, 1}}),
        Record("B.LOG", "W0RLI", "19", "")}},
  };
  for (const Case& c : cases) {
    // Records are added to an existing report, so the one from the case before must go. On the
    // first round there is none, and the failed unlink does no harm.
    unlink("N0CALL.VXR");
    ScanFile("B.LOG", c.Log);
    EXPECT_EQ(ReportRecords(), c.Expected) << c.Note;
  }
}

// In the second case "M91" yields year 1991 and an empty month, which closes May; the next May
// line then closes the empty month, giving three records. In the last, "X9x.." is taken as year
// "9x" and month "..", with no check that they are digits.
TEST_F(LogScan, ShortAndZeroMonths) {
  struct Case {
    const char* Note;
    std::string Log;
    Records Expected;
  };
  const Case cases[] = {
      {"a month 00 after a reset lets the next line set the month",
       Line('M', "9100", "FA") + "\r\n" + Line('M', "9105", "SB") + "\r\n",
       {Record("Z.LOG", "W0RLI", "1991", "05", {{&T::FWD_Bulletins, 1}, {&T::In_Bulletins, 1}})}},
      {"a line of three characters has an empty month",
       Line('M', "9105", "FA") + "\r\nM91\r\n" + Line('M', "9105", "FA") + "\r\n",
       {Record("Z.LOG", "W0RLI", "1991", "05", {{&T::FWD_Bulletins, 1}}),
        Record("Z.LOG", "W0RLI", "1991", ""),
        Record("Z.LOG", "W0RLI", "1991", "05", {{&T::FWD_Bulletins, 1}})}},
      {"the first counted line never closes a month, whatever its month",
       "X9x..\r\n",
       {Record("Z.LOG", "W0RLI", "199x", "..")}},
  };
  for (const Case& c : cases) {
    unlink("N0CALL.VXR");
    ScanFile("Z.LOG", c.Log);
    EXPECT_EQ(ReportRecords(), c.Expected) << c.Note;
  }
}

// The month is the first two characters of the line and the year is the operator's, reported as
// typed: "92" does not become 1992.
TEST_F(LogScan, Mbl512LinesCarryTheOperatorsYear) {
  RunSettings.BbsType = LogType::Mbl512;
  Tally.Year = "92";
  ScanFile("M.LOG", "0512 1234 MS B\r\n0512 1234 MN\r\n0601 0000 M* P\r\n");
  EXPECT_EQ(ReportRecords(),
            (Records{Record("M.LOG", "MBL512", "92", "05",
                            {{&T::In_Bulletins, 1}, {&T::Reject_Count, 1}}),
                     Record("M.LOG", "MBL512", "92", "06", {{&T::Orig_Count, 1}})}));
}

// A format stays settled to the end of its file, so later lines of the other format are cut at the
// wrong places. In A.LOG the month of "T9105..." is read as "T9"; in B.LOG "0612 1234" gives the
// year 61, hence 1961, and the month "2 ".
TEST_F(LogScan, AutoSettlesEveryFileByItsFirstCountedLine) {
  StartAutoRun("92");
  // Read as MBL512 to its end, though its second line starts with a letter.
  ScanFile("A.LOG", "\r\n \r\n0512 1234 MS B\r\nT9105121234SB\r\n");
  ScanFile("B.LOG", "T9106121234SB\r\n0612 1234 MS B\r\n");
  ScanFile("C.LOG", "0712 1234 MS P\r\n");  // the operator's year again, not 1991
  // The literal is split after \x1a because a hex escape would otherwise swallow the digits 0812.
  // The end mark stands before that line, so no line settles the format.
  ScanFile("D.LOG",
           "\r\n \x1a"
           "0812 1234 MS P\r\n");
  EXPECT_EQ(ReportRecords(),
            (Records{Record("A.LOG", "MBL512", "92", "05", {{&T::In_Bulletins, 1}}),
                     Record("A.LOG", "MBL512", "92", "T9"),
                     Record("B.LOG", "MBL313", "1991", "06", {{&T::In_Bulletins, 1}}),
                     Record("B.LOG", "MBL313", "1961", "2 "),
                     Record("C.LOG", "MBL512", "92", "07", {{&T::In_Personals, 1}}),
                     // No line settled it: the type stays AUTO and the date carries over.
                     Record("D.LOG", "AUTO", "92", "07")}));
}

TEST_F(LogScan, AUnixLogCountsExactlyLikeItsPcTwin) {
  // Twenty codes against seven types have no common factor, so 140 lines in a row pair every code
  // with every type.
  const char* codes[] = {"FA", "FB", "FP", "FT", "F ", "F\t", "FX", "ZA", "ZP", "ZS",
                         "RM", "RT", "R ", "RH", "S?", "SB",  "SP", "ST", "SX", "QQ"};
  const char types[] = {'M', 'M', 'M', 'C', 'F', 'X', 'T'};
  std::vector<std::string> lines;
  std::uint64_t unknown = 0;  // message lines with a code their block does not list
  for (int i = 0; i < 3000; ++i) {
    std::string_view code = codes[i % 20];
    // Only M lines with FX or SX are expected to raise the notice; the other codes, QQ and RH
    // among them, must not, nor may lines of the other types.
    if (types[i % 7] == 'M' && (code == "FX" || code == "SX")) ++unknown;
    char yearMonth[5];
    // Each month takes 250 lines in a row, so 3000 lines fill months 01 to 12 once. The buffer
    // holds exactly four characters and the terminator.
    std::snprintf(yearMonth, sizeof yearMonth, "91%02d", 1 + (i / 250) % 12);
    lines.push_back(Line(types[i % 7], yearMonth, codes[i % 20]));
    if (i % 100 == 0) lines.emplace_back("");
    if (i % 333 == 0) lines.emplace_back(" ");
  }
  auto join = [&](const char* end) {
    std::string log;
    for (const std::string& line : lines) log += line + end;
    return log;
  };
  const std::pair<const char*, const char*> variants[] = {
      {"PC.VXR", "\r\n"}, {"UNIX.VXR", "\n"}, {"CR.VXR", "\r"}};
  for (auto [report, end] : variants) {
    // Each line end gets a report of its own, while the log name stays the same because it is part
    // of every record.
    RunSettings.ReportFileName = report;
    std::uint64_t before = UnknownCodeNotices;
    ScanFile("TWIN.LOG", join(end));
    EXPECT_EQ(UnknownCodeNotices - before, unknown) << report;
  }
  Records pc = ReportRecords("PC.VXR");
  EXPECT_EQ(pc.size(), 12u);
  EXPECT_EQ(ReportRecords("UNIX.VXR"), pc);
  EXPECT_EQ(ReportRecords("CR.VXR"), pc);
}

TEST_F(LogScan, TheEndMarkEndsTheLog) {
  ScanFile("E.LOG", Line('M', "9105", "FA") + "\r\n\x1a" + Line('M', "9106", "FA") + "\r\n");
  EXPECT_EQ(ReportRecords(),
            (Records{Record("E.LOG", "W0RLI", "1991", "05", {{&T::FWD_Bulletins, 1}})}));
}

// The date set here is what the first log, which has only an end mark, is reported under. The
// second log holds a line of over ten million bytes, a line of control and high bytes, and 300
// NULs, whose year and month come out as NUL characters. The s suffix keeps the literals from
// ending at their first NUL.
TEST_F(LogScan, AnyByteSequenceIsALog) {
  Tally.Year = "1990";
  Tally.Month = "11";
  ScanFile("CTRLZ.LOG", "\x1a");
  std::string huge = Line('M', "9105", "FA") + std::string(10 * 1024 * 1024, 'x') + "\r\n";
  std::string noise = "M9105121234SB\x1b[2J\x07\xff\x80\0\x01\n"s;
  std::string nuls(300, '\0');
  ScanFile("BAD.LOG", huge + noise + nuls + "\r\n");
  EXPECT_EQ(ReportRecords(), (Records{Record("CTRLZ.LOG", "W0RLI", "1990", "11"),
                                      Record("BAD.LOG", "W0RLI", "1991", "05",
                                             {{&T::FWD_Bulletins, 1}, {&T::In_Bulletins, 1}}),
                                      Record("BAD.LOG", "W0RLI", "19\0\0"s, "\0\0"s)}));
  // The last line had 300 bytes, so a length of 255 shows where a line is cut.
  EXPECT_EQ(LogLine.Length, 255);
}

TEST_F(LogScan, UnknownCodesRaiseTheNoticeOncePerLine) {
  // The counter runs on across tests, so only its growth is compared.
  std::uint64_t before = UnknownCodeNotices;
  ScanFile("N.LOG", Line('M', "9105", "FX") + "\r\n" + Line('M', "9105", "FA") + "\r\n" +
                        Line('M', "9105", "RH") + "\r\n" + Line('M', "9105", "SX") + "\r\n");
  EXPECT_EQ(UnknownCodeNotices - before, 2u);
  EXPECT_EQ(ReportRecords(),
            (Records{Record("N.LOG", "W0RLI", "1991", "05",
                            {{&T::Out_Others, 1}, {&T::FWD_Bulletins, 1}, {&T::In_Others, 1}})}));
}

// A scan of one line takes one key, and a pause takes the key that ends it too; the leftover count
// shows how many were used. An extended key is a NUL and a second byte: if only the NUL were
// dropped, the space after it would still be queued, or taken as a pause.
TEST_F(LogScan, KeysTheScanReads) {
  struct Case {
    const char* Note;
    std::string Keys;
    std::size_t LeftOver;  // keys still queued after a scan of one line
  };
  const Case cases[] = {
      {"another key is read and discarded", "ab", 1},
      {"the space bar pauses until the next key, which is read too", " kz", 1},
      {"a space resumes a paused display as well", "  z", 1},
      {"an extended key is discarded whole", "\0 z"s, 1},
  };
  for (const Case& c : cases) {
    // The key left over from the case before would otherwise be read first.
    TestHost.Keys.clear();
    TestHostQueueKeys(c.Keys);
    ScanFile("K.LOG", Line('M', "9105", "FA") + "\r\n");
    EXPECT_EQ(TestHost.Keys.size(), c.LeftOver) << c.Note;
  }
}

TEST_F(LogScan, AFailedReadEndsTheRunWithTheOsErrorNumber) {
  mkdir("LOGDIR", 0777);
  RunSettings.LogFileName = "LOGDIR";
  OpenTextFile(LogFile, "LOGDIR");  // a directory opens, but cannot be read
  ASSERT_EQ(LogFile.Result, 0);
  // The scan ends the process, so it runs in the child that EXPECT_EXIT starts; the file is still
  // open here in the parent and is closed below.
  EXPECT_EXIT(ScanLogFile(), ::testing::ExitedWithCode(EISDIR), "LOGDIR");
  CloseTextFile(LogFile);
}

// FBB lines: month, day, time and channel as twelve digits, then the event.
std::string FbbLine(const char* monthDay, const char* channelAndText) {
  // Unlike Line, this adds the line end itself. The channel is the first two digits of the second
  // argument.
  return std::string(monthDay) + "120000" + channelAndText + "\r\n";
}

std::string ExampleLog(const char* name) {
  // The tests run in a temporary directory, so the example is found by the full path of the source
  // tree.
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name);
}

TEST_F(LogScan, TheSampleLogOfFbbsDocumentation) {
  RunSettings.BbsType = LogType::Fbb;
  // The name FBBLOG.18 carries no year, so the 1995 in the record comes from here.
  RunSettings.TypedYear = "1995";
  ScanFile("FBBLOG.18", ExampleLog("FBBLOG.18"));
  // Two of its sixteen MF and M> lines follow an MN on their channel 16 and
  // never went: fourteen forwarded.
  EXPECT_EQ(ReportRecords(), (Records{Record("FBBLOG.18", "FBB", "1995", "04",
                                             {{&T::In_Bulletins, 9},
                                              {&T::In_Personals, 1},
                                              {&T::Out_Others, 1},
                                              {&T::FWD_Others, 14},
                                              {&T::Reject_Count, 3}})}));
}

// The year of an FBB log's lines: the name's, else the typed year; either
// moves on only at the turn of the year, where the month drops by more than
// six against the FBB line before it. A line that is no FBB line dates
// nothing: it neither closes a month nor opens one.
TEST_F(LogScan, TheYearOfFbbLogs) {
  struct Case {
    const char* Note;
    const char* Name;
    const char* TypedYear;
    std::vector<std::string> Lines;  // an FBB line by its month and day, or a whole line
    Records Expected;
  };
  const auto counts = [](const char* name, const char* year, const char* month,
                         std::initializer_list<std::pair<TallyCount T::*, TallyCount>> counted) {
    return Record(name, "FBB", year, month, counted);
  };
  const std::string in = "05MW 1B F:F6FBB T:ALL@WW [1] S:x", read = "05MR 2";
  const Case cases[] = {
      {"a week's file ending with a line of the first instant of January",
       "fbblog26.52",
       "1995",
       {"1231" + in, "1231" + read,
        "0101000000"
        "02MR 104"},
       {counts("fbblog26.52", "2026", "12", {{&T::In_Bulletins, 1}, {&T::Out_Others, 1}}),
        counts("fbblog26.52", "2027", "01", {{&T::Out_Others, 1}})}},
      {"January, then December of one year in one week-52 file: the month rises",
       "fbblog26.52",
       "",
       {"0101" + in, "1227" + read, "1228" + read},
       {counts("fbblog26.52", "2026", "01", {{&T::In_Bulletins, 1}}),
        counts("fbblog26.52", "2026", "12", {{&T::Out_Others, 2}})}},
      {"a name's year of 80 and above is of the 1900s, in any case, and turns",
       "FbbLog95.52",
       "",
       {"1231" + in, "0101" + read},
       {counts("FbbLog95.52", "1995", "12", {{&T::In_Bulletins, 1}}),
        counts("FbbLog95.52", "1996", "01", {{&T::Out_Others, 1}})}},
      {"a rotated week's name keeps its year",
       "fbblog26.52.1",
       "2020",
       {"1231" + in, "0101" + read},
       {counts("fbblog26.52.1", "2026", "12", {{&T::In_Bulletins, 1}}),
        counts("fbblog26.52.1", "2027", "01", {{&T::Out_Others, 1}})}},
      {"a typed year turns, and stays at the months that rise again",
       "FBBLOG.01",
       "2025",
       {"1231" + in, "0101" + in, "0102" + read, "1201" + read},
       {counts("FBBLOG.01", "2025", "12", {{&T::In_Bulletins, 1}}),
        counts("FBBLOG.01", "2026", "01", {{&T::In_Bulletins, 1}, {&T::Out_Others, 1}}),
        counts("FBBLOG.01", "2026", "12", {{&T::Out_Others, 1}})}},
      {"and so does a year of 1999",
       "FBBLOG.01",
       "1999",
       {"1231" + in, "0101" + read},
       {counts("FBBLOG.01", "1999", "12", {{&T::In_Bulletins, 1}}),
        counts("FBBLOG.01", "2000", "01", {{&T::Out_Others, 1}})}},
      {"a typed year of two digits stays as typed",
       "FBBLOG.01",
       "25",
       {"1231" + in, "0101" + read},
       {counts("FBBLOG.01", "25", "12", {{&T::In_Bulletins, 1}}),
        counts("FBBLOG.01", "25", "01", {{&T::Out_Others, 1}})}},
      {"a late line is no turn of the year",
       "FBBLOG.01",
       "2025",
       {"0630" + in, "0531" + read, "0601" + read},
       {counts("FBBLOG.01", "2025", "06", {{&T::In_Bulletins, 1}}),
        counts("FBBLOG.01", "2025", "05", {{&T::Out_Others, 1}}),
        counts("FBBLOG.01", "2025", "06", {{&T::Out_Others, 1}})}},
      {"a drop of six months is none either; of seven, across a gap, it is",
       "FBBLOG.01",
       "2025",
       {"0731" + in, "0101" + read, "0815" + read, "0101" + in, "1130" + read, "0228" + read},
       {counts("FBBLOG.01", "2025", "07", {{&T::In_Bulletins, 1}}),
        counts("FBBLOG.01", "2025", "01", {{&T::Out_Others, 1}}),
        counts("FBBLOG.01", "2025", "08", {{&T::Out_Others, 1}}),
        counts("FBBLOG.01", "2026", "01", {{&T::In_Bulletins, 1}}),
        counts("FBBLOG.01", "2026", "11", {{&T::Out_Others, 1}}),
        counts("FBBLOG.01", "2027", "02", {{&T::Out_Others, 1}})}},
      {"a damaged line inside December neither closes it nor opens January",
       "FBBLOG.01",
       "2025",
       {"1230" + in, "01junk",
        "0101120000xx"
        "MR 3",
        "1330120000"
        "05MR 3",
        "0030120000"
        "05MR 3",
        "01011200"
        "05MR 3",
        "0101120000"
        "05mR 3",
        "1231" + read},
       {counts("FBBLOG.01", "2025", "12", {{&T::In_Bulletins, 1}, {&T::Out_Others, 1}})}},
      {"nor a damaged line between December and January moves the year twice",
       "fbblog26.52",
       "",
       {"1231" + in, "01junk", "12junk", "0101" + read, "12junk", "0102" + read},
       {counts("fbblog26.52", "2026", "12", {{&T::In_Bulletins, 1}}),
        counts("fbblog26.52", "2027", "01", {{&T::Out_Others, 2}})}},
      {"damaged lines before the first FBB line open no month",
       "FBBLOG.01",
       "2025",
       {"xx", "0101junk", "1201" + in},
       {counts("FBBLOG.01", "2025", "12", {{&T::In_Bulletins, 1}})}},
  };
  RunSettings.BbsType = LogType::Fbb;
  for (const Case& c : cases) {
    unlink("N0CALL.VXR");
    RunSettings.TypedYear = c.TypedYear;
    std::string log;
    for (const std::string& line : c.Lines)
      log += line.size() >= 6 && line.compare(4, 2, "05") == 0
                 ? FbbLine(line.substr(0, 4).c_str(), line.substr(4).c_str())
                 : line + "\r\n";
    ScanFile(c.Name, log);
    EXPECT_EQ(ReportRecords(), c.Expected) << c.Note;
  }
}

// The first log ends in 2026 with a refusal on channel 16. The second must start at 2025 again,
// and its MF line on the same channel must count as forwarded, which shows that the refusal was
// forgotten between files.
TEST_F(LogScan, EachFbbLogStartsFromTheTypedYearWithNoRefusals) {
  RunSettings.BbsType = LogType::Fbb;
  RunSettings.TypedYear = "2025";
  ScanFile("FBBLOG.52", FbbLine("1231", "16MN B:1_F6FBB V:F1ABC") + FbbLine("0101", "05XB"));
  ScanFile("FBBLOG.01", FbbLine("0101", "16MF 7 V:F1ABC [12]"));
  // An empty log is dated as its lines would have been.
  ScanFile("fbblog26.02", "");
  EXPECT_EQ(ReportRecords(),
            (Records{Record("FBBLOG.52", "FBB", "2025", "12", {{&T::Reject_Count, 1}}),
                     Record("FBBLOG.52", "FBB", "2026", "01"),
                     Record("FBBLOG.01", "FBB", "2025", "01", {{&T::FWD_Others, 1}}),
                     Record("fbblog26.02", "FBB", "2026", "01")}));
}

TEST_F(LogScan, AutoTellsFbbFromTheMblFormatsByTheFirstLine) {
  StartAutoRun("2025");
  ScanFile("FBBLOG.52", FbbLine("1231", "05MW 1B F:F6FBB T:ALL@WW [1] S:x") +
                            FbbLine("0101", "05MW 2B F:F6FBB T:ALL@WW [1] S:x"));
  ScanFile("fbblog26.01", FbbLine("0101", "05MR 2"));
  // MBL512 after an FBB log that moved the year on: the typed year again.
  ScanFile("A.LOG", "0512 1234 MS B\r\n");
  // Lines that are not FBB's shape stay what they were.
  ScanFile("B.LOG", "043004460500si *** small event letter\r\n");
  // Eleven digits and a blank where the twelfth should be: not an FBB line, so it is read as
  // MBL512 with month 04 and nothing counted.
  ScanFile("C.LOG", "04300446050 SI *** a blank among the digits\r\n");
  ScanFile("D.LOG", "T9106121234SB\r\n");
  EXPECT_EQ(
      ReportRecords(),
      (Records{Record("FBBLOG.52", "FBB", "2025", "12", {{&T::In_Bulletins, 1}}),
               Record("FBBLOG.52", "FBB", "2026", "01", {{&T::In_Bulletins, 1}}),
               Record("fbblog26.01", "FBB", "2026", "01", {{&T::Out_Others, 1}}),
               Record("A.LOG", "MBL512", "2025", "05", {{&T::In_Bulletins, 1}}),
               Record("B.LOG", "MBL512", "2025", "04"), Record("C.LOG", "MBL512", "2025", "04"),
               Record("D.LOG", "MBL313", "1991", "06", {{&T::In_Bulletins, 1}})}));
}

// LinBPQ's lines: stamp, flag, the call padded to 10, the text, CR LF.
std::string BpqLine(const char* stamp, char flag, std::string call, const std::string& text) {
  call.resize(BpqCallField, ' ');
  return std::string(stamp) + " " + flag + call + text + "\r\n";
}

std::string BpqFixture() {
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/bpq/log_260130_BBS.txt");
}

// The day's hand count (tests/fixtures/bpq/README), typed and in an AUTO run.
TEST_F(LogScan, TheSampleDayOfLinBpq) {
  ForgetBpqSessions();
  RunSettings.BbsType = LogType::Bpq;
  ScanFile("log_260130_BBS.txt", BpqFixture());
  ForgetBpqSessions();
  StartAutoRun("1999");
  ScanFile("log_260130_BBS.txt", BpqFixture());
  const std::string day = Record("log_260130_BBS.txt", "BPQ", "2026", "01",
                                 {{&T::In_Bulletins, 1},
                                  {&T::In_Personals, 1},
                                  {&T::Out_Bulletins, 1},
                                  {&T::Out_Personals, 1},
                                  {&T::Out_Traffic, 1},
                                  {&T::FWD_Personals, 1}});
  EXPECT_EQ(ReportRecords(), (Records{day, day}));
}

// LinBPQ opens its daily file by the UTC date of each line: a message begun
// before midnight is stored in the next day's file, here of the next month.
TEST_F(LogScan, ABpqSessionCutAtMidnightCountsInTheNextFile) {
  const std::string before =
      BpqLine("260131 23:59:58", '<', "K1ABC", "SB ALL @ WW") +
      BpqLine("260131 23:59:58", '>', "K1ABC", "Enter Title (only):") +
      BpqLine("260131 23:59:59", '<', "K1ABC", "Midnight test") +
      BpqLine("260131 23:59:59", '>', "K1ABC", "Enter Message Text (end with /ex or ctrl/z)") +
      BpqLine("260131 23:59:59", '<', "K1ABC", "SP is in the text");
  const std::string after =
      BpqLine("260201 00:00:04", '<', "K1ABC", "/EX") +
      BpqLine("260201 00:00:04", '>', "K1ABC", "Message: 15 Bid:  15_N0BBB Size: 18") +
      BpqLine("260201 00:00:04", '>', "K1ABC", "de N0BBB>\r");
  ForgetBpqSessions();
  RunSettings.BbsType = LogType::Bpq;
  ScanFile("log_260131_BBS.txt", before);
  ScanFile("log_260201_BBS.txt", after);
  // Read alone, the next day's file cannot tie its message to a send.
  ForgetBpqSessions();
  ScanFile("log_260201_BBS.txt", after);
  EXPECT_EQ(ReportRecords(),
            (Records{Record("log_260131_BBS.txt", "BPQ", "2026", "01"),
                     Record("log_260201_BBS.txt", "BPQ", "2026", "02", {{&T::In_Bulletins, 1}}),
                     Record("log_260201_BBS.txt", "BPQ", "2026", "02", {{&T::In_Others, 1}})}));
}

// A record ends at its LF alone: bare CRs and Ctrl-Z bytes are inside it, a
// file copied with LF ends counts the same, and a long record is read whole
// where it crosses the reader's refill. A line without a stamp stays in the
// month in hand.
TEST_F(LogScan, BpqRecordsEndAtTheirLf) {
  ForgetBpqSessions();
  RunSettings.BbsType = LogType::Bpq;
  std::string log = BpqLine("260130 09:00:23", '>', "K1ABC",
                            "From: G1ABC\rTo: 75001\rType/Status: TN\rBid: 4_N0AAA\r\r") +
                    BpqLine("260130 09:00:23", '>', "K1ABC", "\r\r[End of Message #7 from G1ABC]") +
                    BpqLine("260130 09:30:04", '<', "N0AAA", "SB ALL @ WW < G2DEF $21_N0AAA") +
                    BpqLine("260130 09:30:04", '>', "N0AAA", "OK");
  // Filler up to a few bytes before the refill, then a 700-byte text line of
  // the partner that ends in Ctrl-Z: the message's end, past the 255th byte.
  const std::string filler = BpqLine("260130 09:30:05", '<', "N0AAA", std::string(60, 'x'));
  while (log.size() + filler.size() < TextFileBufferSize - 300) log += filler;
  log += BpqLine("260130 09:30:05", '<', "N0AAA", std::string(672, 'y') + "\x1a");
  log += "a line of no stamp, then one of another month\r\n";
  log += BpqLine("260230 09:30:06", '!', "K1ABC", "YAPP file t.txt received");
  ScanFile("CRLF.TXT", log);
  std::string lfOnly;
  for (char c : log)
    if (c != '\n' || lfOnly.empty() || lfOnly.back() != '\r')
      lfOnly += c;
    else
      lfOnly.back() = '\n';
  ForgetBpqSessions();
  ScanFile("LF.TXT", lfOnly);
  EXPECT_EQ(
      ReportRecords(),
      (Records{
          Record("CRLF.TXT", "BPQ", "2026", "01", {{&T::Out_Traffic, 1}, {&T::In_Bulletins, 1}}),
          Record("CRLF.TXT", "BPQ", "2026", "02", {{&T::Yapp_uploads, 1}}),
          Record("LF.TXT", "BPQ", "2026", "01", {{&T::Out_Traffic, 1}, {&T::In_Bulletins, 1}}),
          Record("LF.TXT", "BPQ", "2026", "02", {{&T::Yapp_uploads, 1}})}));
}

// A long first record with no line end after it, typed and found by AUTO:
// read whole where it runs to the end of the data.
TEST_F(LogScan, ALongBpqRecordThatEndsTheData) {
  std::string record = BpqLine("260130 09:30:06", '<', "N0AAA", "FS " + std::string(300, '-'));
  record.resize(record.size() - 2);
  ForgetBpqSessions();
  RunSettings.BbsType = LogType::Bpq;
  ScanFile("ONE.TXT", record);
  StartAutoRun("1999");
  ScanFile("ONE.TXT", record);
  const std::string counted = Record("ONE.TXT", "BPQ", "2026", "01", {{&T::Reject_Count, 300}});
  EXPECT_EQ(ReportRecords(), (Records{counted, counted}));
}

// AUTO knows a BPQ log by its first line, also when that line holds bare CRs
// (a read header cut at midnight), and the other formats as before.
TEST_F(LogScan, AutoTellsBpqFromTheOtherFormats) {
  ForgetBpqSessions();
  StartAutoRun("2025");
  ScanFile("log_260130_BBS.txt",
           BpqLine("260130 00:00:01", '>', "K1ABC",
                   "From: G1ABC\rTo: ALL\rType/Status: BN\rBid: 3_N0AAA\r\r") +
               BpqLine("260130 00:00:01", '>', "K1ABC", "\r\r[End of Message #10 from G1ABC]"));
  // A Ctrl-Z in the first line, where the PC's lines would stop.
  ScanFile("log_260131_BBS.txt",
           BpqLine("260131 00:00:01", '>', "K1ABC", "From: G1ABC\x1a\rType/Status: TN\r\r") +
               BpqLine("260131 00:00:01", '>', "K1ABC", "\r\r[End of Message #7 from G1ABC]"));
  ScanFile("A.LOG", "0512 1234 MS B\r\n");
  ScanFile("FBBLOG.52", FbbLine("1231", "05MW 1B F:F6FBB T:ALL@WW [1] S:x"));
  ScanFile("B.LOG", "T9106121234SB\r\n");
  ScanFile("C.LOG", "260130 00:00:01 #K1ABC     not a flag\r\n");
  EXPECT_EQ(ReportRecords(),
            (Records{Record("log_260130_BBS.txt", "BPQ", "2026", "01", {{&T::Out_Bulletins, 1}}),
                     Record("log_260131_BBS.txt", "BPQ", "2026", "01", {{&T::Out_Traffic, 1}}),
                     Record("A.LOG", "MBL512", "2025", "05", {{&T::In_Bulletins, 1}}),
                     Record("FBBLOG.52", "FBB", "2025", "12", {{&T::In_Bulletins, 1}}),
                     Record("B.LOG", "MBL313", "1991", "06", {{&T::In_Bulletins, 1}}),
                     Record("C.LOG", "MBL512", "2025", "26")}));
}

}  // namespace

namespace {

// The scan counts the lines that carry a date of the log's format its own
// fast way (by the date bytes where they change, FBB's shape a word at a
// time); the format's DatedLine is the reference it must agree with, line by
// line, on lines of every kind: each format's, odd ones near them, and bytes.
TEST_F(LogScan, DatedLinesCountedAsTheFormatsRuleCountsThem) {
  std::mt19937 random(33);
  const std::string near[] = {
      "M9112010802SA WB0TAX",
      "M9113010802SA WB0TAX",
      "M9100010802SA",
      "MA112010802SA",
      "M91",
      "04/01 0600C  KB0CCC",
      "13/01 0600C",
      "00/01",
      "4/01 0600C",
      "0",
      "043004483305CB FC1",
      "133004483305CB FC1",
      "04300448330 CB",
      "043004483305cB",
      "0430044833O5CB FC1",
      "043004483305C",
      "04300448330",
      "X9112010802  ",
  };
  std::string log;
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) {
    std::string line = near[random() % std::size(near)];
    if (random() % 4 == 0) {
      line.assign(random() % 30 + 1, ' ');
      for (char& c : line) {
        c = static_cast<char>(random() % 256);
        if (c == '\r' || c == '\n' || c == 26) c = '0';
      }
    } else if (random() % 3 == 0 && line.size() > 3) {
      line[random() % line.size()] = static_cast<char>('0' + random() % 10);
    }
    if (line.empty() || line == " ") continue;
    lines.push_back(line);
    log += line + "\r\n";
  }
  for (const LogFormat& format : LogFormats) {
    if (format.DatedLine == nullptr) continue;
    SCOPED_TRACE(format.Name);
    std::uint64_t dated = 0;
    for (const std::string& line : lines) dated += format.DatedLine(line) ? 1 : 0;
    RunSettings.BbsType = format.Type;
    RunSettings.TypedYear = "1995";
    std::remove("N0CALL.VXR");
    ScanFile("MIX.LOG", log);
    EXPECT_EQ(LogDating.Counted, lines.size());
    EXPECT_EQ(LogDating.Dated, dated);
    EXPECT_GT(dated, 0u);
    EXPECT_LT(dated, lines.size());
  }
}

}  // namespace

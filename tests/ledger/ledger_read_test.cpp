// The ledger's reader on a table of lines: line ends, the header, quoting,
// dates, numbers at and past their limits, and what is skipped with which
// line number. Each case is read from memory and from a real file, which
// must agree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "ledger/ledger.h"
#include "ledger/ledger_testing.h"
#include "ledger_cases.h"
#include "report/report.h"
#include "support/temp_dir.h"

namespace {

// Header, Dec91 and Jan92 must stay above ReaderCases: objects of one file are initialised in the
// order of their definitions, and the table copies these strings while it is built. They carry no
// line end, so a case can choose its own.
const std::string Header = std::string(ReportHeaderLine);
// Four counters are given and RecordLine fills the rest with zeros, which makes 23 fields. The
// line therefore ends in a plain "0", which the case "last counter bad" replaces with an "x".
const std::string Dec91 = RecordLine("N0CALL", "1991", "12", {2, 2, 2, 1});
const std::string Jan92 = RecordLine("N0CALL", "1992", "01", {1});
// 2^64 - 1, the largest value a std::uint64_t holds. The case after it in the table uses the next
// number, ending in 616, which must be refused and not wrap round to 0.
const std::string Max = "18446744073709551615";

// RecordLine takes its counters as numbers and so cannot write "-1", " 1", an empty field or a
// quoted "7". Here the text goes into field 6 as it stands, and seventeen zeros follow to make up
// 23 fields, so that only field 6 can be the reason for a skip.
std::string WithCounter(const std::string& first) {
  return "\"N0CALL\",\"A.LOG\",\"W0RLI\",1991,12," + first + ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
}

// Expected is in the form of Describe, which shows how many records a month has but no counter
// values. A case such as "quoted counter" therefore proves that the record was taken, not that 7
// was read; CountersAreReadIntoTheirColumns checks values.
struct ReaderCase {
  const char* Name;
  std::string Bytes;
  std::string Expected;
};

const ReaderCase ReaderCases[] = {
    {"crlf", Header + "\r\n" + Dec91 + "\r\n" + Jan92 + "\r\n", "N0CALL 1991-12x1 1992-01x1"},
    {"lf only", Dec91 + "\n" + Jan92 + "\n", "N0CALL 1991-12x1 1992-01x1"},
    {"cr only", Dec91 + "\r" + Jan92 + "\r", "N0CALL 1991-12x1 1992-01x1"},
    {"no final line end", Dec91 + "\r\n" + Jan92, "N0CALL 1991-12x1 1992-01x1"},
    {"empty ledger", "", ""},
    {"header only", Header + "\r\n", ""},
    {"byte order mark", "\xEF\xBB\xBF" + Header + "\r\n" + Dec91 + "\r\n", "N0CALL 1991-12x1"},
    {"byte order mark before a record", "\xEF\xBB\xBF" + Dec91 + "\r\n", "N0CALL 1991-12x1"},
    {"byte order mark before a later header, as joined ledgers have it",
     Dec91 + "\r\n\xEF\xBB\xBF" + Header + "\r\n" + Jan92 + "\r\n", "N0CALL 1991-12x1 1992-01x1"},
    {"byte order mark before a later record", Dec91 + "\r\n\xEF\xBB\xBF" + Jan92 + "\r\n",
     "N0CALL 1991-12x1 1992-01x1"},
    {"header in the middle", Header + "\r\n" + Dec91 + "\r\n" + Header + "\r\n" + Jan92 + "\r\n",
     "N0CALL 1991-12x1 1992-01x1"},
    {"header with a space less is no header", Header.substr(0, 22) + Header.substr(23) + "\r\n",
     "; skip 1:quote inside unquoted field 5"},
    {"blank lines", "\r\n   \r\n\t \t\r\n" + Dec91 + "\r\n\r\n", "N0CALL 1991-12x1"},
    {"two byte order marks: the second is text", "\xEF\xBB\xBF\xEF\xBB\xBF" + Dec91 + "\r\n",
     "; skip 1:quote inside unquoted field 1"},
    {"end mark with debris", Dec91 + "\r\n\x1A" + "debris,,,", "N0CALL 1991-12x1"},
    {"end mark only", "\x1A", ""},
    {"end mark after a lone cr", Dec91 + "\r\x1A\x1A", "N0CALL 1991-12x1"},
    {"ctrl-z with a line end after it is a byte of its line",
     Dec91 + "\r\n\x1A" + "debris,,,\r\n" + Jan92 + "\r\n",
     "N0CALL 1991-12x1 1992-01x1; skip 2:4 fields, 23 expected"},
    {"ctrl-z inside a call keeps the records after it",
     RecordLine("AB\x1A"
                "CD",
                "1991", "12") +
         "\r\n" + Jan92 + "\r\n" + Dec91,
     "AB\x1A"
     "CD 1991-12x1 | N0CALL 1991-12x1 1992-01x1"},
    {"ctrl-z before a lone cr", RecordLine("AB\x1A", "1991", "12") + "\r" + Jan92,
     "AB\x1A 1991-12x1 | N0CALL 1992-01x1"},
    {"end mark far into a long last line", std::string(10, 'x') + "\x1A" + std::string(5000, 'y'),
     "; skip 1:1 field, 23 expected"},
    {"end mark after a last line past the limit",
     std::string(LedgerLineLimit + 1, 'x') + "\x1A" + "debris",
     "; skip 1:longer than " + std::to_string(LedgerLineLimit) + " bytes"},
    {"ctrl-z inside a line", Dec91 + "\r\n" + Jan92.substr(0, 30) + "\x1A" + Jan92.substr(30),
     "N0CALL 1991-12x1; skip 2:4 fields, 23 expected"},
    {"quoted call with comma and quote",
     RecordLine("W1AW,\"4\"", "1991", "12") + "\r\n" + RecordLine("W1AW", "1991", "12") + "\r\n",
     "W1AW,\"4\" 1991-12x1 | W1AW 1991-12x1"},
    {"unquoted texts", "N0CALL,A.LOG,W0RLI,1991,12,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n",
     "N0CALL 1991-12x1"},
    {"quoted counter", WithCounter("\"7\""), "N0CALL 1991-12x1"},
    {"empty call", RecordLine("", "1991", "12"), " 1991-12x1"},
    {"too few fields", Dec91.substr(0, Dec91.rfind(',')) + "\r\n" + Dec91 + "\r\n",
     "N0CALL 1991-12x1; skip 1:22 fields, 23 expected"},
    {"too many fields", Dec91 + ",0\r\n", "; skip 1:24 fields, 23 expected"},
    {"trailing comma", Dec91 + ",\r\n", "; skip 1:24 fields, 23 expected"},
    {"one field", "hello\r\n", "; skip 1:1 field, 23 expected"},
    {"minus sign", WithCounter("-1"), "; skip 1:field 6 (In_Bulletins) is not a whole number"},
    {"plus sign", WithCounter("+1"), "; skip 1:field 6 (In_Bulletins) is not a whole number"},
    {"space in a number", WithCounter(" 1"),
     "; skip 1:field 6 (In_Bulletins) is not a whole number"},
    {"empty counter", WithCounter(""), "; skip 1:field 6 (In_Bulletins) is not a whole number"},
    {"counter 2^64 - 1", WithCounter(Max), "N0CALL 1991-12x1"},
    {"counter 2^64", WithCounter("18446744073709551616"),
     "; skip 1:field 6 (In_Bulletins) is 2^64 or more"},
    {"counter of twenty nines", WithCounter("99999999999999999999"),
     "; skip 1:field 6 (In_Bulletins) is 2^64 or more"},
    {"leading zeros", WithCounter("000000000000000000000000007"), "N0CALL 1991-12x1"},
    {"last counter bad", Dec91.substr(0, Dec91.size() - 1) + "x\r\n",
     "; skip 1:field 23 (Orig_Count) is not a whole number"},
    {"unclosed quote", "\"N0CALL,\"A.LOG\"\r\n",
     "; skip 1:text after the closing quote of field 1"},
    {"unclosed last quote", Dec91 + ",\"abc\r\n", "; skip 1:unclosed quote in field 24"},
    {"text after a closing quote", "\"N0\"CALL" + Dec91.substr(8) + "\r\n",
     "; skip 1:text after the closing quote of field 1"},
    {"quote in an unquoted field", "N0\"CALL" + Dec91.substr(8) + "\r\n",
     "; skip 1:quote inside unquoted field 1"},
    {"two-digit year", RecordLine("N0CALL", "92", "03"), "N0CALL 1992-03x1"},
    {"year 00", RecordLine("N0CALL", "00", "03"), "N0CALL 1900-03x1"},
    {"three-digit year", RecordLine("N0CALL", "992", "03"), "N0CALL undatedx1"},
    {"five-digit year", RecordLine("N0CALL", "19920", "03"), "N0CALL undatedx1"},
    {"year with a letter", RecordLine("N0CALL", "199X", "03"), "N0CALL undatedx1"},
    {"month 00", RecordLine("N0CALL", "1991", "00"), "N0CALL undatedx1"},
    {"month 13", RecordLine("N0CALL", "1991", "13"), "N0CALL undatedx1"},
    {"month of one digit, as spreadsheets save it", RecordLine("N0CALL", "1991", "5"),
     "N0CALL 1991-05x1"},
    {"month 1 and month 9",
     RecordLine("N0CALL", "1991", "1") + "\r\n" + RecordLine("N0CALL", "91", "9"),
     "N0CALL 1991-01x1 1991-09x1"},
    {"month 0 of one digit", RecordLine("N0CALL", "1991", "0"), "N0CALL undatedx1"},
    {"one-digit year", RecordLine("N0CALL", "2", "03"), "N0CALL undatedx1"},
    {"empty dates", RecordLine("N0CALL", "", ""), "N0CALL undatedx1"},
    {"quoted date", RecordLine("N0CALL", "\"1991\"", "\"12\""), "N0CALL 1991-12x1"},
    {"months in any order",
     RecordLine("N0CALL", "1992", "01") + "\r\n" + RecordLine("N0CALL", "1991", "12") + "\r\n" +
         RecordLine("N0CALL", "1991", "11") + "\r\n" + RecordLine("N0CALL", "1992", "01") + "\n",
     "N0CALL 1991-11x1 1991-12x1 1992-01x2; repeats 1"},
    {"line numbers count every line",
     Header + "\r\n\r\nbad\r\n" + Dec91 + "\rbad\n" + Header + "\r\nbad",
     "N0CALL 1991-12x1; skip 3:1 field, 23 expected; skip 5:1 field, 23 expected; "
     "skip 7:1 field, 23 expected"},
    {"line at the limit", Dec91 + std::string(LedgerLineLimit - Dec91.size(), ' '),
     "; skip 1:field 23 (Orig_Count) is not a whole number"},
    {"line past the limit",
     Dec91 + std::string(LedgerLineLimit + 1 - Dec91.size(), ' ') + "\r\n" + Jan92,
     "N0CALL 1992-01x1; skip 1:longer than " + std::to_string(LedgerLineLimit) + " bytes"},
    {"long line far past the limit", std::string(100000, 'x') + "\r\n" + Jan92,
     "N0CALL 1992-01x1; skip 1:longer than " + std::to_string(LedgerLineLimit) + " bytes"},
    {"ctrl-z in a call before several reads' worth of records",
     [] {
       std::string bytes = RecordLine(
                               "AB\x1A"
                               "CD",
                               "1991", "12") +
                           "\r\n";
       // The reader has to learn that a line end follows the Ctrl-Z and still lose none of the
       // 1500 records behind it. They are all alike, so the first counts as new and the other 1499
       // as repeats.
       for (int i = 0; i < 1500; ++i) bytes += Jan92 + "\r\n";
       return bytes;
     }(),
     "AB\x1A"
     "CD 1991-12x1 | N0CALL 1992-01x1500; repeats 1499"},
};

// Memory in one piece, memory in small chunks (every line end, byte order
// mark and Ctrl-Z falls across a chunk's end somewhere), and a real file.
TEST(LedgerReader, TableOfLinesFromMemoryAndFromAFile) {
  TempDir dir;
  for (const ReaderCase& row : ReaderCases) {
    SCOPED_TRACE(row.Name);
    LedgerSummary fromBytes;
    // The whole text in one piece gives the reference: its line count is compared below with those
    // of the chunked reads and of the file.
    SummariseLedgerBytes("N0CALL.VXR", row.Bytes, false, fromBytes);
    EXPECT_EQ(Describe(fromBytes), row.Expected);
    for (std::size_t chunk : {1, 2, 3, 5, 4097}) {
      SCOPED_TRACE("chunks of " + std::to_string(chunk));
      LedgerSummary fromChunks;
      SummariseLedgerBytes("N0CALL.VXR", row.Bytes, false, fromChunks, chunk);
      EXPECT_EQ(Describe(fromChunks), row.Expected);
      // Describe does not show the line count, so it is compared on its own. A CR LF split between
      // two chunks and taken for two line ends would add a blank line, which changes nothing else
      // in the summary.
      EXPECT_EQ(fromChunks.Lines, fromBytes.Lines);
    }

    const std::string path = dir.File("N0CALL.VXR");
    // The rows share one path, so the file must hold this row's bytes alone, also when the row
    // before it was longer.
    WriteBytes(path, row.Bytes);
    LedgerSummary fromFile;
    // The result is 0 or an errno value. A failed ASSERT leaves the whole test, so the rows after
    // it are not run, whereas a failed EXPECT lets them go on.
    ASSERT_EQ(SummariseLedger(path, false, fromFile), 0);
    EXPECT_EQ(Describe(fromFile), row.Expected);
    EXPECT_EQ(fromFile.Lines, fromBytes.Lines);
  }
}

TEST(LedgerReader, CountersAreReadIntoTheirColumns) {
  // Column i holds i * 1001, so no two columns are alike and a swapped pair shows. The line is
  // given twice to prove that records of one month are added up: the first counter must come to
  // 2002, not 1001.
  std::string line = "\"N0CALL\",\"A.LOG\",\"W0RLI\",1991,12";
  for (std::uint64_t i = 1; i <= LedgerCounterCount; ++i)
    line += "," + std::to_string(i * 1000 + i);
  LedgerSummary summary;
  SummariseLedgerBytes("N0CALL.VXR", line + "\r\n" + line + "\r\n", false, summary);
  ASSERT_EQ(summary.Calls.size(), 1u);
  const LedgerCounts& counts = summary.Calls[0].Months.at(0).Counts;
  EXPECT_EQ(counts.Records, 2u);
  for (std::size_t i = 0; i < LedgerCounterCount; ++i)
    EXPECT_EQ(counts.Counters[i], 2 * ((i + 1) * 1000 + i + 1)) << LedgerCounterNames[i];
  // The first twelve columns form three groups of four: in, out and forwarded. With both lines
  // added they give 20020, 52052 and 84084. The six columns after them belong to none of the sums,
  // so a new column put among the first twelve would shift the groups.
  EXPECT_EQ(MessagesIn(counts), 2u * (1001 + 2002 + 3003 + 4004));
  EXPECT_EQ(MessagesOut(counts), 2u * (5005 + 6006 + 7007 + 8008));
  EXPECT_EQ(MessagesForwarded(counts), 2u * (9009 + 10010 + 11011 + 12012));
  EXPECT_EQ(MessagesAll(counts),
            MessagesIn(counts) + MessagesOut(counts) + MessagesForwarded(counts));
}

TEST(LedgerReader, CounterNamesAreTheReportHeaderColumns) {
  std::string names;
  for (std::string_view name : LedgerCounterNames) names += "\"" + std::string(name) + "\"";
  std::string header(ReportHeaderLine);
  std::string squeezed;
  // The header's first five columns are no counters, so the comparison starts at "In_Bulletins".
  // Blanks and commas are dropped because only the names and their order matter; the quotes stay,
  // to keep the border between two names visible.
  for (char c : header.substr(header.find("\"In_Bulletins\"")))
    if (c != ' ' && c != ',') squeezed += c;
  EXPECT_EQ(names, squeezed);
}

// The longest record the report's writer can produce: every byte of the call,
// the log file's name, the year and the month a quote (each doubled, the
// field quoted), the longest type, every counter at its largest. The reader
// takes it whole; a line one byte longer is too long.
TEST(LedgerReader, TheLongestRecordTheWriterCanProduceIsRead) {
  InTempDir here;
  // WriteReportRecord takes no arguments: the call, log name, type and report name reach it
  // through the global RunSettings, and the date and counters through the global Tally.
  RunSettings.BbsCall = std::string(CallCapacity, '"');
  RunSettings.LogFileName = std::string(FileNameCapacity, '"');
  RunSettings.BbsType = LogType::Mbl313;
  RunSettings.ReportFileName = "LONGEST.VXR";
  // The reset has to come before the assignments to Tally below, or it would undo them.
  ResetTally();
  // Four quotes for the year and two for the month. Doubled and enclosed in quotes they take 10
  // and 6 bytes of the line.
  Tally.Year = "\"\"\"\"";
  Tally.Month = "\"\"";
  // The loop goes through the table of member pointers, so a counter added to TallyCounters is
  // filled here without a change to the test.
  for (const TallyCounter& counter : TallyCounters) Tally.*counter.Member = ~TallyCount{0};
  ASSERT_EQ(WriteReportRecord(), 0);
  const std::string bytes = ReadBytes("LONGEST.VXR");
  const std::size_t start = ReportHeaderLine.size() + 2;
  // The record starts after the header and its CR LF, and has a CR LF of its own. The sizes agree
  // only if LedgerLineLimit is the exact length of the longest record without its line end, so a
  // wider field in the writer has to raise the limit as well.
  ASSERT_EQ(bytes.size(), start + LedgerLineLimit + 2);
  EXPECT_EQ(bytes.find("\r\n", start), start + LedgerLineLimit);

  // Read whole and every field parsed: only its sums keep it out (twelve
  // message counters at their largest cannot add up in 64 bits).
  LedgerSummary summary;
  ASSERT_EQ(SummariseLedger("LONGEST.VXR", false, summary), 0);
  EXPECT_EQ(Describe(summary), "; skip 2:its counters would carry a sum past 2^64 - 1");

  // One blank before the record makes the line LedgerLineLimit + 1 bytes long. It would also put a
  // quote inside an unquoted field, but the length is reported, so that check comes first.
  const std::string longer = bytes.substr(0, start) + " " + bytes.substr(start);
  // The summary still holds the skip of the read before. As one skip alone is expected, a read has
  // to start its summary afresh.
  SummariseLedgerBytes("LONGEST.VXR", longer, false, summary);
  EXPECT_EQ(Describe(summary),
            "; skip 2:longer than " + std::to_string(LedgerLineLimit) + " bytes");
}

TEST(LedgerReader, FileErrorsAreReturned) {
  TempDir dir;
  LedgerSummary summary;
  EXPECT_EQ(SummariseLedger(dir.File("MISSING.VXR"), false, summary), ENOENT);
  // On Linux a folder can be opened for reading, and it is the read that fails with EISDIR.
  // Success in opening is therefore not enough to report success.
  EXPECT_EQ(SummariseLedger(dir.Path, false, summary), EISDIR);
  // File names on the usual Linux file systems end at 255 bytes, so this one is a single byte too
  // long.
  EXPECT_EQ(SummariseLedger(dir.File(std::string(256, 'x')), false, summary), ENAMETOOLONG);
}

// The file is opened by its whole name however long; only the name the
// summary shows is cut, and never inside a character.
TEST(LedgerReader, ALedgerPathPastTheShownNameIsRead) {
  TempDir dir;
  // A folder that puts byte 255 of the path in the second half of an Ä.
  std::string path = dir.Path + "/" + std::string((dir.Path.size() % 2) ? 199 : 200, 'a');
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  path += "/";
  // Checks the choice of 199 or 200 letters above, which makes the length so far even. With a
  // folder path of 20 bytes it is 20 + 1 + 200 + 1 = 222, and the 33 bytes left up to 255 hold 16
  // characters of two bytes and half of another.
  ASSERT_EQ((255 - path.size()) % 2, 1u);
  // 120 characters of two bytes and the ending make a name of 244 bytes. That is short enough for
  // one file name, while the path as a whole goes well past 255.
  for (int i = 0; i < 120; ++i) path += "\xC3\x84";
  path += ".VXR";
  WriteBytes(path, Dec91 + "\r\n");
  LedgerSummary summary;
  ASSERT_EQ(SummariseLedger(path, false, summary), 0);
  EXPECT_EQ(Describe(summary), "N0CALL 1991-12x1");
  const std::string_view shown = summary.Name.View();
  // A cut at 255 would keep the first half of a character, so the name ends one byte earlier. It
  // must also be the plain beginning of the path, with no mark for the cut.
  EXPECT_EQ(shown.size(), 254u);
  EXPECT_EQ(path.substr(0, shown.size()), shown);
}

TEST(LedgerReader, TextsAreUtf8OrReadAsCp437) {
  struct Case {
    std::string Call, Expected;
  } cases[] = {
      {"N0CALL", "N0CALL"},
      {"\xC3\x84RGER", "\xC3\x84RGER"},                  // valid UTF-8 stands
      {"\x8ERGER", "\xC3\x84RGER"},                      // CP437 8E is A with diaeresis
      {"\xC3\x84\x8E", "\xE2\x94\x9C\xC3\xA4\xC3\x84"},  // one bad byte: the whole text is CP437
      {"\xC0\x80", "\xE2\x94\x94\xC3\x87"},              // an overlong NUL is no UTF-8
      {"\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},      // nor is a surrogate
      {std::string(100, '\xB0'), ""},                    // cut whole: 26 shade glyphs of 3 bytes
      // The cut ends at the first glyph that does not fit: no later, shorter
      // one takes its place (78 A, a line of 3 bytes, B is no call of 79).
      {std::string(78, 'A') + "\xC4"
                              "B",
       std::string(78, 'A')},
      {std::string(77, 'A') + "\xC4"
                              "B",
       std::string(77, 'A') + "\xE2\x94\x80"},
      {std::string(79, 'A') + "\xC4", std::string(79, 'A')},
  };
  std::string shades;
  for (int i = 0; i < 26; ++i) shades += "\xE2\x96\x91";
  // Filled in here because the text is built by a loop; the index is the row's place in the table,
  // so a row put in before it has to change the 6. The call has room for 80 bytes: 26 glyphs take
  // 78, and a 27th would need 81.
  cases[6].Expected = shades;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Call);
    LedgerSummary summary;
    SummariseLedgerBytes("X.VXR", RecordLine(row.Call, "1991", "12"), false, summary);
    ASSERT_EQ(summary.Calls.size(), 1u);
    EXPECT_EQ(summary.Calls[0].Call.View(), row.Expected);
  }
}

TEST(LedgerReader, SkippedLinesBeyondTheKeptOnesAreCounted) {
  std::string bytes;
  // 500 bad lines more than a summary keeps. Skipped must stop growing at LedgerSkipsKept while
  // SkippedTotal goes on counting.
  for (std::size_t i = 0; i < LedgerSkipsKept + 500; ++i) bytes += "bad\r\n";
  bytes += Dec91;
  LedgerSummary summary;
  SummariseLedgerBytes("X.VXR", bytes, false, summary);
  EXPECT_EQ(summary.SkippedTotal, LedgerSkipsKept + 500);
  ASSERT_EQ(summary.Skipped.size(), LedgerSkipsKept);
  // The last kept entry has the line number LedgerSkipsKept, so the first bad lines are the ones
  // kept and later ones do not push them out.
  EXPECT_EQ(summary.Skipped.back().Line, LedgerSkipsKept);
  // A full skip list must not end the reading: the good record after all the bad lines is still
  // counted. It has no line end, yet it is the one line beyond LedgerSkipsKept + 500 in the count
  // below.
  EXPECT_EQ(summary.Total.Records, 1u);
  EXPECT_EQ(summary.Lines, LedgerSkipsKept + 501);
}

}  // namespace

// The outputs made from a summary, in process: the bulletin's width and its
// ASCII on a hostile ledger, the count and change texts, CSV quoting.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "history/history.h"
#include "ledger/ledger.h"

namespace {

std::string Record(const std::string& call, const std::string& year, const std::string& month,
                   const std::string& counter) {
  std::string line = call + ",\"LOG\",\"W0RLI\"," + year + "," + month;
  for (std::size_t i = 0; i < LedgerCounterCount; ++i) line += "," + counter;
  return line + "\r\n";
}

TEST(HistoryText, CountsFitTheirWidth) {
  struct Case {
    std::uint64_t Count;
    std::size_t Width;
    const char* Expected;
  } cases[] = {
      {0, 6, "0"},
      {999999, 6, "999999"},
      {1000000, 6, "1000k"},
      {999999999, 6, "999M"},
      {18446744073709551615ull, 20, "18446744073709551615"},
      {18446744073709551615ull, 8, "18446P"},
      {18446744073709551615ull, 5, "18E"},
  };
  for (const Case& row : cases) EXPECT_EQ(FitCount(row.Count, row.Width).View(), row.Expected);
}

TEST(HistoryText, ChangeAgainstTheYearBefore) {
  struct Case {
    std::uint64_t Current, Previous;
    const char* Expected;
  } cases[] = {
      {112, 100, "+12%"},
      {97, 100, "-3%"},
      {100, 100, "0%"},
      {0, 100, "-100%"},
      {5, 0, "new"},
      {0, 0, "0%"},
      {1000000, 1, ">9999%"},
      {18446744073709551615ull, 18446744073709551614ull, "0%"},
      {1, 18446744073709551615ull, "-99%"},
  };
  for (const Case& row : cases)
    EXPECT_EQ(ChangeText(row.Current, row.Previous).View(), row.Expected)
        << row.Current << " against " << row.Previous;
}

TEST(HistoryBulletin, StaysAsciiWithinItsWidthWhateverTheLedgerHolds) {
  const std::string huge = "18446744073709551615";
  std::string ledger = Record("\"" + std::string(200, 'W') + "\"", "1991", "12", "1") +
                       Record("\"\xC3\x84RGER\x1B[2J\"", "1992", "01", "7") +
                       Record("\"\xC3\x84RGER\x1B[2J\"", "1993", "02", huge.substr(0, 18)) +
                       Record("\"\x8E\"", "", "", "3") + "bad line\r\n";
  LedgerSummary summary;
  SummariseLedgerBytes(std::string(300, 'N') + "\xC3\xA9.VXR", ledger, false, summary);
  std::string bulletin;
  AppendHistoryBulletin(summary, bulletin);

  std::istringstream lines(bulletin);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_LE(line.size(), BulletinWidth) << line;
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c) << " in " << line;
  }
  EXPECT_GT(count, 20);
  EXPECT_NE(bulletin.find("?RGER?[2J 1992"), std::string::npos) << bulletin;
  EXPECT_NE(bulletin.find("? undated: 1 record;"), std::string::npos) << bulletin;
  EXPECT_NE(bulletin.find("skipped lines 1."), std::string::npos) << bulletin;
}

TEST(HistoryBulletin, MonthRowsTotalsAndChange) {
  std::string ledger = Record("N0CALL", "1991", "03", "1") + Record("N0CALL", "1992", "03", "2") +
                       Record("N0CALL", "1992", "11", "3") + Record("N0CALL", "1992", "03", "2");
  LedgerSummary summary;
  SummariseLedgerBytes("N0CALL.VXR", ledger, true, summary);
  std::string bulletin;
  AppendHistoryBulletin(summary, bulletin);
  // Each message measure is four counters; a repeat counted once.
  EXPECT_NE(bulletin.find("N0CALL 1992\n"), std::string::npos);
  EXPECT_NE(bulletin.find("Mar          8        8        8      2      2      2      2       2"
                          "       2\n"
                          "Nov         12       12       12      3      3      3      3       3"
                          "       3\n"
                          "Total       20       20       20      5      5      5      5       5"
                          "       5\n"
                          "Chg      +400%    +400%    +400%  +400%  +400%  +400%  +400%   +400%"
                          "   +400%\n"),
            std::string::npos)
      << bulletin;
  EXPECT_NE(bulletin.find("repeats 1 (summed once)"), std::string::npos) << bulletin;
}

TEST(HistoryCsv, QuotesWhatNeedsItAndShowsNoControlBytes) {
  std::string ledger =
      Record("\"A,B\"", "1991", "12", "1") + Record("\"say \"\"hi\"\"\"", "", "", "2") +
      Record("\"\x1B[31m\"", "91", "01", "3") + Record("\" lead\"", "1991", "12", "4");
  LedgerSummary summary;
  SummariseLedgerBytes("X.VXR", ledger, false, summary);
  std::string csv;
  AppendHistoryCsv(summary, csv);
  const std::string ones = ",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
  const std::string twos = ",2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2";
  const std::string threes = ",3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3";
  const std::string fours = ",4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4";
  EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
            "\"A,B\",1991,12,1" + ones + "\r\n" + "\"say \"\"hi\"\"\",,,1" + twos + "\r\n" +
                "?[31m,1991,1,1" + threes + "\r\n" + "\" lead\",1991,12,1" + fours + "\r\n");
}

}  // namespace

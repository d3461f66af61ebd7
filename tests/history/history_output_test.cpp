// The outputs made from a summary, in process: the bulletin's width and its
// ASCII on a hostile ledger, the count and change texts, CSV quoting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "history/history.h"
#include "history/history_testing.h"
#include "ledger/ledger.h"
#include "ledger/ledger_testing.h"

namespace {

// Builds ledgers as strings, has SummariseLedgerBytes turn them into a LedgerSummary, and checks
// what the JSON, bulletin and CSV writers append to an empty string. No process or file is
// involved. The JSON is compared with a second, simpler construction of the same object, the other
// outputs with literal text. Record gives all 18 counters one value, so a sum can be checked by
// hand, and writes the call without quotes of its own, so a caller supplies them where needed. The
// ledgers have no header line.
std::string Record(const std::string& call, const std::string& year, const std::string& month,
                   const std::string& counter) {
  std::string line = call + ",\"LOG\",\"W0RLI\"," + year + "," + month;
  for (std::size_t i = 0; i < LedgerCounterCount; ++i) line += "," + counter;
  return line + "\r\n";
}

// The whole JSON object built as one tree and dumped, as the output was made
// before it was written one call at a time.
std::string JsonOfWholeTree(const LedgerSummary& summary) {
  using nlohmann::ordered_json;
  // ordered_json keeps keys in the order of insertion, here that of LedgerCounterNames. A plain
  // json object would sort them and the bytes would no longer match.
  auto counters = [](const LedgerCounts& counts) {
    ordered_json object = ordered_json::object();
    for (std::size_t i = 0; i < LedgerCounterCount; ++i)
      object[std::string(LedgerCounterNames[i])] = counts.Counters[i];
    return object;
  };
  // The order of these assignments is the order of the keys in the output, so a key added to the
  // writer must be added here at the same place.
  ordered_json history;
  history["format"] = "karvello-history";
  history["version"] = 1;
  history["ledger"] = std::string(summary.Name.View());
  history["once"] = summary.Once;
  history["calls"] = ordered_json::array();
  for (const LedgerCall& call : summary.Calls) {
    // Both start as explicit arrays so that a call without months or years dumps as [] and not as
    // null.
    ordered_json months = ordered_json::array(), years = ordered_json::array();
    for (const LedgerMonth& month : call.Months)
      months.push_back({{"year", month.Year},
                        {"month", month.Month},
                        {"records", month.Counts.Records},
                        {"counters", counters(month.Counts)}});
    for (const LedgerYear& year : call.Years)
      years.push_back({{"year", year.Year},
                       {"records", year.Counts.Records},
                       {"counters", counters(year.Counts)}});
    ordered_json entry;
    entry["call"] = std::string(call.Call.View());
    entry["months"] = months;
    entry["years"] = years;
    // Undated is null when no undated record was counted, not an object full of zeros.
    entry["undated"] =
        call.Undated.Records == 0
            ? ordered_json(nullptr)
            : ordered_json{{"records", call.Undated.Records}, {"counters", counters(call.Undated)}};
    history["calls"].push_back(entry);
  }
  history["skipped"] = ordered_json::array();
  for (const LedgerSkip& skip : summary.Skipped)
    history["skipped"].push_back(
        {{"line", skip.Line}, {"reason", std::string(skip.Reason.View())}});
  history["skipped_total"] = summary.SkippedTotal;
  history["repeated"] = summary.Repeats;
  // The dump indents by one space and leaves non-ASCII characters unescaped. With the replace
  // handler, bytes that are not valid UTF-8 become U+FFFD; the default handler would throw on
  // them.
  return history.dump(1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

// Written a call at a time, the JSON is byte for byte the dump of the whole
// tree: empty ledgers, calls without months or years, undated records,
// skipped lines, hostile texts.
TEST(HistoryJson, WrittenInPartsItIsTheDumpOfTheWholeObject) {
  // The second case has a skipped line but no call; the fourth starts with a call that has an
  // undated record and no months.
  const std::string cases[] = {
      "",
      "bad line\r\n",
      Record("\"N0CALL\"", "1992", "03", "1"),
      Record("\"N0CALL\"", "", "", "7") + Record("\"W1AW\"", "1991", "12", "2") +
          Record("\"W1AW\"", "1992", "01", "3") + "x\r\n" + Record("\"\\\"\x01\"", "92", "5", "4"),
  };
  for (const std::string& ledger : cases) {
    SCOPED_TRACE(ledger);
    LedgerSummary summary;
    // The quotes in the ledger's name make the writer escape that text as well.
    SummariseLedgerBytes("A \"B\".VXR", ledger, false, summary);
    std::string out;
    AppendHistoryJson(summary, out);
    EXPECT_EQ(out, JsonOfWholeTree(summary));
  }
}

// A count too wide for its column is cut to a larger unit, not rounded: 999999999 would be
// 999999k, seven characters for a width of 6, so it becomes 999M. The largest 64-bit value needs
// nine characters as 18446744T, so width 8 gets 18446P, and width 5 gets 18E.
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

// Percentages are cut toward zero, so 1 against the largest value is -99% and not -100%. The rows
// near 2^64 would go wrong if the difference or a product with 100 wrapped around. Growth from
// zero has no percentage and reads "new", while zero against zero is 0%.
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
  // The counter is cut to 18 digits so that sums still fit in 64 bits: four of them make about
  // 7.4e17, while two of the full value would already overflow.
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
    // As unsigned char, a byte from 0x80 up compares as a large number whether or not plain char
    // is signed.
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c) << " in " << line;
  }
  // Guards the loop above, which would pass on an empty bulletin without checking a line.
  EXPECT_GT(count, 20);
  // The two bytes of the UTF-8 letter give one question mark, and the escape byte gives another.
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
  // March has counters of 2 and so 4 x 2 = 8 messages, November 4 x 3 = 12, the total 20. Against
  // 1991, with 4 messages and counters of 1, both 20 and 5 are +400%. The rows adjoin because
  // months without records get none.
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
  // The repeat is still reported when it is left out of the sums.
  EXPECT_NE(bulletin.find("repeats 1 (summed once)"), std::string::npos) << bulletin;
}

TEST(HistoryCsv, QuotesWhatNeedsItAndShowsNoControlOrDisguisingCharacters) {
  std::string ledger =
      Record("\"A,B\"", "1991", "12", "1") + Record("\"say \"\"hi\"\"\"", "", "", "2") +
      Record("\"\x1B[31m\"", "91", "01", "3") + Record("\" lead\"", "1991", "12", "4") +
      Record("\"\xE2\x80\xAEWA1\xE2\x80\x8B\xC2\x85\"", "1992", "01", "5");
  LedgerSummary summary;
  SummariseLedgerBytes("X.VXR", ledger, false, summary);
  std::string csv;
  AppendHistoryCsv(summary, csv);
  const std::string ones = ",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
  const std::string twos = ",2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2";
  const std::string threes = ",3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3";
  const std::string fours = ",4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4";
  const std::string fives = ",5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5";
  // The header row is passed over. Calls stand in the order of the ledger, unsorted. A comma, a
  // quote or a leading space brings quotes; control characters, also the two-byte U+0085, become a
  // question mark; the direction override and the zero-width space are spelled out as visible code
  // points.
  EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
            "\"A,B\",1991,12,1" + ones + "\r\n" + "\"say \"\"hi\"\"\",,,1" + twos + "\r\n" +
                "?[31m,1991,1,1" + threes + "\r\n" + "\" lead\",1991,12,1" + fours + "\r\n" +
                "<U+202E>WA1<U+200B>?,1992,1,1" + fives + "\r\n");
}

}  // namespace

// The summary's sums: months equal the sums of their records, years the sums
// of their months, calls in the order they first appear; repeats with and
// without --once; sums that would pass 64 bits.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>

#include "ledger/ledger.h"
#include "ledger/ledger_testing.h"
#include "ledger_cases.h"

namespace {

using Counters = std::array<std::uint64_t, LedgerCounterCount>;

// Returns one record without its line end, which the caller adds. The call and log are quoted,
// while year and month go in as they are, so two empty strings give an undated record and a
// two-digit year stays two digits.
std::string RecordOf(const std::string& call, const std::string& year, const std::string& month,
                     const Counters& counters, const std::string& log) {
  std::string line = "\"" + call + "\",\"" + log + "\",\"MBL512\"," + year + "," + month;
  for (std::uint64_t value : counters) line += "," + std::to_string(value);
  return line;
}

// Builds 3000 random records and adds up the expected sums on the side, then checks the summary
// from the months upward: months against those sums, years against months, each call against its
// years and undated records, and the ledger against its calls.
TEST(LedgerSummary, MonthsAreTheirRecordsAndYearsTheirMonths) {
  // The fixed seed gives the same ledger on each run, so a failure can be repeated.
  std::mt19937_64 random(15);
  const std::string calls[] = {"W1AW", "N0CALL", "DL0XYZ"};
  // The key holds the full year as a number, so records written with "88" must be found under
  // 1988.
  std::map<std::tuple<std::string, int, int>, Counters> expectedMonths;  // (call, year, month)
  std::map<std::tuple<std::string, int, int>, std::uint64_t> expectedRecords;
  std::map<std::string, Counters> expectedUndated;
  std::vector<std::string> firstSeen;
  std::string ledger;
  for (int i = 0; i < 3000; ++i) {
    const std::string& call = calls[random() % 3];
    if (std::find(firstSeen.begin(), firstSeen.end(), call) == firstSeen.end())
      firstSeen.push_back(call);
    Counters counters;
    // Values stay below 100000, so 3000 records add up to less than 300 million per counter and
    // come nowhere near the 64-bit limit.
    for (std::uint64_t& value : counters) value = random() % 100000;
    int year = 1988 + int(random() % 12), month = 1 + int(random() % 12);
    // About one record in fifty has neither year nor month; it must count for its call and for the
    // ledger but for no month or year.
    bool undated = random() % 50 == 0;
    char yearText[8], monthText[8];
    // Years before 1990 are written with two digits and later ones with four: 1988 becomes "88",
    // 1990 stays "1990". Both spellings must reach the right month.
    std::snprintf(yearText, sizeof yearText, year < 1990 ? "%02d" : "%04d",
                  year < 1990 ? year - 1900 : year);
    std::snprintf(monthText, sizeof monthText, "%02d", month);
    // The running number in the log name makes each line different, which the expectation of zero
    // repeats below rests on.
    ledger += RecordOf(call, undated ? "" : yearText, undated ? "" : monthText, counters,
                       "LOG" + std::to_string(i)) +
              "\r\n";
    // A key seen for the first time gets an array of zeros from the map's operator[], so the sums
    // need no separate start.
    Counters& sums = undated ? expectedUndated[call] : expectedMonths[{call, year, month}];
    for (std::size_t k = 0; k < LedgerCounterCount; ++k) sums[k] += counters[k];
    if (!undated) ++expectedRecords[{call, year, month}];
  }
  LedgerSummary summary;
  SummariseLedgerBytes("MIX.VXR", ledger, false, summary);
  EXPECT_EQ(summary.SkippedTotal, 0u);
  EXPECT_EQ(summary.Repeats, 0u);
  EXPECT_EQ(summary.Total.Records, 3000u);

  ASSERT_EQ(summary.Calls.size(), firstSeen.size());
  LedgerCounts grand;
  for (std::size_t c = 0; c < summary.Calls.size(); ++c) {
    const LedgerCall& call = summary.Calls[c];
    const std::string name(call.Call.View());
    EXPECT_EQ(name, firstSeen[c]);
    std::size_t monthsOfCall = 0;
    for (std::size_t m = 0; m < call.Months.size(); ++m) {
      const LedgerMonth& month = call.Months[m];
      // Strictly less, so the months are in ascending order and no month appears twice.
      if (m > 0) {
        EXPECT_LT(std::pair(call.Months[m - 1].Year, call.Months[m - 1].Month),
                  std::pair(month.Year, month.Month));
      }
      auto key = std::tuple(name, int(month.Year), int(month.Month));
      // This must stop the test before the lookups below: operator[] would add a missing key with
      // zeros, and the count of expected months further down would then include it.
      ASSERT_TRUE(expectedMonths.count(key));
      EXPECT_EQ(month.Counts.Records, expectedRecords[key]);
      for (std::size_t k = 0; k < LedgerCounterCount; ++k)
        EXPECT_EQ(month.Counts.Counters[k], expectedMonths[key][k]);
      ++monthsOfCall;
    }
    // The loop above proves that each month found was expected; the equal count proves that no
    // expected month is absent.
    std::size_t expectedCount = 0;
    for (const auto& [key, sums] : expectedMonths) expectedCount += std::get<0>(key) == name;
    EXPECT_EQ(monthsOfCall, expectedCount);

    // Each year is the sum of its months; the call's total all of it.
    LedgerCounts ofCall = call.Undated;
    // The call's sum starts from its undated records, since they belong to no year, and each year
    // is added to it.
    for (std::size_t y = 0; y < call.Years.size(); ++y) {
      const LedgerYear& year = call.Years[y];
      if (y > 0) {
        EXPECT_LT(call.Years[y - 1].Year, year.Year);
      }
      // The result must point at the element inside the call's own list, not at an equal year
      // elsewhere.
      EXPECT_EQ(FindLedgerYear(call, year.Year), &year);
      LedgerCounts sum;
      for (const LedgerMonth& month : call.Months) {
        if (month.Year != year.Year) continue;
        sum.Records += month.Counts.Records;
        for (std::size_t k = 0; k < LedgerCounterCount; ++k)
          sum.Counters[k] += month.Counts.Counters[k];
      }
      EXPECT_EQ(year.Counts.Records, sum.Records);
      for (std::size_t k = 0; k < LedgerCounterCount; ++k) {
        EXPECT_EQ(year.Counts.Counters[k], sum.Counters[k]);
        ofCall.Counters[k] += year.Counts.Counters[k];
      }
      ofCall.Records += year.Counts.Records;
    }
    // The generated years run from 1988 to 1999, so 1987 is just below the first and has no entry.
    EXPECT_EQ(FindLedgerYear(call, 1987), nullptr);
    for (std::size_t k = 0; k < LedgerCounterCount; ++k) {
      // A call that drew no undated record is not in the map yet; the lookup then gives zeros,
      // which is what the summary should hold.
      EXPECT_EQ(call.Undated.Counters[k], expectedUndated[name][k]);
      EXPECT_EQ(call.Total.Counters[k], ofCall.Counters[k]);
      grand.Counters[k] += call.Total.Counters[k];
    }
    EXPECT_EQ(call.Total.Records, ofCall.Records);
  }
  for (std::size_t k = 0; k < LedgerCounterCount; ++k)
    EXPECT_EQ(summary.Total.Counters[k], grand.Counters[k]);
}

// Calls are the same in any case: records of n0call and N0CALL are one
// call's, shown in capitals; a call written in one case only keeps it.
TEST(LedgerSummary, CallsThatDifferOnlyInCaseAreOneInCapitals) {
  Counters ones;
  ones.fill(1);
  const std::string ledger = RecordOf("n0call", "1991", "12", ones, "A.LOG") + "\r\n" +
                             RecordOf("W1aw", "1991", "12", ones, "B.LOG") + "\r\n" +
                             RecordOf("N0CALL", "1991", "12", ones, "C.LOG") + "\r\n" +
                             RecordOf("N0Call", "1992", "01", ones, "D.LOG") + "\r\n";
  LedgerSummary summary;
  SummariseLedgerBytes("CASE.VXR", ledger, false, summary);
  ASSERT_EQ(summary.Calls.size(), 2u);
  EXPECT_EQ(summary.Calls[0].Call.View(), "N0CALL");
  EXPECT_EQ(summary.Calls[0].Total.Records, 3u);
  // Records A and C fall in December 1991 and D in January 1992, so the three spellings share two
  // months, the first with two records of one each.
  ASSERT_EQ(summary.Calls[0].Months.size(), 2u);
  EXPECT_EQ(summary.Calls[0].Months[0].Counts.Records, 2u);
  EXPECT_EQ(summary.Calls[0].Months[0].Counts.Counters[0], 2u);
  EXPECT_EQ(summary.Calls[1].Call.View(), "W1aw");
}

// Runs one ledger of seven lines with and without the once setting. The repeats are counted either
// way; the setting only decides whether they are also summed.
TEST(LedgerSummary, RepeatsAreSummedUnlessOnce) {
  const std::string a = RecordLine("N0CALL", "1991", "12", {5}, "A.LOG");
  const std::string b =
      RecordLine("N0CALL", "1991", "12", {5}, "B.LOG");  // equal counts, other log
  const std::string undated = RecordLine("N0CALL", "", "", {7});
  // The same values as the first record but written differently. It is no repeat, so lines are
  // compared by their text and not by what they mean.
  const std::string quotedYear = RecordLine("N0CALL", "\"1991\"", "12", {5}, "A.LOG");
  // The repeated line ends once in CR LF, once in LF and once in CR, and still counts as the same
  // line, so the line end takes no part in the comparison.
  const std::string ledger = a + "\r\n" + b + "\r\n" + a + "\n" + undated + "\r\n" + a + "\r" +
                             undated + "\r\n" + quotedYear + "\r\n";
  // By default the month holds three of a, one b and one with the quoted year: 5 records of 5 make
  // 25, and two undated ones of 7 make 14. With once, a, b and the quoted one remain, 3 records
  // and 15, with one undated of 7. The repeats are two of a and one undated, 3 in both cases.
  struct Case {
    bool Once;
    std::uint64_t MonthRecords, MonthIn, UndatedRecords, UndatedIn, Repeats;
  } cases[] = {
      {false, 5, 25, 2, 14, 3},  // the default never drops a record
      {true, 3, 15, 1, 7, 3},    // each repeated line once; equal counts of another log stay
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Once ? "once" : "default");
    LedgerSummary summary;
    SummariseLedgerBytes("N0CALL.VXR", ledger, row.Once, summary);
    ASSERT_EQ(summary.Calls.size(), 1u);
    const LedgerCall& call = summary.Calls[0];
    EXPECT_EQ(summary.Once, row.Once);
    EXPECT_EQ(call.Months.at(0).Counts.Records, row.MonthRecords);
    EXPECT_EQ(call.Months.at(0).Counts.Counters[0], row.MonthIn);
    EXPECT_EQ(call.Undated.Records, row.UndatedRecords);
    EXPECT_EQ(call.Undated.Counters[0], row.UndatedIn);
    EXPECT_EQ(summary.Repeats, row.Repeats);
    EXPECT_EQ(summary.Total.Records, row.MonthRecords + row.UndatedRecords);
  }
}

TEST(LedgerSummary, SumsNeverWrap) {
  const std::uint64_t max = 18446744073709551615ull;
  auto line = [](const std::string& call, std::size_t counter, std::uint64_t value) {
    // The braces set the other counters to zero; without them they would hold arbitrary values and
    // the sums below would mean nothing.
    Counters counters{};
    counters[counter] = value;
    return RecordOf(call, "1991", "12", counters, "A.LOG") + "\r\n";
  };
  constexpr std::size_t InBulletins = 0, FwdOthers = 11, YappUploads = 12;
  LedgerSummary summary;
  // A record is skipped when it would carry a counter of the whole ledger
  // past 2^64 - 1, even through another call (line 3), or the ledger's sum
  // of messages, though no single counter (line 5); counters outside the
  // messages still fit (line 4).
  SummariseLedgerBytes("X.VXR",
                       line("A", YappUploads, max) + line("B", InBulletins, max) +
                           line("C", YappUploads, 1) + line("C", InBulletins, 0) +
                           line("D", FwdOthers, 1) + line("B", YappUploads, 0),
                       false, summary);
  EXPECT_EQ(Describe(summary),
            "A 1991-12x1 | B 1991-12x2 | C 1991-12x1; "
            "skip 3:its counters would carry a sum past 2^64 - 1; "
            "skip 5:its counters would carry a sum past 2^64 - 1");
  // Both sums end exactly at the largest value, so reaching the limit is allowed and only passing
  // it causes a skip.
  EXPECT_EQ(summary.Total.Counters[YappUploads], max);
  EXPECT_EQ(MessagesAll(summary.Total), max);
}

}  // namespace

namespace {

// A year's change is measured against the same months of the year before:
// months written as a string of their numbers' letters, 'a' January.
TEST(LedgerYearBefore, ComparesOnlyTheMonthsTheYearHas) {
  struct Case {
    const char* Before;  // months of 1991
    const char* Year;    // months of 1992
    // Each record carries a 1, so this is the number of months of 1991 that 1992 has too: "efg"
    // against "acdefg" shares e, f and g, which makes 3.
    std::uint64_t InBefore;
    // Empty when the year has all twelve months or there is no year before. A gap in the months
    // gives their number in place of a range, counting those of 1992, not the shared ones.
    const char* Text;
  } cases[] = {
      {"abcdefghijkl", "abcdef", 6, "Jan-Jun against Jan-Jun 1991"},
      {"abcdefghijkl", "abcdefghijkl", 12, ""},
      {"abcdefghijkl", "c", 1, "Mar against Mar 1991"},
      {"efg", "acdefg", 3, "6 months against the same months of 1991"},
      {"", "abc", 0, ""},
      {"l", "a", 0, "Jan against Jan 1991"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.Before) + " / " + row.Year);
    std::string ledger;
    // Turns a letter into a two-digit month: 'a' gives "01" and 'i' "09", while from 'j' on the
    // number has two digits itself, "10" to "12".
    for (const char* m = row.Before; *m; ++m)
      ledger +=
          RecordLine("N0CALL", "1991", (*m < 'j' ? "0" : "") + std::to_string(*m - 'a' + 1), {1}) +
          "\r\n";
    for (const char* m = row.Year; *m; ++m)
      ledger +=
          RecordLine("N0CALL", "1992", (*m < 'j' ? "0" : "") + std::to_string(*m - 'a' + 1), {1}) +
          "\r\n";
    LedgerSummary summary;
    SummariseLedgerBytes("X.VXR", ledger, false, summary);
    const LedgerCall& call = summary.Calls.front();
    // Years ascend, so the last is 1992, also in the case where 1991 has no records.
    const LedgerYearBefore before = YearBeforeOf(call, call.Years.back());
    // A year before counts as found as soon as it has any record, even if it shares no month, as
    // with "l" against "a".
    EXPECT_EQ(before.Found, *row.Before != '\0');
    EXPECT_EQ(before.Counts.Counters[0], row.InBefore);
    EXPECT_EQ(ComparedMonthsText(before), row.Text);
  }
}

}  // namespace

// Arbitrary bytes as a ledger, through the reader and every output made from
// its summary. Properties:
//   - no crash and no undefined behaviour (the sanitizers watch);
//   - every line is summed, passed over, skipped with a reason, or (with
//     --once) a repeat left out: the four add up to the lines read;
//   - the months of a call ascend and its years are the sums of its months;
//     every call has a record; the ledger's total is the calls' totals;
//   - the bulletin is printable ASCII within its width;
//   - the fast record reader agrees with the general one on the first line;
//   - the ledger fed in chunks, as a file's reads bring it, gives the same
//     summary as in one piece.
//
// Input: bit 0 of byte 0 chooses --once, the other bits a chunk size (0: the
// file reader's own, over a real file); the rest is the ledger.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "history/history.h"
#include "history/history_testing.h"
#include "ledger/ledger.h"
#include "ledger/ledger_fields.h"
#include "ledger/ledger_testing.h"

namespace {

bool SameCounts(const LedgerCounts& a, const LedgerCounts& b) {
  return a.Records == b.Records &&
         std::equal(std::begin(a.Counters), std::end(a.Counters), std::begin(b.Counters));
}

bool SameSummary(const LedgerSummary& a, const LedgerSummary& b) {
  if (a.Lines != b.Lines || a.PassedOver != b.PassedOver || a.Repeats != b.Repeats ||
      a.SkippedTotal != b.SkippedTotal || a.Skipped.size() != b.Skipped.size() ||
      a.Calls.size() != b.Calls.size() || !SameCounts(a.Total, b.Total))
    return false;
  for (std::size_t i = 0; i < a.Skipped.size(); ++i)
    if (a.Skipped[i].Line != b.Skipped[i].Line ||
        a.Skipped[i].Reason.View() != b.Skipped[i].Reason.View())
      return false;
  for (std::size_t i = 0; i < a.Calls.size(); ++i) {
    const LedgerCall &x = a.Calls[i], &y = b.Calls[i];
    if (x.Call.View() != y.Call.View() || x.Months.size() != y.Months.size() ||
        !SameCounts(x.Undated, y.Undated) || !SameCounts(x.Total, y.Total))
      return false;
    for (std::size_t m = 0; m < x.Months.size(); ++m)
      if (x.Months[m].Year != y.Months[m].Year || x.Months[m].Month != y.Months[m].Month ||
          !SameCounts(x.Months[m].Counts, y.Months[m].Counts))
        return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool once = data[0] & 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  LedgerSummary summary;
  SummariseLedgerBytes("FUZZ.VXR", bytes, once, summary);
  LedgerSummary chunked;
  if (const std::size_t chunk = data[0] >> 1; chunk != 0) {
    SummariseLedgerBytes("FUZZ.VXR", bytes, once, chunked, chunk);
    FUZZ_CHECK(SameSummary(summary, chunked), "the chunks give the summary of the whole");
  } else if (const int fd = memfd_create("FUZZ.VXR", MFD_CLOEXEC); fd >= 0) {
    FUZZ_CHECK(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
               "the ledger is written");
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    FUZZ_CHECK(SummariseLedger(name, once, chunked) == 0, "the file is read");
    close(fd);
    FUZZ_CHECK(SameSummary(summary, chunked), "the file gives the summary of its bytes");
  }

  const std::uint64_t leftOut = once ? summary.Repeats : 0;
  FUZZ_CHECK(
      summary.Total.Records + summary.PassedOver + summary.SkippedTotal + leftOut == summary.Lines,
      "every line summed, passed over, skipped or a repeat left out");
  FUZZ_CHECK(
      summary.Skipped.size() == std::min<std::uint64_t>(summary.SkippedTotal, LedgerSkipsKept),
      "the first skipped lines are kept");
  std::uint64_t lastLine = 0;
  for (const LedgerSkip& skip : summary.Skipped) {
    FUZZ_CHECK(skip.Line > lastLine && skip.Line <= summary.Lines, "skipped lines in order");
    FUZZ_CHECK(!skip.Reason.Empty(), "every skipped line has a reason");
    lastLine = skip.Line;
  }

  LedgerCounts calls;
  for (const LedgerCall& call : summary.Calls) {
    FUZZ_CHECK(call.Total.Records > 0, "a call has records");
    LedgerCounts months;
    for (std::size_t m = 0; m < call.Months.size(); ++m) {
      const LedgerMonth& month = call.Months[m];
      FUZZ_CHECK(month.Month >= 1 && month.Month <= 12 && month.Year <= 9999, "a real date");
      FUZZ_CHECK(month.Counts.Records > 0, "a month has records");
      if (m > 0) {
        const LedgerMonth& before = call.Months[m - 1];
        FUZZ_CHECK(
            before.Year < month.Year || (before.Year == month.Year && before.Month < month.Month),
            "months ascend");
      }
      months.Records += month.Counts.Records;
    }
    std::uint64_t yearRecords = 0;
    for (const LedgerYear& year : call.Years) {
      std::uint64_t sum = 0;
      for (const LedgerMonth& month : call.Months)
        if (month.Year == year.Year) sum += month.Counts.Counters[0];
      FUZZ_CHECK(sum == year.Counts.Counters[0], "a year is the sum of its months");
      yearRecords += year.Counts.Records;
    }
    FUZZ_CHECK(yearRecords == months.Records, "the years hold every month");
    FUZZ_CHECK(months.Records + call.Undated.Records == call.Total.Records,
               "dated and undated make the call");
    calls.Records += call.Total.Records;
  }
  FUZZ_CHECK(calls.Records == summary.Total.Records, "the calls make the ledger");

  std::string_view first = bytes.substr(0, bytes.find_first_of(std::string_view("\r\n\x1A", 3)));
  LedgerFields fast, general;
  std::uint64_t counters[LedgerCounterCount];
  if (ReadRecordFast(first, fast, counters)) {
    FixedText<80> reason;
    FUZZ_CHECK(SplitLedgerLine(first, general, reason) && general.Count == LedgerFieldCount,
               "a fast record is a record");
    for (std::size_t i = 0; i < LedgerCounterCount; ++i) {
      std::uint64_t value = 0;
      bool tooLarge = false;
      FUZZ_CHECK(
          ParseLedgerNumber(general.Fields[5 + i].Raw, value, tooLarge) && value == counters[i],
          "the fast reader's counters are the numbers");
    }
  }

  std::string out;
  AppendHistoryBulletin(summary, out);
  std::size_t column = 0;
  for (char c : out) {
    if (c == '\n') {
      column = 0;
      continue;
    }
    FUZZ_CHECK(c >= 0x20 && c < 0x7F, "the bulletin is printable ASCII");
    FUZZ_CHECK(++column <= BulletinWidth, "the bulletin stays within its width");
  }
  out.clear();
  AppendHistoryCsv(summary, out);
  out.clear();
  AppendHistoryJson(summary, out);
  out.clear();
  AppendHistoryHtml(summary, out);
  FUZZ_CHECK(out.find("<script") == std::string::npos && out.find("<img") == std::string::npos,
             "no text of the ledger becomes markup in the page");
  for (char c : out)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\n',
               "the page holds no control characters");
  return 0;
}

// The ledger read back: the report file's records summed per call and month,
// with the year totals, the undated records, the repeats and the lines that
// could not be read. The outputs (CSV, JSON, the bulletin, the history screen,
// the HTML page) are all built on this one summary.
//
// Reading rules: a line ends at CR LF, LF or CR; a Ctrl-Z with no line end
// after it ends the text (one with a line end after it is a byte of its
// line); a UTF-8 byte order mark at the start is skipped. Blank lines and the report's
// header line (wherever it stands) are passed over. A record is 23 CSV fields
// (a field may be quoted, "" inside quotes is one quote), the last 18 whole
// decimal numbers below 2^64; any other line is skipped and kept with its
// number and reason. A year of four digits stands as it is, two digits NN
// are 19NN; a month is 01 to 12; a record with any other date is undated.
// Calls that differ only in the case of ASCII letters are one call, shown in
// capitals where the ledger writes it in more than one case.
// Texts are held as UTF-8: as they stand where valid, else read as CP437.
//
// Memory grows with the summary (one slot per call and month) and with the
// repeat check (11 to 22 bytes per distinct record line), never with the
// bytes of the ledger.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "analysis/tally.h"
#include "report/report.h"
#include "text/fixed_text.h"

constexpr std::size_t LedgerCounterCount = std::size(TallyCounters);
// The first twelve counters count messages: in, out and forwarded, four kinds each.
constexpr std::size_t LedgerMessageCounterCount = 12;

// The report's names of the eighteen counters, in report order, as the
// tally's counter table gives them.
inline constexpr auto LedgerCounterNames = [] {
  std::array<std::string_view, LedgerCounterCount> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = TallyCounters[i].Name;
  return names;
}();

// The place of a counter in report order, found by its report name in the
// tally's counter table; a name the table does not hold does not compile.
consteval std::size_t LedgerCounter(std::string_view name) {
  for (std::size_t i = 0; i < LedgerCounterCount; ++i)
    if (TallyCounters[i].Name == name) return i;
  throw "no counter of that name";
}

// The first of each message measure's four kinds (bulletins, personals,
// traffic, others), which lie side by side in that order.
constexpr std::size_t LedgerInFirst = LedgerCounter("In_Bulletins");
constexpr std::size_t LedgerOutFirst = LedgerCounter("Out_Bulletins");
constexpr std::size_t LedgerForwardedFirst = LedgerCounter("FWD_Bulletins");
static_assert(LedgerCounter("In_Others") == LedgerInFirst + 3 &&
                  LedgerCounter("Out_Others") == LedgerOutFirst + 3 &&
                  LedgerCounter("FWD_Others") == LedgerForwardedFirst + 3,
              "each message measure's four kinds lie side by side");

constexpr std::size_t LedgerYappUploads = LedgerCounter("Yapp_uploads");
constexpr std::size_t LedgerYappDownloads = LedgerCounter("Yapp_downloads");
constexpr std::size_t LedgerFileUploads = LedgerCounter("File_uploads");
constexpr std::size_t LedgerFileDownloads = LedgerCounter("File_downloads");
constexpr std::size_t LedgerRejects = LedgerCounter("Reject_Count");
constexpr std::size_t LedgerOriginations = LedgerCounter("Orig_Count");

// The first skipped lines are kept with their reasons; the rest are counted.
constexpr std::size_t LedgerSkipsKept = 1000;

// The longest line read as a record: the longest the report's writer can
// produce. A longer one is skipped as too long.
constexpr std::size_t LedgerLineLimit = ReportRecordLongest;

// Records summed and their eighteen counters. No sum wraps: a record that
// would carry any counter of the whole ledger (or its messages) past 2^64 - 1
// is skipped instead, so every sum below, the derived ones too, is exact.
struct LedgerCounts {
  std::uint64_t Records = 0;                        // records summed
  std::uint64_t Counters[LedgerCounterCount] = {};  // in report order
};

// One counter's value, for the tables of measures that hold functions.
template <std::size_t Counter>
std::uint64_t LedgerCounterValue(const LedgerCounts& counts) {
  static_assert(Counter < LedgerCounterCount);
  return counts.Counters[Counter];
}

// The derived measures: each the sum of its four kinds (bulletins,
// personals, traffic, others), and the three together.
std::uint64_t MessagesIn(const LedgerCounts& counts);
std::uint64_t MessagesOut(const LedgerCounts& counts);
std::uint64_t MessagesForwarded(const LedgerCounts& counts);
std::uint64_t MessagesAll(const LedgerCounts& counts);

struct LedgerMonth {
  std::uint16_t Year;  // 0 to 9999
  std::uint8_t Month;  // 1 to 12
  LedgerCounts Counts;
};

struct LedgerYear {
  std::uint16_t Year;
  LedgerCounts Counts;  // the sum of the year's months
};

struct LedgerCall {
  FixedText<80> Call;               // UTF-8, cut at a character's start
  std::vector<LedgerMonth> Months;  // ascending, only months with records
  std::vector<LedgerYear> Years;    // ascending, only years with records
  LedgerCounts Undated;             // Records 0 when the call has none
  LedgerCounts Total;               // dated and undated together
};

struct LedgerSkip {
  std::uint64_t Line;    // 1-based line number in the ledger
  FixedText<80> Reason;  // ASCII, e.g. "22 fields, 23 expected"
};

struct LedgerSummary {
  FixedText<255> Name;              // the ledger's name as given, UTF-8
  bool Once = false;                // each repeated line was summed once
  std::vector<LedgerCall> Calls;    // in the order the calls first appear
  LedgerCounts Total;               // every record summed, of every call
  std::uint64_t Lines = 0;          // lines read
  std::uint64_t PassedOver = 0;     // blank lines and header lines among them
  std::uint64_t Repeats = 0;        // record lines equal to an earlier record line
  std::uint64_t SkippedTotal = 0;   // lines skipped
  std::vector<LedgerSkip> Skipped;  // the first LedgerSkipsKept of them
};

// Reads the ledger file name and fills summary (emptied first). With once, a
// repeated record line is summed only the first time. Returns 0, or the
// operating system's error number when the file cannot be read (the summary
// then holds what was read before). The file is opened by its whole name;
// only the summary's Name is cut, at a character's start.
int SummariseLedger(std::string_view name, bool once, LedgerSummary& summary);

// The counts of one year of a call, or nullptr when it has no records.
const LedgerYear* FindLedgerYear(const LedgerCall& call, std::uint16_t year);

// A bar of value against the largest value of its chart, in units of which
// full make the largest bar: rounded to the nearest unit, but at least 1 for
// any value above 0, so that a quiet month beside a huge one still shows that
// it had traffic; 0 for 0, full for largest (or more).
unsigned ProportionalHeight(std::uint64_t value, std::uint64_t largest, unsigned full);

// "Jan" to "Dec" for 1 to 12.
std::string_view MonthName(unsigned month);

// The change of a year's total against the year before: "+12%", "-3%", "0%";
// "new" when the year before had none. Beyond +9999% it reads ">9999%".
FixedText<16> ChangeText(std::uint64_t current, std::uint64_t previous);

// The year before as a year's change is measured against it: only the
// months that the year itself has records for, so that half a year is not
// set against a whole one. Found is false when the year before has no
// records at all (the year is "new").
struct LedgerYearBefore {
  bool Found = false;
  std::uint16_t Year = 0;    // the year before
  LedgerCounts Counts;       // its months that the year has too, summed
  std::uint16_t Months = 0;  // the year's months: bit m - 1 for month m
};
LedgerYearBefore YearBeforeOf(const LedgerCall& call, const LedgerYear& year);

// What a change compares where the year has fewer than twelve months:
// "Jan-Jun against Jan-Jun 1991", "Mar against Mar 1991", "5 months against
// the same months of 1991"; empty for a whole year or a year after none.
// dash joins the first month and the last.
std::string ComparedMonthsText(const LedgerYearBefore& before, std::string_view dash = "-");

// Whether a record of the ledger is one of the log's: a line that begins
// with the call and the log's name, quoted as the report writes them.
// Returns 0 (also for a ledger that is not there), or the OS error.
int LedgerNamesLog(std::string_view ledgerName, std::string_view call, std::string_view logName,
                   bool& names);

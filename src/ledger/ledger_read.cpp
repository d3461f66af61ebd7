// The ledger's reader: every line is passed over, skipped with a reason, or
// summed into the slot of its call and month. Nothing of a line is kept but
// its fingerprint, for the repeat check.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "ledger/ledger.h"
#include "ledger/ledger_fields.h"
#include "ledger/ledger_lines.h"
#include "ledger/ledger_testing.h"
#include "ledger/ledger_text.h"
#include "report/report.h"
#include "text/ascii_case.h"

namespace {

constexpr std::size_t FirstCounterField = 5;
constexpr std::uint64_t UndatedKey = (1u << 20) - 1;

// The fingerprints of the distinct record lines of one call and month, open
// addressing in a table of a power of two; 0 marks a free place.
struct FingerprintTable {
  std::vector<std::uint64_t> Places;
  std::size_t Used = 0;
};

std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// A 64-bit fingerprint of the line's bytes. Equal lines land in the same
// call and month, so a false repeat needs two of that slot's few lines to
// meet in 2^64: a chance far below that of a disk error.
std::uint64_t Fingerprint(std::string_view line) {
  constexpr std::uint64_t K0 = 0x9E3779B97F4A7C15ull, K1 = 0xBF58476D1CE4E5B9ull,
                          K2 = 0x94D049BB133111EBull;
  std::uint64_t hash = Mix(line.size() ^ K0, K1);
  const char* at = line.data();
  std::size_t left = line.size();
  while (left >= 16) {
    std::uint64_t a, b;
    std::memcpy(&a, at, 8);
    std::memcpy(&b, at + 8, 8);
    hash = Mix(a ^ K1 ^ hash, b ^ K2);
    at += 16;
    left -= 16;
  }
  std::uint64_t a = 0, b = 0;
  std::memcpy(&a, at, left < 8 ? left : 8);
  if (left > 8) std::memcpy(&b, at + 8, left - 8);
  hash = Mix(a ^ K1 ^ hash, b ^ K2 ^ left);
  hash = Mix(hash ^ K0, K2);
  return hash ? hash : 1;
}

std::size_t PlaceOf(const FingerprintTable& table, std::uint64_t fingerprint) {
  std::size_t mask = table.Places.size() - 1;
  std::size_t place = static_cast<std::size_t>(fingerprint) & mask;
  while (table.Places[place] != 0 && table.Places[place] != fingerprint) place = (place + 1) & mask;
  return place;
}

// True when the fingerprint was there already; otherwise it is added.
bool SeenBefore(FingerprintTable& table, std::uint64_t fingerprint) {
  if (table.Places.empty()) table.Places.assign(8, 0);
  std::size_t place = PlaceOf(table, fingerprint);
  if (table.Places[place] == fingerprint) return true;
  if ((table.Used + 1) * 4 > table.Places.size() * 3) {
    FingerprintTable grown;
    grown.Places.assign(table.Places.size() * 2, 0);
    for (std::uint64_t kept : table.Places)
      if (kept != 0) grown.Places[PlaceOf(grown, kept)] = kept;
    grown.Used = table.Used;
    table = std::move(grown);
    place = PlaceOf(table, fingerprint);
  }
  table.Places[place] = fingerprint;
  ++table.Used;
  return false;
}

// What the reader carries from line to line besides the summary itself.
struct LedgerReading {
  LedgerSummary& Summary;
  std::unordered_map<std::string, std::uint32_t> CallIndex{};  // decoded call -> Calls index
  std::unordered_map<std::uint64_t, FingerprintTable> Seen{};  // call and date -> fingerprints
  std::string LastRawCall{};   // the call field of the last record, as it stood
  std::uint32_t LastCall = 0;  // its index; valid while LastRawCall is set
  bool HaveLastCall = false;
  std::uint64_t LastKey = ~0ull;          // slot key of LastTable
  FingerprintTable* LastTable = nullptr;  // stays valid: the map never moves its values
  std::size_t LastMonth = 0;              // index in the last call's Months
};

void AppendNumber(FixedText<80>& text, std::uint64_t number) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Skip(LedgerReading& reading, const FixedText<80>& reason) {
  LedgerSummary& summary = reading.Summary;
  ++summary.SkippedTotal;
  if (summary.Skipped.size() < LedgerSkipsKept) summary.Skipped.push_back({summary.Lines, reason});
}

void SkipCounter(LedgerReading& reading, std::size_t counter, std::string_view what) {
  FixedText<80> reason("field ");
  AppendNumber(reason, FirstCounterField + counter + 1);
  reason.Append(" (");
  reason.Append(LedgerCounterNames[counter]);
  reason.Append(") ");
  reason.Append(what);
  Skip(reading, reason);
}

bool IsBlank(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

bool TwoDigits(std::string_view text, unsigned& value) {
  if (text.size() != 2 || !IsDigit(text[0]) || !IsDigit(text[1])) return false;
  value = static_cast<unsigned>((text[0] - '0') * 10 + (text[1] - '0'));
  return true;
}

// The record's date, or false when it is undated.
bool RecordDate(const LedgerField& yearField, const LedgerField& monthField, std::uint16_t& year,
                std::uint8_t& month) {
  if (yearField.Doubled || monthField.Doubled) return false;
  std::string_view y = yearField.Raw;
  unsigned high, low, m;
  if (y.size() == 4 && TwoDigits(y.substr(0, 2), high) && TwoDigits(y.substr(2), low)) {
    year = static_cast<std::uint16_t>(high * 100 + low);
  } else if (TwoDigits(y, low)) {
    year = static_cast<std::uint16_t>(1900 + low);
  } else {
    return false;
  }
  // A spreadsheet that re-saves the ledger drops the month's zero: 1 to 9
  // are those months as 01 to 09 are.
  std::string_view mm = monthField.Raw;
  if (mm.size() == 1 && mm[0] >= '1' && mm[0] <= '9') {
    m = static_cast<unsigned>(mm[0] - '0');
  } else if (!TwoDigits(mm, m) || m < 1 || m > 12) {
    return false;
  }
  month = static_cast<std::uint8_t>(m);
  return true;
}

std::uint32_t CallOf(LedgerReading& reading, const LedgerField& field) {
  if (reading.HaveLastCall && field.Raw == reading.LastRawCall) return reading.LastCall;
  std::string unquoted(field.Raw.size(), '\0');
  FixedText<80> call;
  DecodeLedgerText(call, LedgerFieldValue(field, unquoted.data()));
  // Calls are the same on the air in any case: one call, which is shown in
  // capitals once the ledger writes it in more than one.
  FixedText<80> capitals = call;
  for (std::size_t i = 0; i < capitals.Length; ++i)
    capitals.Chars[i] = AsciiUpper(capitals.Chars[i]);
  std::vector<LedgerCall>& calls = reading.Summary.Calls;
  auto [entry, added] = reading.CallIndex.try_emplace(std::string(capitals.View()),
                                                      static_cast<std::uint32_t>(calls.size()));
  if (added) {
    calls.emplace_back();
    calls.back().Call = call;
  } else if (!(calls[entry->second].Call == call)) {
    calls[entry->second].Call = capitals;
  }
  reading.LastRawCall.assign(field.Raw);
  reading.LastCall = entry->second;
  reading.HaveLastCall = true;
  reading.LastMonth = 0;
  return entry->second;
}

LedgerMonth& MonthOf(LedgerReading& reading, LedgerCall& call, std::uint16_t year,
                     std::uint8_t month) {
  std::vector<LedgerMonth>& months = call.Months;
  // A ledger grows month after month: the last month used is nearly always it.
  if (reading.LastMonth < months.size() && months[reading.LastMonth].Year == year &&
      months[reading.LastMonth].Month == month)
    return months[reading.LastMonth];
  auto place = std::lower_bound(
      months.begin(), months.end(), std::pair{year, month},
      [](const LedgerMonth& entry, std::pair<std::uint16_t, std::uint8_t> date) {
        return entry.Year < date.first || (entry.Year == date.first && entry.Month < date.second);
      });
  if (place == months.end() || place->Year != year || place->Month != month)
    place = months.insert(place, LedgerMonth{year, month, {}});
  reading.LastMonth = static_cast<std::size_t>(place - months.begin());
  return *place;
}

FingerprintTable& SeenIn(LedgerReading& reading, std::uint64_t key) {
  if (key != reading.LastKey) {
    reading.LastTable = &reading.Seen[key];
    reading.LastKey = key;
  }
  return *reading.LastTable;
}

// False when adding the record would carry a counter of the whole ledger, or
// its sum of messages, past 2^64 - 1: every partial sum is at most those.
bool FitsTheTotals(const LedgerCounts& total, const std::uint64_t (&counters)[LedgerCounterCount]) {
  unsigned __int128 messages = MessagesAll(total);
  for (std::size_t i = 0; i < LedgerCounterCount; ++i) {
    if (counters[i] > ~0ull - total.Counters[i]) return false;
    if (i < LedgerMessageCounterCount) messages += counters[i];
  }
  return messages <= ~0ull;
}

void AddCounts(LedgerCounts& counts, const std::uint64_t (&counters)[LedgerCounterCount]) {
  ++counts.Records;
  for (std::size_t i = 0; i < LedgerCounterCount; ++i) counts.Counters[i] += counters[i];
}

// The record of a line that is not of the common shape, or false when it is
// skipped (with its reason).
bool ReadRecordSlowly(LedgerReading& reading, std::string_view line, LedgerFields& fields,
                      std::uint64_t (&counters)[LedgerCounterCount]) {
  FixedText<80> reason;
  if (!SplitLedgerLine(line, fields, reason)) {
    Skip(reading, reason);
    return false;
  }
  if (fields.Count != LedgerFieldCount) {
    reason.Length = 0;
    AppendNumber(reason, fields.Count);
    reason.Append(fields.Count == 1 ? " field, 23 expected" : " fields, 23 expected");
    Skip(reading, reason);
    return false;
  }
  for (std::size_t i = 0; i < LedgerCounterCount; ++i) {
    const LedgerField& field = fields.Fields[FirstCounterField + i];
    bool tooLarge = false;
    if (field.Doubled || !ParseLedgerNumber(field.Raw, counters[i], tooLarge)) {
      SkipCounter(reading, i, tooLarge ? "is 2^64 or more" : "is not a whole number");
      return false;
    }
  }
  return true;
}

void AddLedgerLine(void* context, std::string_view line, bool tooLong) {
  LedgerReading& reading = *static_cast<LedgerReading*>(context);
  LedgerSummary& summary = reading.Summary;
  ++summary.Lines;
  if (tooLong) {
    FixedText<80> reason("longer than ");
    AppendNumber(reason, LedgerLineLimit);
    reason.Append(" bytes");
    Skip(reading, reason);
    return;
  }
  // Ledgers joined end to end bring the byte order mark of each one after
  // the first to the start of a line; it goes as the first one does.
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (summary.Lines > 1 && line.starts_with(ByteOrderMark))
    line.remove_prefix(ByteOrderMark.size());
  if (IsBlank(line) || line == ReportHeaderLine) {
    ++summary.PassedOver;
    return;
  }

  LedgerFields fields;
  std::uint64_t counters[LedgerCounterCount];
  if (!ReadRecordFast(line, fields, counters) && !ReadRecordSlowly(reading, line, fields, counters))
    return;

  std::uint32_t callIndex = CallOf(reading, fields.Fields[0]);
  LedgerCall& call = summary.Calls[callIndex];
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  bool dated = RecordDate(fields.Fields[3], fields.Fields[4], year, month);
  std::uint64_t dateKey = dated ? std::uint64_t(year) * 12 + (month - 1) : UndatedKey;
  FingerprintTable& seen = SeenIn(reading, std::uint64_t(callIndex) << 20 | dateKey);

  std::uint64_t fingerprint = Fingerprint(line);
  std::size_t place = seen.Places.empty() ? 0 : PlaceOf(seen, fingerprint);
  bool repeat = !seen.Places.empty() && seen.Places[place] == fingerprint;
  if (repeat && summary.Once) {
    ++summary.Repeats;
    return;
  }
  if (!FitsTheTotals(summary.Total, counters)) {
    Skip(reading, FixedText<80>("its counters would carry a sum past 2^64 - 1"));
    return;
  }
  if (repeat) {
    ++summary.Repeats;
  } else {
    SeenBefore(seen, fingerprint);
  }
  AddCounts(dated ? MonthOf(reading, call, year, month).Counts : call.Undated, counters);
  AddCounts(call.Total, counters);
  AddCounts(summary.Total, counters);
}

void StartSummary(LedgerSummary& summary, std::string_view name, bool once) {
  summary = LedgerSummary{};
  DecodeLedgerText(summary.Name, name);
  summary.Once = once;
}

// The years are the sums of their months, made once all months are known.
// A call whose every record was skipped for its sums is no call of the summary.
void FinishSummary(LedgerSummary& summary) {
  std::erase_if(summary.Calls, [](const LedgerCall& call) { return call.Total.Records == 0; });
  for (LedgerCall& call : summary.Calls) {
    call.Years.clear();
    for (const LedgerMonth& month : call.Months) {
      if (call.Years.empty() || call.Years.back().Year != month.Year)
        call.Years.push_back(LedgerYear{month.Year, {}});
      LedgerCounts& year = call.Years.back().Counts;
      year.Records += month.Counts.Records;
      for (std::size_t i = 0; i < LedgerCounterCount; ++i)
        year.Counters[i] += month.Counts.Counters[i];
    }
  }
}

// The summary of what feed gives the lines; its result is feed's.
template <class Feed>
int Summarise(std::string_view name, bool once, LedgerSummary& summary, Feed feed) {
  // The summary's name may be cut for display; the file is opened by the
  // whole name.
  StartSummary(summary, name, once);
  LedgerReading reading{summary};
  auto lines = std::make_unique<LedgerLines>();
  StartLedgerLines(*lines, AddLedgerLine, &reading);
  const int result = feed(*lines);
  FinishSummary(summary);
  return result;
}

}  // namespace

int SummariseLedger(std::string_view name, bool once, LedgerSummary& summary) {
  return Summarise(name, once, summary,
                   [name](LedgerLines& lines) { return FeedLedgerFile(lines, name); });
}

void SummariseLedgerBytes(std::string_view name, std::string_view bytes, bool once,
                          LedgerSummary& summary, std::size_t chunkSize) {
  Summarise(name, once, summary, [bytes, chunkSize](LedgerLines& lines) {
    FeedLedgerBytes(lines, bytes, chunkSize);
    return 0;
  });
}

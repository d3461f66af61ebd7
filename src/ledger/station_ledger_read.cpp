// The station file's reader: every line is passed over, skipped with a
// reason, or summed into the slot of its call, station and month.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "ledger/ledger_fields.h"
#include "ledger/ledger_lines.h"
#include "ledger/ledger_text.h"
#include "ledger/station_ledger.h"
#include "report/station_file.h"

namespace {

// Fields 0, 3, 4 and 5 are the call, year, month and station. From field 6 on come the counters in
// the order of StationCounters, then the 24 hours.
constexpr std::size_t StationFieldCount = 6 + std::size(StationCounters) + 24;

// A line's fields, as many as a record has: quoted with "" for a quote
// inside, or holding no quote.
struct StationFields {
  // Views into the line, valid no longer than it is; the outer quotes are off, inner ones still
  // doubled.
  std::string_view Raw[StationFieldCount];
  bool Quoted[StationFieldCount];
  std::size_t Count = 0;
};

// Takes one field a turn. A comma at the line's end is followed by one more, empty field, so "a,"
// without its quotes counts as two.
bool SplitStationLine(std::string_view line, StationFields& fields, FixedText<80>& reason) {
  std::size_t at = 0;
  for (;;) {
    std::string_view raw;
    bool quoted = false;
    if (at < line.size() && line[at] == '"') {
      quoted = true;
      std::size_t end = at + 1;
      for (;;) {
        end = line.find('"', end);
        if (end == std::string_view::npos) {
          reason = "a quote not closed";
          return false;
        }
        // A doubled quote is text, so the search goes on behind the pair.
        if (end + 1 < line.size() && line[end + 1] == '"') {
          end += 2;
          continue;
        }
        break;
      }
      raw = line.substr(at + 1, end - at - 1);
      at = end + 1;
      if (at < line.size() && line[at] != ',') {
        reason = "text after a quoted field";
        return false;
      }
    } else {
      const std::size_t end = std::min(line.find(',', at), line.size());
      raw = line.substr(at, end - at);
      if (raw.find('"') != std::string_view::npos) {
        reason = "a quote inside an unquoted field";
        return false;
      }
      at = end;
    }
    // Count runs on past the arrays, so that the reason given for a long line names its real
    // number of fields.
    if (fields.Count < StationFieldCount) {
      fields.Raw[fields.Count] = raw;
      fields.Quoted[fields.Count] = quoted;
    }
    ++fields.Count;
    if (at >= line.size()) return true;
    ++at;  // the comma
  }
}

std::string Unquoted(std::string_view raw, bool quoted) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    text += raw[i];
    // SplitStationLine lets quotes into a quoted field only as pairs, so the character passed over
    // is the second of one: a""b becomes a"b.
    if (quoted && raw[i] == '"') ++i;
  }
  return text;
}

struct StationKey {
  std::string Call;
  std::string Station;
  // Compares the bytes as read, before decoding. Finish walks the map in this order, which puts a
  // call's stations side by side, as StationYearsOf needs them.
  bool operator<(const StationKey& other) const {
    return std::tie(Call, Station) < std::tie(other.Call, other.Station);
  }
};

struct StationReading {
  StationLedgerSummary& Summary;
  // The inner key is year * 100 + month, 199507 for July 1995, so the months run in date order.
  std::map<StationKey, std::map<std::uint32_t, StationCountsRecord>> Slots{};
};

void Skip(StationReading& reading, const FixedText<80>& reason) {
  StationLedgerSummary& summary = reading.Summary;
  ++summary.SkippedTotal;
  // AddStationLine has already counted this line, so Lines is its own number, from 1. SkippedTotal
  // goes on counting once the list is full.
  if (summary.Skipped.size() < LedgerSkipsKept) summary.Skipped.push_back({summary.Lines, reason});
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool Number(std::string_view digits, std::uint64_t& value) {
  bool tooLarge = false;
  return ParseLedgerNumber(digits, value, tooLarge);
}

// Called for each line, with the StationReading as context. Slots is touched only after every
// check has passed, so a skipped record leaves no part of its counts behind.
void AddStationLine(void* context, std::string_view line, bool tooLong) {
  auto& reading = *static_cast<StationReading*>(context);
  StationLedgerSummary& summary = reading.Summary;
  ++summary.Lines;
  if (tooLong) {
    Skip(reading, FixedText<80>("longer than any record"));
    return;
  }
  if (IsBlank(line) || line == StationHeaderLine) return;
  StationFields fields;
  FixedText<80> reason;
  if (!SplitStationLine(line, fields, reason)) {
    Skip(reading, reason);
    return;
  }
  if (fields.Count != StationFieldCount) {
    reason = std::to_string(fields.Count) + " fields, " + std::to_string(StationFieldCount) +
             " expected";
    Skip(reading, reason);
    return;
  }
  std::uint64_t year = 0, month = 0;
  // Four characters keep the year within 9999, which fits the 16 bits it gets in Finish.
  if (fields.Quoted[3] || fields.Quoted[4] || fields.Raw[3].size() != 4 ||
      !Number(fields.Raw[3], year) || !Number(fields.Raw[4], month) || month < 1 || month > 12) {
    Skip(reading, FixedText<80>("no year and month"));
    return;
  }
  StationCountsRecord counts{};
  for (std::size_t i = 0; i < std::size(StationCounters) + 24; ++i) {
    std::uint64_t value = 0;
    if (fields.Quoted[6 + i] || !Number(fields.Raw[6 + i], value)) {
      Skip(reading, FixedText<80>("a count that is no number"));
      return;
    }
    // With 14 counters, fields 6 to 19 fill the members and 20 to 43 the hours: field 20 is
    // Hours[0].
    if (i < std::size(StationCounters))
      counts.*StationCounters[i].Member = value;
    else
      counts.Hours[i - std::size(StationCounters)] = value;
  }
  StationKey key{Unquoted(fields.Raw[0], fields.Quoted[0]),
                 Unquoted(fields.Raw[5], fields.Quoted[5])};
  ++summary.Records;
  // A month's first record makes its slot; later records with the same key add to it.
  AddStationCounts(reading.Slots[key][static_cast<std::uint32_t>(year * 100 + month)], counts);
}

void Finish(StationReading& reading) {
  for (const auto& [key, months] : reading.Slots) {
    LedgerStation station;
    // Decoding waits until the grouping is done, so names that differ in bytes stay separate
    // stations even if they read alike as UTF-8.
    DecodeLedgerText(station.Call, key.Call);
    DecodeLedgerText(station.Station, key.Station);
    station.Total = {};
    for (const auto& [date, counts] : months) {
      station.Months.push_back(
          {static_cast<std::uint16_t>(date / 100), static_cast<std::uint8_t>(date % 100), counts});
      AddStationCounts(station.Total, counts);
    }
    reading.Summary.Stations.push_back(std::move(station));
  }
}

void Start(StationLedgerSummary& summary, std::string_view name) {
  summary = StationLedgerSummary{};
  DecodeLedgerText(summary.Name, name);
}

// The summary of what feed gives the lines; its result is feed's.
template <class Feed>
int Summarise(std::string_view name, StationLedgerSummary& summary, Feed feed) {
  Start(summary, name);
  StationReading reading{summary};
  auto lines = std::make_unique<LedgerLines>();
  StartLedgerLines(*lines, AddStationLine, &reading);
  const int result = feed(*lines);
  // Runs whatever feed returned, so after a read error the summary still holds the records summed
  // before it.
  Finish(reading);
  return result;
}

}  // namespace

void AddStationCounts(StationCountsRecord& sum, const StationCountsRecord& counts) {
  // A sum past 2^64 - 1 stays there rather than wrap.
  const auto add = [](StationCount& to, StationCount value) {
    // An unsigned sum that wrapped is less than either part: the largest value plus 1 gives 0, so
    // the largest value is stored instead.
    to = to + value < to ? ~StationCount{0} : to + value;
  };
  for (const StationCounter& counter : StationCounters)
    add(sum.*counter.Member, counts.*counter.Member);
  for (std::size_t hour = 0; hour < 24; ++hour) add(sum.Hours[hour], counts.Hours[hour]);
}

int SummariseStationLedger(std::string_view name, StationLedgerSummary& summary) {
  return Summarise(name, summary,
                   [name](LedgerLines& lines) { return FeedLedgerFile(lines, name); });
}

void SummariseStationLedgerBytes(std::string_view name, std::string_view bytes,
                                 StationLedgerSummary& summary, std::size_t chunkSize) {
  Summarise(name, summary, [bytes, chunkSize](LedgerLines& lines) {
    FeedLedgerBytes(lines, bytes, chunkSize);
    return 0;
  });
}

// Relies on each station's months being in date order, so that a station enters each year once.
// The results point at the caller's stations, which must stay in place while they are used.
std::vector<StationYear> StationYearsOf(const LedgerStation* first, const LedgerStation* last) {
  std::map<std::uint16_t, StationYear> years;
  for (const LedgerStation* station = first; station != last; ++station) {
    std::uint16_t year = 0;
    // Points into a year's vector, which may move its elements when another station is added;
    // starting from null for each station keeps an old pointer from being used.
    StationCountsRecord* counts = nullptr;
    for (const StationLedgerMonth& month : station->Months) {
      if (counts == nullptr || month.Year != year) {
        year = month.Year;
        StationYear& entry = years[year];
        entry.Year = year;
        entry.Stations.emplace_back(station, StationCountsRecord{});
        counts = &entry.Stations.back().second;
      }
      AddStationCounts(*counts, month.Counts);
    }
  }
  std::vector<StationYear> ordered;
  for (auto& [year, entry] : years) {
    std::sort(entry.Stations.begin(), entry.Stations.end(), [](const auto& a, const auto& b) {
      if (a.second.Sessions != b.second.Sessions) return a.second.Sessions > b.second.Sessions;
      if (a.second.Seconds != b.second.Seconds) return a.second.Seconds > b.second.Seconds;
      return a.first->Station.View() < b.first->Station.View();
    });
    ordered.push_back(std::move(entry));
  }
  return ordered;
}

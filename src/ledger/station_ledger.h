// The station file (<CALL>.VXS, report/station_file.h) read back: its
// records summed per call, station and month, with each station's totals.
// The station outputs of the history are made from this summary alone.
//
// The lines are read as the ledger's are (ledger/ledger_lines.h): a line
// longer than the ledger's longest record is skipped as too long. Blank lines
// and header lines are passed over; a record is the header's 44 fields, the
// last 38 whole decimal numbers; any other line is skipped with its number
// and reason. A record whose date is not a year and a month 01 to 12 is
// skipped too: a station's history is by month.
//
// Memory grows with the summary (one slot per call, station and month),
// never with the bytes of the file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ledger/ledger.h"
#include "stations/stations.h"
#include "text/fixed_text.h"

struct StationLedgerMonth {
  std::uint16_t Year;
  std::uint8_t Month;
  StationCountsRecord Counts;
};

struct LedgerStation {
  FixedText<80> Call;                      // the BBS's, as UTF-8
  FixedText<80> Station;                   // as UTF-8
  std::vector<StationLedgerMonth> Months;  // in date order
  StationCountsRecord Total;
};

struct StationLedgerSummary {
  FixedText<255> Name;                  // the file's name, as UTF-8
  std::vector<LedgerStation> Stations;  // by call, then station
  std::uint64_t Lines = 0;
  std::uint64_t Records = 0;
  std::uint64_t SkippedTotal = 0;
  std::vector<LedgerSkip> Skipped;  // the first LedgerSkipsKept of them
};

// Reads the file. Returns 0, or the OS error that stopped the reading.
int SummariseStationLedger(std::string_view name, StationLedgerSummary& summary);
// The same for a file's bytes in memory, fed in chunks of that size (0: whole).
void SummariseStationLedgerBytes(std::string_view name, std::string_view bytes,
                                 StationLedgerSummary& summary, std::size_t chunkSize = 0);

// A year of one call's stations, its busiest first: by sessions, then
// connected time, then station.
struct StationYear {
  std::uint16_t Year;
  std::vector<std::pair<const LedgerStation*, StationCountsRecord>> Stations;
};
// The years of the call's stations (the summary's stations from first to
// last, all of one call), oldest first, each with every station it holds.
std::vector<StationYear> StationYearsOf(const LedgerStation* first, const LedgerStation* last);

// Adds one station's counts to another's.
void AddStationCounts(StationCountsRecord& sum, const StationCountsRecord& counts);

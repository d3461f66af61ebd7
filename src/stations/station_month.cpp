// The month's stations: a row per station as it first comes, found again by
// the hash of its call, and past the bound one row for all the rest.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "stations/station_rows.h"
#include "stations/stations.h"

StationMonthRecord StationMonth;

std::uint32_t NewStationRow(const StationCall& station, std::uint32_t slot) {
  // A station that calls itself so shares the row; it is still written.
  if (StationMonth.Count == StationsPerMonth || station == OthersStation) {
    StationMonth.OthersUsed = true;
    return OthersRow;
  }
  const std::uint32_t row = StationMonth.Count++;
  StationMonth.Rows[row] = StationRowRecord{station, {}};
  StationMonth.At[slot] = static_cast<std::uint16_t>(row + 1);
  return row;
}

void ResetStationMonth() {
  StationMonth.Count = 0;
  StationMonth.At.fill(0);
  StationMonth.Others = StationRowRecord{OthersStation, {}};
  StationMonth.OthersUsed = false;
  // The traffic still waiting belongs to the month closed, which settled it
  // (or is forgotten); the partners' rows are this month's no more.
  for (OpenSessionRecord& session : StationSessions.Channels) {
    session.Traffic = {};
    session.PartnerCounts = nullptr;
  }
}

std::size_t SortedStationRows(std::array<std::uint16_t, StationsPerMonth>& order) {
  const std::size_t count = StationMonth.Count;
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint16_t>(i);
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
            [](std::uint16_t a, std::uint16_t b) {
              return StationMonth.Rows[a].Station.View() < StationMonth.Rows[b].Station.View();
            });
  return count;
}

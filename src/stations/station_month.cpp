// The month's stations: a row per station as it first comes, found again by
// the hash of its call, and past the bound one row for all the rest.
#include <algorithm>
#include <cstdint>

#include "stations/station_rows.h"
#include "stations/stations.h"

StationMonthRecord StationMonth;

namespace {

constexpr std::uint32_t SlotMask = static_cast<std::uint32_t>(std::size(StationMonth.At) - 1);
static_assert((std::size(StationMonth.At) & SlotMask) == 0 &&
              std::size(StationMonth.At) >= 2 * StationsPerMonth);

std::uint32_t HashOf(std::string_view call) {
  std::uint32_t hash = 2166136261u;
  for (char c : call) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash ^ hash >> 15;
}

}  // namespace

std::uint32_t StationRowOf(const StationCall& station) {
  const std::string_view call = station.View();
  // A station that calls itself so shares the row; it is still written.
  if (call == OthersStation) {
    StationMonth.OthersUsed = true;
    return OthersRow;
  }
  std::uint32_t slot = HashOf(call) & SlotMask;
  while (const std::uint16_t at = StationMonth.At[slot]) {
    if (StationMonth.Rows[at - 1u].Station == call) return at - 1u;
    slot = (slot + 1) & SlotMask;
  }
  if (StationMonth.Count == StationsPerMonth) {
    StationMonth.OthersUsed = true;
    return OthersRow;
  }
  const std::uint32_t row = StationMonth.Count++;
  StationMonth.Rows[row] = StationRowRecord{station, {}};
  StationMonth.At[slot] = static_cast<std::uint16_t>(row + 1);
  return row;
}

StationCountsRecord& StationCountsAt(std::uint32_t row) {
  return row == OthersRow ? StationMonth.Others.Counts : StationMonth.Rows[row].Counts;
}

void ResetStationMonth() {
  StationMonth.Count = 0;
  StationMonth.At.fill(0);
  StationMonth.Others = StationRowRecord{OthersStation, {}};
  StationMonth.OthersUsed = false;
  ++StationMonth.Generation;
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

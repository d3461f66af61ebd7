// The month's stations: a row per station as it first comes, found again by
// the hash of its call, and past the bound one row for all the rest.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "stations/station_rows.h"
#include "stations/stations.h"

StationMonthRecord StationMonth;

namespace {

constexpr std::uint32_t SlotMask = static_cast<std::uint32_t>(std::size(StationMonth.At) - 1);
static_assert((std::size(StationMonth.At) & SlotMask) == 0 &&
              std::size(StationMonth.At) >= 2 * StationsPerMonth);

// The call's bytes as two words (those past its length are 0), mixed.
std::uint32_t HashOf(const StationCall& call) {
  static_assert(sizeof call.Chars == 12);
  std::uint64_t first;
  std::uint32_t second;
  std::memcpy(&first, call.Chars, sizeof first);
  std::memcpy(&second, call.Chars + 8, sizeof second);
  const std::uint64_t mixed = (first ^ (std::uint64_t{second} << 29)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(mixed >> 40);
}

bool SameCall(const StationCall& a, const StationCall& b) {
  return a.Length == b.Length && std::memcmp(a.Chars, b.Chars, sizeof a.Chars) == 0;
}

}  // namespace

std::uint32_t StationRowOf(const StationCall& station) {
  std::uint32_t slot = HashOf(station) & SlotMask;
  while (const std::uint16_t at = StationMonth.At[slot]) {
    if (SameCall(StationMonth.Rows[at - 1u].Station, station)) return at - 1u;
    slot = (slot + 1) & SlotMask;
  }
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

StationCountsRecord& StationCountsAt(std::uint32_t row) {
  return row == OthersRow ? StationMonth.Others.Counts : StationMonth.Rows[row].Counts;
}

void ResetStationMonth() {
  StationMonth.Count = 0;
  StationMonth.At.fill(0);
  StationMonth.Others = StationRowRecord{OthersStation, {}};
  StationMonth.OthersUsed = false;
  ++StationMonth.Generation;
  for (OpenSessionRecord& session : StationSessions.Channels) session.Counts = nullptr;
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

// Inside the room: a station's row of the month, found by the hash of its
// call or made.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>

#include "stations/stations.h"

// The row of Others, past the bound; also where a station past it counts.
constexpr std::uint32_t OthersRow = 0xFFFFFFFFu;

constexpr std::uint32_t StationSlotMask =
    static_cast<std::uint32_t>(std::size(StationMonth.At) - 1);
static_assert((std::size(StationMonth.At) & StationSlotMask) == 0 &&
              std::size(StationMonth.At) >= 2 * StationsPerMonth);

// A call's bytes past its length are 0: two calls are the same station when
// all their bytes are.
static_assert(sizeof(StationCall) == 13);
inline bool SameStation(const StationCall& a, const StationCall& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The call's bytes as two words, mixed.
inline std::uint32_t StationSlotOf(const StationCall& call) {
  std::uint64_t first;
  std::uint32_t second;
  std::memcpy(&first, call.Chars, sizeof first);
  std::memcpy(&second, call.Chars + 8, sizeof second);
  const std::uint64_t mixed = (first ^ (std::uint64_t{second} << 29)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(mixed >> 40) & StationSlotMask;
}

// The station's row of the month, made at the free slot where its search
// ended when it is new; OthersRow past the bound, where a new station is
// counted among the others.
std::uint32_t NewStationRow(const StationCall& station, std::uint32_t slot);
inline std::uint32_t StationRowOf(const StationCall& station) {
  std::uint32_t slot = StationSlotOf(station);
  while (const std::uint16_t at = StationMonth.At[slot]) {
    if (SameStation(StationMonth.Rows[at - 1u].Station, station)) [[likely]]
      return at - 1u;
    slot = (slot + 1) & StationSlotMask;
  }
  return NewStationRow(station, slot);
}
inline StationCountsRecord& StationCountsAt(std::uint32_t row) {
  return row == OthersRow ? StationMonth.Others.Counts : StationMonth.Rows[row].Counts;
}
inline StationCountsRecord& StationCountsOf(const StationCall& station) {
  return StationCountsAt(StationRowOf(station));
}

// Inside the room: a station's row of the month, found or made.
#pragma once

#include <cstdint>

#include "stations/stations.h"

// The row of Others, past the bound; also where a station past it counts.
constexpr std::uint32_t OthersRow = 0xFFFFFFFFu;

// The station's row of the month, made when it is new; OthersRow past the
// bound, where a new station is counted among the others.
std::uint32_t StationRowOf(const StationCall& station);
StationCountsRecord& StationCountsAt(std::uint32_t row);

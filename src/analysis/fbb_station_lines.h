// What an FBB line tells the stations (stations/stations.h): a connection
// opens its channel's session, a disconnection ends it, a BBS start or stop
// ends them all, and each M, Y and D line counts for a station what the
// tally's classification counted for it: what the classifier's fast path
// decided, or the tally's counters as they stood before the line and after,
// so that the two never disagree.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "analysis/tally.h"
#include "stations/stations.h"

// The counters of the tally that a station's traffic is read from.
struct FbbTrafficCounts {
  TallyCount In;  // every In_ counter
  TallyCount Read;
  TallyCount Forwarded;
  TallyCount Refused;
  TallyCount Yapp_uploads;
  TallyCount Yapp_downloads;
  TallyCount File_uploads;
  TallyCount File_downloads;
};
inline FbbTrafficCounts FbbTrafficCountsOf(const TallyRecord& tally) {
  return {tally.In_Bulletins + tally.In_Personals + tally.In_Traffic + tally.In_Others,
          tally.Out_Others,
          tally.FWD_Others,
          tally.Reject_Count,
          tally.Yapp_uploads,
          tally.Yapp_downloads,
          tally.File_uploads,
          tally.File_downloads};
}

// The line, once classified into the tally, whose counters stood at before
// until it came (a connection, a disconnection and a line of no traffic
// read none). Only a line of the kinds that sessions and traffic are made
// of takes the call: the rest cost one test.
void CountFbbStationLine(std::string_view line, const TallyRecord& tally,
                         const FbbTrafficCounts& before);
inline void SeeFbbStationLine(std::string_view line, const TallyRecord& tally,
                              const FbbTrafficCounts& before) {
  if (tally.Kind != LineKind::Other || (line.size() > 13 && line[12] == 'S')) [[likely]]
    CountFbbStationLine(line, tally, before);
}

// What the FBB classifier's fast path decided for a message line that
// takes none of its branches of few lines, as the stations count it.
enum class FbbStationLine : std::uint8_t {
  Nothing,    // a refusal's row without its "B:", no number
  Stored,     // an In_ counter, by the subcode: a user's send, a reception by forward
  Forwarded,  // FWD_Others: a send to the partner it names
  Read,       // Out_Others
  Kill,       // a kill, counted by no counter of the tally
};
// The send to the partner that the line names, on the channel.
void CountFbbForward(std::string_view line, unsigned channel);
// A user's send, or a reception by forward, by the subcode of a stored
// message's line; a copy, a held message released and an import are neither.
inline constexpr auto FbbTrafficOfStored = [] {
  std::array<std::uint8_t, 256> traffic{};
  traffic.fill(0xFF);
  traffic['S'] = static_cast<std::uint8_t>(StationTraffic::Sent);
  for (unsigned char forward : {'W', '<', 'X'})
    traffic[forward] = static_cast<std::uint8_t>(StationTraffic::FwdFrom);
  return traffic;
}();
// The line on its channel, counted (its counter moved, a kill with a number)
// or not.
inline void CountFbbStationMessage(std::string_view line, unsigned channel, FbbStationLine what,
                                   bool counted) {
  if (!counted) return;
  switch (what) {
    case FbbStationLine::Stored:
      if (const std::uint8_t traffic = FbbTrafficOfStored[static_cast<unsigned char>(line[13])];
          traffic != 0xFF)
        CountStationTraffic(channel, static_cast<StationTraffic>(traffic));
      break;
    case FbbStationLine::Forwarded:
      CountFbbForward(line, channel);
      break;
    case FbbStationLine::Read:
      CountStationTraffic(channel, StationTraffic::Read);
      break;
    case FbbStationLine::Kill:
      CountStationTraffic(channel, StationTraffic::Killed);
      break;
    case FbbStationLine::Nothing:
      break;
  }
}

// The end of an FBB log: its sessions still open end unclosed at its last
// line's time.
void EndFbbStations();

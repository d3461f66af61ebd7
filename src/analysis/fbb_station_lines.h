// What an FBB line tells the stations (stations/stations.h): a connection
// opens its channel's session, a disconnection ends it, a BBS start or stop
// ends them all, and each M, Y and D line counts for a station what the
// tally's classification counted for it: what the classifier's fast path
// decided, or the tally's counters as they stood before the line and after,
// so that the two never disagree.
#pragma once

#include <cstddef>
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

// The line, once classified into the tally by the rules or a branch of few
// lines, whose counters stood at before until it came (a connection, a
// disconnection and a line of no traffic read none). Only a line of the kinds that sessions and
// traffic are made of takes the call: the rest cost one test.
void CountFbbStationLine(std::string_view line, const TallyRecord& tally,
                         const FbbTrafficCounts& before);
inline void SeeFbbStationLine(std::string_view line, const TallyRecord& tally,
                              const FbbTrafficCounts& before) {
  if (tally.Kind != LineKind::Other || (line.size() > 13 && line[12] == 'S')) [[likely]]
    CountFbbStationLine(line, tally, before);
}

// What the FBB classifier's fast path found, each on its channel: a
// connection, a disconnection, a send to the partner that the line names
// (its message number ending at numberEnd).
void CountFbbConnection(std::string_view line, unsigned channel, const FixedText<4>& year);
void CountFbbDisconnection(std::string_view line, unsigned channel, const FixedText<4>& year);
void CountFbbForward(std::string_view line, unsigned channel, std::size_t numberEnd);

// The end of an FBB log: its sessions still open end unclosed at its last
// line's time.
void EndFbbStations();

// What an FBB line tells the stations (stations/stations.h): a connection
// opens its channel's session, a disconnection ends it, a BBS start or stop
// ends them all, and each M, Y and D line counts for a station what the
// tally's classification counted for it, read from the tally itself, so that
// the two never disagree.
#pragma once

#include <string_view>

#include "analysis/tally.h"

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

// The line, classified into the tally, whose counters stood at before.
void CountFbbStationLine(std::string_view line, const FbbTrafficCounts& before,
                         const TallyRecord& tally);

// The end of an FBB log: its sessions still open end unclosed at its last
// line's time.
void EndFbbStations();

// What an FBB line tells the stations (stations/stations.h): a connection
// opens its channel's session, a disconnection ends it, a BBS start or stop
// ends them all, and each M, Y and D line counts for a station what the
// tally's classification counted for it, read from the tally itself, so that
// the two never disagree.
#pragma once

#include <string_view>

#include "analysis/tally.h"

// The line, once classified into the tally. Only a line of the kinds that
// sessions and traffic are made of takes the call: the rest cost one test.
void CountFbbStationLine(std::string_view line, const TallyRecord& tally);
inline void SeeFbbStationLine(std::string_view line, const TallyRecord& tally) {
  if (tally.Kind != LineKind::Other || (line.size() > 13 && line[12] == 'S')) [[likely]]
    CountFbbStationLine(line, tally);
}

// The end of an FBB log: its sessions still open end unclosed at its last
// line's time.
void EndFbbStations();

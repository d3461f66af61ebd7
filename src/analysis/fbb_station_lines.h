// What an FBB line tells the stations (stations/stations.h): a connection
// opens its channel's session, a disconnection ends it, a BBS start or stop
// ends them all, and each M, Y and D line counts for a station what the
// tally's classification counted for it, read from the tally itself, so that
// the two never disagree.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/tally.h"

// The line, once classified into the tally. Only a line of the kinds that
// sessions and traffic are made of takes the call: the rest cost one test.
void CountFbbStationLine(std::string_view line, const TallyRecord& tally);
inline void SeeFbbStationLine(std::string_view line, const TallyRecord& tally) {
  if (tally.Kind != LineKind::Other || (line.size() > 13 && line[12] == 'S')) [[likely]]
    CountFbbStationLine(line, tally);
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
// The line on its channel, counted (its counter moved, a kill with a number)
// or not.
void CountFbbStationMessage(std::string_view line, unsigned channel, FbbStationLine what,
                            bool counted);

// The end of an FBB log: its sessions still open end unclosed at its last
// line's time.
void EndFbbStations();

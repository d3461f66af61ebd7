// What a LinBPQ line tells the stations (stations/stations.h), by the same
// rules as FBB's where they apply. LinBPQ has no channels: a line's call
// field (analysis/bpq_log.h) ties it to its session, and each call with a
// session open holds one of the stations' channels while it lasts.
//
// - A session opens at "|CALL Incoming Connect from CALL ..." (a user or a
//   partner connecting to us) and at "|PARTNER Connecting to BBS PARTNER"
//   (our own forwarding session: a forward session from its start). A
//   refused connect ("... Rejected", "... Rejected by Exclude Flag") opens
//   nothing.
// - It ends at "|CALL CALL Disconnected". A new connect of the same call, a
//   BBS start ("!          Mail Starting") or the log's end leave it
//   unclosed, its time counted up to that line.
// - LinBPQ cuts its daily file at 00:00 UTC: a session still open at a
//   file's end ends there, unclosed, as at the end of any log, and is
//   counted in that file's records. The records of a log are final when
//   its end writes them, and a session carried on to a next file that never
//   comes (the run's last log, a missing one, an archive's last member)
//   would be counted nowhere. What the session does after midnight still
//   counts for its station: its lines name their call, so a line of traffic
//   whose call has no session open counts for that call's station. A run
//   that counts a log in parts (--new) keeps the session open at the end of
//   a part, as for FBB, and it runs on into the next BPQ log of the run, as
//   the calls' state does (analysis/log_scan.cpp), so that the run that
//   reads across midnight counts it whole where it ends; a later run, which
//   reads again only the log it counts on, does not know it.
// - Traffic, attributed to the line's call, as the BPQ classifier counts it
//   in the tally: Sent (a message stored from a user), Read, Fwd_From (a
//   message received from a partner), Fwd_To (a proposal of ours the partner
//   accepted), Refused (every proposal refused, either way), Yapp_uploads,
//   Yapp_downloads, File_downloads; and Killed ("Message #N Killed"), which
//   the tally does not count. A user's message refused at its entry is no
//   proposal: it counts for no station. File_uploads stays 0.
// - When every channel holds an open session, the next call takes the
//   channel of the session that began first, which ends unclosed, as a new
//   connection on an FBB channel ends the session there.
#pragma once

#include <string_view>

#include "analysis/bpq_log.h"
#include "analysis/tally.h"
#include "stations/stations.h"

// The counters of the tally that a station's traffic is read from.
struct BpqTrafficCounts {
  TallyCount In;         // every In_ counter
  TallyCount Read;       // every Out_ counter
  TallyCount Forwarded;  // every FWD_ counter
  TallyCount Refused;
  TallyCount Yapp_uploads;
  TallyCount Yapp_downloads;
  TallyCount File_downloads;
};
inline BpqTrafficCounts BpqTrafficCountsOf(const TallyRecord& tally) {
  return {tally.In_Bulletins + tally.In_Personals + tally.In_Traffic + tally.In_Others,
          tally.Out_Bulletins + tally.Out_Personals + tally.Out_Traffic + tally.Out_Others,
          tally.FWD_Bulletins + tally.FWD_Personals + tally.FWD_Traffic + tally.FWD_Others,
          tally.Reject_Count,
          tally.Yapp_uploads,
          tally.Yapp_downloads,
          tally.File_downloads};
}

// The tally's counters as they stood after the last line that counted: the
// BPQ classifier gives every line that moves a counter a kind other than
// Other, so a line of that kind reads what it counted against these, and
// no other line needs to. A reset tally (its kind AfterReset) is read again.
extern BpqTrafficCounts BpqTallyCounted;

// The line, once classified into the tally. Only a line that counted
// something, a connect or a disconnect, a line with no call ('!' Mail
// Starting) or a '>' line that may be a kill takes the call.
void CountBpqStationLine(std::string_view line, const TallyRecord& tally);
[[gnu::always_inline]] inline void SeeBpqStationLine(std::string_view line,
                                                     const TallyRecord& tally) {
  if (line.size() <= BpqTextAt) [[unlikely]]
    return;
  const char flag = line[BpqFlagAt];
  if (tally.Kind != LineKind::Other || flag == '!' || (flag == '>' && line[BpqTextAt] == 'M'))
    CountBpqStationLine(line, tally);
}

// The end of a BPQ log: its sessions still open end unclosed at its last
// line's time.
void EndBpqStations();

// Who used the BBS: its sessions, per channel while they are open, and per
// station the counters of the month being counted in the current log. A log
// format that names stations feeds it (FBB: analysis/fbb_station_lines.cpp;
// LinBPQ, which has no channels, a channel for each call with a session
// open: analysis/bpq_station_lines.h); the rules of a session are the same
// for every such format.
//
// A session opens on its channel and ends at its channel's disconnection, a
// new connection on the channel, a BBS start or stop, or the log's end; all
// but the first leave it unclosed, its time counted up to that line. A
// session counts, its time whole, in the month in which it ends, since only
// then is its time known; a traffic line counts in its own month. Two
// sessions of one station on two channels are two sessions, and both times
// count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "text/fixed_text.h"

// Counters are 64 bits wide, as the tally's: they never wrap.
using StationCount = std::uint64_t;

// A station's call, without its SSID, in upper case; a longer one is cut.
// The bytes past its length are 0, so that calls compare as words.
using StationCall = FixedText<12>;

// The row that sums the stations past StationsPerMonth.
constexpr std::string_view OthersStation = "OTHERS";
constexpr std::size_t StationsPerMonth = 500;
// Channels 0 to StationChannelCount - 1.
constexpr std::size_t StationChannelCount = 100;

struct StationCountsRecord {
  StationCount Sessions;          // sessions that ended this month
  StationCount Seconds;           // their connected time
  StationCount Unclosed;          // of them, those that ended with no disconnection
  StationCount Forward_Sessions;  // of them, those with a forward script or forward traffic
  StationCount Sent;              // messages stored by the station as a user
  StationCount Read;
  StationCount Killed;
  StationCount Yapp_uploads;
  StationCount Yapp_downloads;
  StationCount File_uploads;
  StationCount File_downloads;
  StationCount Fwd_To;                 // messages forwarded to the station as a partner
  StationCount Fwd_From;               // messages received from it by forward
  StationCount Refused;                // proposals refused to or by it as a partner
  std::array<StationCount, 24> Hours;  // the sessions counted here, by the hour they began
};

// The station file's columns after the station, in order, and the one list
// of them: the writer's header and records and the reader take them from it.
struct StationCounter {
  StationCount StationCountsRecord::*Member;
  std::string_view Name;
};
constexpr StationCounter StationCounters[14] = {
    {&StationCountsRecord::Sessions, "Sessions"},
    {&StationCountsRecord::Seconds, "Seconds"},
    {&StationCountsRecord::Unclosed, "Unclosed"},
    {&StationCountsRecord::Forward_Sessions, "Forward_Sessions"},
    {&StationCountsRecord::Sent, "Sent"},
    {&StationCountsRecord::Read, "Read"},
    {&StationCountsRecord::Killed, "Killed"},
    {&StationCountsRecord::Yapp_uploads, "Yapp_uploads"},
    {&StationCountsRecord::Yapp_downloads, "Yapp_downloads"},
    {&StationCountsRecord::File_uploads, "File_uploads"},
    {&StationCountsRecord::File_downloads, "File_downloads"},
    {&StationCountsRecord::Fwd_To, "Fwd_To"},
    {&StationCountsRecord::Fwd_From, "Fwd_From"},
    {&StationCountsRecord::Refused, "Refused"},
};

// What a traffic line counts for a station.
enum class StationTraffic : std::uint8_t {
  Sent,
  Read,
  Killed,
  YappUpload,
  YappDownload,
  FileUpload,
  FileDownload,
  FwdTo,
  FwdFrom,
  Refused,
  Nothing,  // counts for no station
};

// How a session ended.
enum class SessionEnd : std::uint8_t {
  Disconnected,  // its channel's disconnection
  Unclosed,      // a new connection on its channel, a BBS start or stop, the log's end
};

struct StationRowRecord {
  StationCall Station;
  StationCountsRecord Counts;
};

// The stations of the month being counted, in the order they first came;
// Others sums those that came past the bound.
struct StationMonthRecord {
  std::array<StationRowRecord, StationsPerMonth> Rows;
  std::uint32_t Count;                 // rows in use
  std::array<std::uint16_t, 1024> At;  // by the call's hash: a row's place + 1, 0 for none
  StationRowRecord Others;
  bool OthersUsed;  // a station came past the bound
};
extern StationMonthRecord StationMonth;

// A session open on its channel. Its own traffic waits in it, by
// StationTraffic (Nothing's place a sink), until the session ends or the
// month's rows are settled; traffic on a channel with no session open waits
// there until the next connection drops it.
struct OpenSessionRecord {
  bool Open;
  bool Forward;        // a forward script, or forward traffic seen in it
  std::uint8_t Hour;   // the hour it began
  std::int64_t Began;  // seconds, on StationSecondsOf's scale
  StationCall Station;
  std::array<StationCount, static_cast<std::size_t>(StationTraffic::Nothing) + 1> Traffic;
  // The partner that the channel's forward lines named last, and its row in
  // this month; nullptr: not looked up in this month.
  StationCall Partner;
  StationCountsRecord* PartnerCounts;
};

struct StationSessionsRecord {
  std::array<OpenSessionRecord, StationChannelCount> Channels;
};
extern StationSessionsRecord StationSessions;

// Whether the scan counts stations; a run counts them, a measurement may not.
struct StationCountingRecord {
  bool On;
  // The end of a scan leaves the open sessions open: a log counted in parts
  // (--new, --follow), whose next part, or the next run's reading of this
  // one again, goes on with them.
  bool KeepsOpenSessions;
};
extern StationCountingRecord StationCounting;

// Seconds since a fixed day of a date and time of day (any proleptic
// Gregorian date from year 1 on), for the length of a session across
// midnight, a month's end and the New Year.
std::int64_t StationSecondsOf(int year, int month, int day, int hour, int minute, int second);

// Starts a log: no session open, no station counted.
void StartStationLog();

// The channel's session ends at the time, if one is open.
void EndStationSession(unsigned channel, std::int64_t when, SessionEnd end);

// A session of the station opens on the channel at the time; a session
// still open there ends unclosed first.
inline void OpenStationSession(unsigned channel, const StationCall& station, std::int64_t when,
                               unsigned hour, bool forwardScript);

// Every open session ends unclosed at the time: a BBS start or stop.
void EndEveryStationSession(std::int64_t when);

// A traffic line on the channel, counted for the station of its open
// session; with none open it counts for no station. Forward traffic marks
// the session as a forward session.
inline void CountStationTraffic(unsigned channel, StationTraffic traffic);
// The same for a count of 0 or 1, with no branch.
inline void AddStationTraffic(unsigned channel, StationTraffic traffic, unsigned count);
// The same for the partner that a forward line names, where it counts
// whichever station's session it came in; one that names none counts as a
// line of the session.
void CountPartnerTraffic(unsigned channel, StationTraffic traffic, const StationCall& partner);

// The end of the log at its last line's time: every open session ends unclosed.
void EndStationLog(std::int64_t when);

// The month's rows as they stand: the traffic waiting in the open sessions
// added to their stations' rows. The scan settles them before a month
// closes and where it stops; the rows are read only after that.
void SettleStationMonth();

// The rows of the month, sorted by station, Others last when it was used:
// calls take with every row, and returns whether Others was used.
template <typename Take>
bool ForEachStationRow(Take take);

// Starts the next month's rows; open sessions stay open, the traffic still
// waiting in them dropped (settled before, or forgotten). Whoever resets
// the tally at a month's close resets these with it.
void ResetStationMonth();

// --- what the inline functions need ---------------------------------------
inline constexpr StationCount StationCountsRecord::*StationTrafficCounters[] = {
    &StationCountsRecord::Sent,           &StationCountsRecord::Read,
    &StationCountsRecord::Killed,         &StationCountsRecord::Yapp_uploads,
    &StationCountsRecord::Yapp_downloads, &StationCountsRecord::File_uploads,
    &StationCountsRecord::File_downloads, &StationCountsRecord::Fwd_To,
    &StationCountsRecord::Fwd_From,       &StationCountsRecord::Refused,
};
static_assert(std::size(StationTrafficCounters) ==
              static_cast<std::size_t>(StationTraffic::Refused) + 1);

constexpr bool IsForwardTraffic(StationTraffic traffic) {
  return traffic == StationTraffic::FwdTo || traffic == StationTraffic::FwdFrom ||
         traffic == StationTraffic::Refused;
}

inline void AddStationTraffic(unsigned channel, StationTraffic traffic, unsigned count) {
  if (channel >= StationChannelCount) [[unlikely]]
    return;
  StationSessions.Channels[channel].Traffic[static_cast<std::size_t>(traffic)] += count;
}
inline void CountStationTraffic(unsigned channel, StationTraffic traffic) {
  AddStationTraffic(channel, traffic, 1);
}

inline void OpenStationSession(unsigned channel, const StationCall& station, std::int64_t when,
                               unsigned hour, bool forwardScript) {
  if (channel >= StationChannelCount) [[unlikely]]
    return;
  OpenSessionRecord& session = StationSessions.Channels[channel];
  if (session.Open) [[unlikely]]
    EndStationSession(channel, when, SessionEnd::Unclosed);
  // What came with no session open counts for no station.
  session.Traffic = {};
  if (station.Empty()) [[unlikely]]
    return;
  session.Station = station;
  session.Open = true;
  session.Forward = forwardScript;
  session.Hour = static_cast<std::uint8_t>(hour % 24);
  session.Began = when;
}

// The month's rows in station order, as places in StationMonth.Rows.
std::size_t SortedStationRows(std::array<std::uint16_t, StationsPerMonth>& order);

template <typename Take>
bool ForEachStationRow(Take take) {
  std::array<std::uint16_t, StationsPerMonth> order;
  const std::size_t count = SortedStationRows(order);
  for (std::size_t i = 0; i < count; ++i) take(StationMonth.Rows[order[i]]);
  if (StationMonth.OthersUsed) take(StationMonth.Others);
  return StationMonth.OthersUsed;
}

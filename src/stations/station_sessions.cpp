// The session rules: a session per channel, counted for its station when it
// ends; traffic counted for its station as it comes.
#include <cstdint>

#include "stations/station_rows.h"
#include "stations/stations.h"

StationSessionsRecord StationSessions;
StationCountingRecord StationCounting;

std::int64_t StationSecondsOf(int year, int month, int day, int hour, int minute, int second) {
  // Days from 1 March of year 0 (the leap day last in its year), as civil
  // calendars count them.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = std::int64_t{era} * 146097 + dayOfEra;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

void StartStationLog() {
  for (OpenSessionRecord& session : StationSessions.Channels) session = OpenSessionRecord{};
  ResetStationMonth();
}

void OpenStationSession(unsigned channel, const StationCall& station, std::int64_t when,
                        unsigned hour, bool forwardScript) {
  if (channel >= StationChannelCount) return;
  OpenSessionRecord& session = StationSessions.Channels[channel];
  if (session.Open) EndStationSession(channel, when, SessionEnd::Unclosed);
  if (station.Empty()) return;
  // The same station again on its channel keeps its row.
  if (!(session.Station == station)) {
    session.Station = station;
    session.Counts = nullptr;
  }
  session.Open = true;
  session.Forward = forwardScript;
  session.Hour = static_cast<std::uint8_t>(hour % 24);
  session.Began = when;
}

void EndStationSession(unsigned channel, std::int64_t when, SessionEnd end) {
  if (channel >= StationChannelCount) return;
  OpenSessionRecord& session = StationSessions.Channels[channel];
  if (!session.Open) return;
  session.Open = false;
  StationCountsRecord& counts = CountsOfSession(session);
  ++counts.Sessions;
  // A clock set back during the session gives it no time rather than a wrapped one.
  if (when > session.Began) counts.Seconds += static_cast<StationCount>(when - session.Began);
  if (end == SessionEnd::Unclosed) ++counts.Unclosed;
  if (session.Forward) ++counts.Forward_Sessions;
  ++counts.Hours[session.Hour];
}

void EndEveryStationSession(std::int64_t when) {
  for (unsigned channel = 0; channel < StationChannelCount; ++channel)
    EndStationSession(channel, when, SessionEnd::Unclosed);
}

StationCountsRecord& LookUpSessionCounts(OpenSessionRecord& session) {
  session.Counts = &StationCountsAt(StationRowOf(session.Station));
  return *session.Counts;
}

void CountPartnerTraffic(unsigned channel, StationTraffic traffic, const StationCall& partner) {
  const bool open = channel < StationChannelCount && StationSessions.Channels[channel].Open;
  if (partner.Empty() || (open && StationSessions.Channels[channel].Station == partner)) {
    CountStationTraffic(channel, traffic);
    return;
  }
  if (open && IsForwardTraffic(traffic)) StationSessions.Channels[channel].Forward = true;
  ++(StationCountsAt(StationRowOf(partner)).*
     StationTrafficCounters[static_cast<std::size_t>(traffic)]);
}

void EndStationLog(std::int64_t when) {
  EndEveryStationSession(when);
}

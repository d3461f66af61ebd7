// The session rules: a session per channel, counted for its station when it
// ends; traffic counted for its station as it comes.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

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

namespace {

// The ten traffic counters lie side by side in a station's counts, in the
// order of StationTraffic, as a session's waiting traffic does: added two at
// a time.
constexpr std::size_t TrafficKinds = std::size(StationTrafficCounters);
static_assert(offsetof(StationCountsRecord, Refused) - offsetof(StationCountsRecord, Sent) ==
                  (TrafficKinds - 1) * sizeof(StationCount) &&
              TrafficKinds % 2 == 0);

void AddTraffic(StationCountsRecord& counts, const OpenSessionRecord& session) {
  unsigned char* to =
      reinterpret_cast<unsigned char*>(&counts) + offsetof(StationCountsRecord, Sent);
  const auto* from = reinterpret_cast<const unsigned char*>(session.Traffic.data());
  for (std::size_t at = 0; at < TrafficKinds * sizeof(StationCount); at += 16) {
    const __m128i sum = _mm_add_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to + at)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), sum);
  }
}

bool HasForwardTraffic(const OpenSessionRecord& session) {
  return (session.Traffic[static_cast<std::size_t>(StationTraffic::FwdTo)] |
          session.Traffic[static_cast<std::size_t>(StationTraffic::FwdFrom)] |
          session.Traffic[static_cast<std::size_t>(StationTraffic::Refused)]) != 0;
}

}  // namespace

void StartStationLog() {
  for (OpenSessionRecord& session : StationSessions.Channels) session = OpenSessionRecord{};
  ResetStationMonth();
}

void EndStationSession(unsigned channel, std::int64_t when, SessionEnd end) {
  if (channel >= StationChannelCount) return;
  OpenSessionRecord& session = StationSessions.Channels[channel];
  if (!session.Open) return;
  session.Open = false;
  StationCountsRecord& counts = StationCountsOf(session.Station);
  AddTraffic(counts, session);
  ++counts.Sessions;
  // A clock set back during the session gives it no time rather than a wrapped one.
  if (when > session.Began) counts.Seconds += static_cast<StationCount>(when - session.Began);
  counts.Unclosed += end == SessionEnd::Unclosed;
  counts.Forward_Sessions += session.Forward || HasForwardTraffic(session);
  ++counts.Hours[session.Hour];
}

void EndEveryStationSession(std::int64_t when) {
  for (unsigned channel = 0; channel < StationChannelCount; ++channel)
    EndStationSession(channel, when, SessionEnd::Unclosed);
}

// A session's waiting traffic makes its station's row only where there is
// some.
void SettleStationMonth() {
  for (OpenSessionRecord& session : StationSessions.Channels) {
    if (!session.Open) continue;
    StationCount any = 0;
    for (std::size_t kind = 0; kind < TrafficKinds; ++kind) any |= session.Traffic[kind];
    if (any == 0) continue;
    AddTraffic(StationCountsOf(session.Station), session);
    session.Forward |= HasForwardTraffic(session);
    session.Traffic = {};
  }
}

void CountPartnerTraffic(unsigned channel, StationTraffic traffic, const StationCall& partner) {
  if (channel >= StationChannelCount) {
    if (!partner.Empty())
      ++(StationCountsOf(partner).*StationTrafficCounters[static_cast<std::size_t>(traffic)]);
    return;
  }
  OpenSessionRecord& session = StationSessions.Channels[channel];
  if (partner.Empty() || (session.Open && SameStation(session.Station, partner))) {
    CountStationTraffic(channel, traffic);
    return;
  }
  if (session.Open && IsForwardTraffic(traffic)) session.Forward = true;
  if (session.PartnerCounts == nullptr || !SameStation(session.Partner, partner)) {
    session.Partner = partner;
    session.PartnerCounts = &StationCountsOf(partner);
  }
  ++(session.PartnerCounts->*StationTrafficCounters[static_cast<std::size_t>(traffic)]);
}

void EndStationLog(std::int64_t when) {
  EndEveryStationSession(when);
}

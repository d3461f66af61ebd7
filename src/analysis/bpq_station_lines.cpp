// LinBPQ lines as sessions and traffic of stations: each call with a session
// open holds a channel of the stations' (analysis/bpq_station_lines.h has
// the rules). The channels a log has handed out are searched for the line's
// call only on the few lines that count something.
#include "analysis/bpq_station_lines.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/bpq_log.h"
#include "analysis/line_words.h"
#include "analysis/log_lines.h"
#include "stations/stations.h"
#include "text/ascii_case.h"

BpqTrafficCounts BpqTallyCounted;

namespace {

struct BpqStationChannelsRecord {
  // The call field of the session open on each channel; a channel holds a
  // session while the stations' record of it is open.
  std::array<std::array<char, BpqCallField>, StationChannelCount> Calls;
  unsigned Used;  // channels handed out since the last end: 0 to Used - 1
  unsigned Last;  // the channel found last, as a session's lines come in runs
  // The time of the last line that opened or ended a session, for a log
  // whose last line carries no stamp.
  std::int64_t LastSession;
  bool Seen;
  // The day last dated, on StationSecondsOf's scale, and its YYMMDD.
  std::uint64_t DayKey;
  std::int64_t Day;
};
BpqStationChannelsRecord BpqStationChannels;

constexpr unsigned NoChannel = StationChannelCount;

bool Holds(unsigned channel, const char* call) {
  return StationSessions.Channels[channel].Open &&
         std::memcmp(BpqStationChannels.Calls[channel].data(), call, BpqCallField) == 0;
}

// The channel of the call's open session; NoChannel for none.
unsigned ChannelOf(const char* call) {
  BpqStationChannelsRecord& channels = BpqStationChannels;
  if (channels.Last < channels.Used && Holds(channels.Last, call)) return channels.Last;
  for (unsigned channel = 0; channel < channels.Used; ++channel) {
    if (Holds(channel, call)) {
      channels.Last = channel;
      return channel;
    }
  }
  return NoChannel;
}

// A channel for a new session of the call: its own if it has one open (which
// the new session ends unclosed), a free one, or that of the session that
// began first.
unsigned ChannelFor(const char* call) {
  BpqStationChannelsRecord& channels = BpqStationChannels;
  unsigned channel = ChannelOf(call);
  if (channel == NoChannel) {
    for (unsigned at = 0; at < channels.Used && channel == NoChannel; ++at)
      if (!StationSessions.Channels[at].Open) channel = at;
  }
  if (channel == NoChannel && channels.Used < StationChannelCount) channel = channels.Used++;
  if (channel == NoChannel) {
    channel = 0;
    for (unsigned at = 1; at < StationChannelCount; ++at)
      if (StationSessions.Channels[at].Began < StationSessions.Channels[channel].Began)
        channel = at;
  }
  std::memcpy(channels.Calls[channel].data(), call, BpqCallField);
  channels.Last = channel;
  return channel;
}

// The station of a call field: the call up to its SSID's '-' or its
// padding, in upper case.
StationCall StationOf(const char* call) {
  StationCall station;
  std::size_t length = 0;
  while (length < BpqCallField && length < sizeof station.Chars && call[length] != ' ' &&
         call[length] != '-') {
    station.Chars[length] = AsciiUpper(call[length]);
    ++length;
  }
  station.Length = static_cast<decltype(station.Length)>(length);
  return station;
}

int TwoDigits(const char* at) {
  return (at[0] - '0') * 10 + (at[1] - '0');
}

// "YYMMDD HH:MM:SS ": a BPQ stamp is never of the 1900s.
struct StampTime {
  std::int64_t Seconds;  // on StationSecondsOf's scale
  unsigned Hour;
};
StampTime TimeOfStamp(const char* stamp) {
  BpqStationChannelsRecord& channels = BpqStationChannels;
  const std::uint64_t day = Load64(stamp) & 0xFFFFFFFFFFFFull;
  if (day != channels.DayKey) [[unlikely]] {
    channels.DayKey = day;
    channels.Day = StationSecondsOf(2000 + TwoDigits(stamp), TwoDigits(stamp + 2),
                                    TwoDigits(stamp + 4), 0, 0, 0);
  }
  const int hour = TwoDigits(stamp + 7);
  return {channels.Day + (hour * 60 + TwoDigits(stamp + 10)) * 60 + TwoDigits(stamp + 13),
          static_cast<unsigned>(hour) % 24};
}

// "YYMMDD HH:MM:SS " in two words: each digit's high half 3 and its low
// half below 10 (adding 6 to it carries into no higher bit), each separator
// itself.
bool HasStamp(std::string_view line) {
  if (line.size() < 16) return false;
  constexpr std::uint64_t High = 0xF0F0F0F0F0F0F0F0ull, Low = 0x0F0F0F0F0F0F0F0Full;
  // "YYMMDD H": digits but at 6; "H:MM:SS ": digits but at 1, 4 and 7.
  constexpr std::uint64_t DigitsA = 0xFF00FFFFFFFFFFFFull, DigitsB = 0x00FFFF00FFFF00FFull;
  constexpr std::uint64_t BlankA = 0x0020000000000000ull, MarksB = 0x2000003A00003A00ull;
  const std::uint64_t a = Load64(line.data()), b = Load64(line.data() + 8);
  const bool shapeA =
      (a & ((High & DigitsA) | ~DigitsA)) == ((0x3030303030303030ull & DigitsA) | BlankA);
  const bool shapeB =
      (b & ((High & DigitsB) | ~DigitsB)) == ((0x3030303030303030ull & DigitsB) | MarksB);
  const std::uint64_t carries = (((a & Low & DigitsA) + (0x0606060606060606ull & DigitsA)) |
                                 ((b & Low & DigitsB) + (0x0606060606060606ull & DigitsB))) &
                                0x1010101010101010ull;
  return shapeA && shapeB && carries == 0;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// "Incoming Connect from unknown user CALL Rejected", "Incoming Connect from
// CALL Rejected by Exclude Flag".
bool IsRefusedConnect(std::string_view text) {
  return text.ends_with(" Rejected") || text.ends_with(" Rejected by Exclude Flag");
}

// "Message #12 Killed".
bool IsKill(std::string_view text) {
  return StartsWith(text, "Message #") && text.size() > 16 && IsDigit(text[9]) &&
         text.ends_with(" Killed");
}

void Count(unsigned channel, const StationCall& station, StationTraffic traffic, TallyCount count) {
  if (count == 0) return;
  if (channel != NoChannel) {
    AddStationTraffic(channel, traffic, static_cast<unsigned>(count));
    return;
  }
  // With no session open the line's call still names its station.
  for (TallyCount i = 0; i < count; ++i) CountPartnerTraffic(NoChannel, traffic, station);
}

// What a counter moved by since the last line that counted; all of it when
// the tally was reset in between unseen.
TallyCount Moved(TallyCount now, TallyCount before) {
  return now >= before ? now - before : now;
}

void CountTraffic(std::string_view line, const TallyRecord& tally) {
  const BpqTrafficCounts now = BpqTrafficCountsOf(tally);
  const BpqTrafficCounts before = BpqTallyCounted;
  BpqTallyCounted = now;
  const std::string_view text = line.substr(BpqTextAt);
  const char flag = line[BpqFlagAt];
  const bool kill = flag == '>' && text[0] == 'M' && IsKill(text);
  // A user's message refused at its entry ("*** Error- ...") is no proposal.
  const TallyCount refused = text[0] == '*' ? 0 : Moved(now.Refused, before.Refused);
  const bool any =
      kill || now.In != before.In || now.Read != before.Read || now.Forwarded != before.Forwarded ||
      refused != 0 || now.Yapp_uploads != before.Yapp_uploads ||
      now.Yapp_downloads != before.Yapp_downloads || now.File_downloads != before.File_downloads;
  if (!any) return;
  const char* const call = line.data() + BpqCallAt;
  const unsigned channel = ChannelOf(call);
  const StationCall station = channel == NoChannel ? StationOf(call) : StationCall{};
  if (station.Empty() && channel == NoChannel) return;
  // What the BBS tells a user ('>' "Message:") is the user's send; what a
  // partner sends ('|' "Uncompressing Message", '<' "/ex") is a reception.
  Count(channel, station, flag == '>' ? StationTraffic::Sent : StationTraffic::FwdFrom,
        Moved(now.In, before.In));
  Count(channel, station, StationTraffic::Read, Moved(now.Read, before.Read));
  Count(channel, station, StationTraffic::FwdTo, Moved(now.Forwarded, before.Forwarded));
  Count(channel, station, StationTraffic::Refused, refused);
  Count(channel, station, StationTraffic::YappUpload, Moved(now.Yapp_uploads, before.Yapp_uploads));
  Count(channel, station, StationTraffic::YappDownload,
        Moved(now.Yapp_downloads, before.Yapp_downloads));
  Count(channel, station, StationTraffic::FileDownload,
        Moved(now.File_downloads, before.File_downloads));
  Count(channel, station, StationTraffic::Killed, kill);
}

bool HasNoCall(const char* call) {
  return std::memcmp(call, "          ", BpqCallField) == 0;
}

}  // namespace

void CountBpqStationLine(std::string_view line, const TallyRecord& tally) {
  BpqStationChannelsRecord& channels = BpqStationChannels;
  const char* const call = line.data() + BpqCallAt;
  const std::string_view text = line.substr(BpqTextAt);
  if (HasNoCall(call)) {
    if (line[BpqFlagAt] == '!' && StartsWith(text, "Mail Starting") && HasStamp(line)) {
      channels.LastSession = TimeOfStamp(line.data()).Seconds;
      channels.Seen = true;
      EndEveryStationSession(channels.LastSession);
    }
    return;
  }
  switch (tally.Kind) {
    case LineKind::CLine: {
      if (!HasStamp(line) || IsRefusedConnect(text)) return;
      const StampTime began = TimeOfStamp(line.data());
      channels.LastSession = began.Seconds;
      channels.Seen = true;
      OpenStationSession(ChannelFor(call), StationOf(call), began.Seconds, began.Hour,
                         StartsWith(text, "Connecting to BBS "));
      return;
    }
    case LineKind::XLine: {
      // A YAPP download that only the disconnect tells of counts first.
      CountTraffic(line, tally);
      const unsigned channel = ChannelOf(call);
      if (channel == NoChannel || !HasStamp(line)) return;
      channels.LastSession = TimeOfStamp(line.data()).Seconds;
      EndStationSession(channel, channels.LastSession, SessionEnd::Disconnected);
      return;
    }
    default:
      CountTraffic(line, tally);
      return;
  }
}

// A session still open was opened by a stamped line, so the log's last line
// has a stamp unless it is no BPQ line at all.
void EndBpqStations() {
  BpqStationChannelsRecord& channels = BpqStationChannels;
  if (channels.Seen) {
    const std::string_view last = LogLine.View();
    EndStationLog(HasStamp(last) ? TimeOfStamp(last.data()).Seconds : channels.LastSession);
  }
  channels.Seen = false;
  channels.Used = 0;
  channels.Last = 0;
}

// FBB lines as sessions and traffic of stations. The channel is at positions
// 11 and 12, the event letter at 13; a connection's text is its port letter,
// a blank and "CALL-SSID[ VIA ...][ {...}]", the whole text cut to 66
// characters, so that a long VIA list may lose its end and the forward
// script with it.
#include "analysis/fbb_station_lines.h"

#include <cstdint>
#include <cstring>

#include "analysis/fbb_log.h"
#include "stations/stations.h"

namespace {

// The date and time of the last line fed, and its year.
struct FbbStationStampRecord {
  char Stamp[10];
  FixedText<4> Year;
  bool Seen;
};
FbbStationStampRecord FbbStationStamp;

// Positions 1 to 12 digits, the month 01 to 12, and an event letter.
bool IsDatedLine(std::string_view line) {
  if (line.size() < 13 || line[12] < 'A' || line[12] > 'Z') return false;
  for (char c : line.substr(0, 12))
    if (c < '0' || c > '9') return false;
  const int month = (line[0] - '0') * 10 + (line[1] - '0');
  return month >= 1 && month <= 12;
}

int TwoDigits(const char* at) {
  return (at[0] - '0') * 10 + (at[1] - '0');
}

// A year that is no number of four digits (a typed "??") still dates the
// session's length: a leap year, so that 29 February is a day.
int YearNumber(const FixedText<4>& year) {
  int number = 0;
  for (char c : year.View()) {
    if (c < '0' || c > '9') return 2000;
    number = number * 10 + (c - '0');
  }
  return year.Length == 4 ? number : 2000;
}

std::int64_t SecondsOfStamp(const char* stamp, const FixedText<4>& year) {
  return StationSecondsOf(YearNumber(year), TwoDigits(stamp), TwoDigits(stamp + 2),
                          TwoDigits(stamp + 4), TwoDigits(stamp + 6), TwoDigits(stamp + 8));
}

// The station of a connection: the word after the port letter.
std::string_view CallOfConnection(std::string_view line) {
  std::string_view text = line.substr(14);
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  text = text.substr(from);
  return text.substr(0, text.find(' '));
}

// The partner that a send or a refusal names: what follows " V:", to a blank.
std::string_view PartnerOf(std::string_view line) {
  const std::size_t at = line.find(" V:", 14);
  if (at == std::string_view::npos) return {};
  const std::string_view partner = line.substr(at + 3);
  return partner.substr(0, partner.find(' '));
}

// "SI *** ...", "SA *** ...", "SQ *** ...": the BBS starts, comes online or
// stops; "SC 102 CALL" is the send-copy command.
bool IsBbsStartOrStop(std::string_view line) {
  if (line.size() < 18 || line.substr(14, 4) != " ***") return false;
  return line[13] == 'I' || line[13] == 'A' || line[13] == 'Q';
}

bool NumberFollows(std::string_view line) {
  return line.size() >= 16 && line[14] == ' ' && line[15] >= '0' && line[15] <= '9';
}

void CountTraffic(std::string_view line, unsigned channel, const FbbTrafficCounts& before,
                  const TallyRecord& tally) {
  const FbbTrafficCounts after = FbbTrafficCountsOf(tally);
  const char subcode = line.size() > 13 ? line[13] : '\0';
  if (after.In != before.In) {
    // A user's send, or a reception by forward; a copy, a held message
    // released and an import are neither.
    if (subcode == 'S')
      CountStationTraffic(channel, StationTraffic::Sent, {});
    else if (subcode == 'W' || subcode == '<' || subcode == 'X')
      CountStationTraffic(channel, StationTraffic::FwdFrom, {});
  } else if (after.Read != before.Read) {
    CountStationTraffic(channel, StationTraffic::Read, {});
  } else if (after.Forwarded != before.Forwarded) {
    CountStationTraffic(channel, StationTraffic::FwdTo, PartnerOf(line));
  } else if (after.Refused != before.Refused) {
    CountStationTraffic(channel, StationTraffic::Refused, PartnerOf(line));
  } else if (after.Yapp_uploads != before.Yapp_uploads) {
    CountStationTraffic(channel, StationTraffic::YappUpload, {});
  } else if (after.Yapp_downloads != before.Yapp_downloads) {
    CountStationTraffic(channel, StationTraffic::YappDownload, {});
  } else if (after.File_uploads != before.File_uploads) {
    CountStationTraffic(channel, StationTraffic::FileUpload, {});
  } else if (after.File_downloads != before.File_downloads) {
    CountStationTraffic(channel, StationTraffic::FileDownload, {});
  } else if (line[12] == 'M' && subcode == 'K' && NumberFollows(line)) {
    // The tally counts no kill.
    CountStationTraffic(channel, StationTraffic::Killed, {});
  }
}

}  // namespace

void CountFbbStationLine(std::string_view line, const FbbTrafficCounts& before,
                         const TallyRecord& tally) {
  if (!IsDatedLine(line)) return;
  std::memcpy(FbbStationStamp.Stamp, line.data(), sizeof FbbStationStamp.Stamp);
  FbbStationStamp.Year = tally.Year;
  FbbStationStamp.Seen = true;
  const auto channel = static_cast<unsigned>(TwoDigits(line.data() + 10));
  switch (line[12]) {
    case 'C':
      if (line.size() > 14)
        OpenStationSession(channel, CallOfConnection(line), SecondsOfStamp(line.data(), tally.Year),
                           static_cast<unsigned>(TwoDigits(line.data() + 4)),
                           line.find('{', 14) != std::string_view::npos);
      else
        EndStationSession(channel, SecondsOfStamp(line.data(), tally.Year), SessionEnd::Unclosed);
      break;
    case 'X':
      EndStationSession(channel, SecondsOfStamp(line.data(), tally.Year),
                        SessionEnd::Disconnected);
      break;
    case 'S':
      if (IsBbsStartOrStop(line)) EndEveryStationSession(SecondsOfStamp(line.data(), tally.Year));
      break;
    case 'M':
    case 'Y':
    case 'D':
      CountTraffic(line, channel, before, tally);
      break;
    default:
      break;
  }
}

void EndFbbStations() {
  if (FbbStationStamp.Seen)
    EndStationLog(SecondsOfStamp(FbbStationStamp.Stamp, FbbStationStamp.Year));
  FbbStationStamp.Seen = false;
}

// FBB lines as sessions and traffic of stations. The channel is at positions
// 11 and 12, the event letter at 13; a connection's text is its port letter,
// a blank and "CALL-SSID[ VIA ...][ {...}]", the whole text cut to 66
// characters, so that a long VIA list may lose its end and the forward
// script with it.
#include "analysis/fbb_station_lines.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "analysis/fbb_log.h"
#include "analysis/log_lines.h"
#include "stations/stations.h"
#include "text/ascii_case.h"

namespace {

// What the last lines left: the time of the last connection, disconnection
// or BBS start, for a log whose last line is not dated.
struct FbbStationScanRecord {
  std::int64_t LastSession;
  bool Seen;
  // The day last dated, on StationSecondsOf's scale, and its key.
  std::uint64_t DayKey;
  std::uint8_t DayYearLength;
  std::int64_t Day;
};
FbbStationScanRecord FbbStationScan;

// The scan's lines may be read in words past their end (analysis/log_lines.h):
// 16 bytes from a place up to the line's end stay within TextFileReadSlack,
// and within LogLine where they end before its last character.
static_assert(TextFileReadSlack >= 16);
constexpr std::size_t WordReachLimit = sizeof LogLine.Chars;

__m128i Load128(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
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

// The ten digits of a stamp, MMDDhhmmss, as the day's four and the time of
// day's six: "DDhhmmss" in one word, each pair of digits made a number in
// its 16-bit lane (the day in the lowest, the seconds in the highest).
struct StampTime {
  std::int64_t Seconds;  // on StationSecondsOf's scale
  unsigned Hour;
};
std::uint64_t PairsOf(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  word -= 0x3030303030303030ull;
  return (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFull;
}

// Most lines are of the day before them: its days are counted once. The
// day is known by its stamp's MMDD and the year's four characters as one
// word, with the year's length.
StampTime TimeOfStamp(const char* stamp, const FixedText<4>& year) {
  FbbStationScanRecord& scan = FbbStationScan;
  static_assert(sizeof year.Chars == 4);
  std::uint32_t day, ofYear;
  std::memcpy(&day, stamp, sizeof day);
  std::memcpy(&ofYear, year.Chars, sizeof ofYear);
  const std::uint64_t key = day | std::uint64_t{ofYear} << 32;
  if (key != scan.DayKey || year.Length != scan.DayYearLength) [[unlikely]] {
    scan.DayKey = key;
    scan.DayYearLength = year.Length;
    scan.Day = StationSecondsOf(YearNumber(year), TwoDigits(stamp), TwoDigits(stamp + 2), 0, 0, 0);
  }
  const std::uint64_t pairs = PairsOf(stamp + 2);
  const auto hour = static_cast<unsigned>(pairs >> 16 & 0xFF);
  const auto minute = static_cast<unsigned>(pairs >> 32 & 0xFF);
  const auto second = static_cast<unsigned>(pairs >> 48);
  return {scan.Day + (hour * 60 + minute) * 60 + second, hour};
}
std::int64_t SecondsOfStamp(const char* stamp, const FixedText<4>& year) {
  return TimeOfStamp(stamp, year).Seconds;
}

// A call from at (at most the line's end): to a blank, an SSID's '-' or the
// line's end, in upper case.
StationCall CallAt(std::string_view line, std::size_t at) {
  StationCall call;
  if (at + 16 > WordReachLimit) [[unlikely]] {
    std::size_t length = 0;
    while (at < line.size() && length < sizeof call.Chars) {
      const char c = line[at++];
      if (c == ' ' || c == '-') break;
      call.Chars[length++] = AsciiUpper(c);
    }
    call.Length = static_cast<decltype(call.Length)>(length);
    return call;
  }
  // Sixteen characters at once: where the first blank or '-' is, and the
  // lower-case letters made capitals; at is at most the line's end.
  const __m128i chars = Load128(line.data() + at);
  const unsigned stops =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
          _mm_cmpeq_epi8(chars, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(chars, _mm_set1_epi8('-'))))) |
      1u << sizeof call.Chars;
  const std::size_t length =
      std::min(static_cast<std::size_t>(std::countr_zero(stops)), line.size() - at);
  const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(chars, _mm_set1_epi8('a' - 1)),
                                      _mm_cmplt_epi8(chars, _mm_set1_epi8('z' + 1)));
  const __m128i upper = _mm_sub_epi8(chars, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  // The bytes past the call's end made 0, in the register.
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length)), places);
  alignas(16) char bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), _mm_and_si128(upper, kept));
  std::memcpy(call.Chars, bytes, sizeof call.Chars);
  call.Length = static_cast<decltype(call.Length)>(length);
  return call;
}

// The station of a connection: the word after the port letter and its blanks.
StationCall CallOfConnection(std::string_view line) {
  std::size_t at = 15;
  if (line.size() <= at || line[at] == ' ') [[unlikely]] {
    at = 14;
    while (at < line.size() && line[at] == ' ') ++at;
  }
  return CallAt(line, at);
}

// Whether a connection's text holds a forward script's '{', sixteen
// characters at a time.
bool HasForwardScript(std::string_view line) {
  for (std::size_t at = 14; at < line.size(); at += 16) {
    if (at + 16 > WordReachLimit) [[unlikely]]
      return line.find('{', at) != std::string_view::npos;
    unsigned found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(Load128(line.data() + at), _mm_set1_epi8('{'))));
    if (line.size() - at < 16) found &= (1u << (line.size() - at)) - 1;
    if (found != 0) return true;
  }
  return false;
}

// The partner that a send or a refusal names: what follows " V:".
StationCall PartnerOf(std::string_view line) {
  const std::size_t at = line.find(" V:", 14);
  return at == std::string_view::npos ? StationCall{} : CallAt(line, at + 3);
}

// "SI *** ...", "SA *** ...", "SQ *** ...": the BBS starts, comes online or
// stops; "SC 102 CALL" is the send-copy command.
bool IsBbsStartOrStop(std::string_view line) {
  if (line.size() < 18 || line.substr(14, 4) != " ***") return false;
  return line[13] == 'I' || line[13] == 'A' || line[13] == 'Q';
}

// The counters of the tally that a line may count, by its event letter and
// subcode, as the FBB classifier's rows have them: a line counts at most
// one, and no other line counts these. Each is looked at on each line that
// may count it, so that its last value is always the tally's.
enum Candidate : std::uint8_t {
  NoCandidate,
  Stored,         // M + S W < X H I: an In_ counter
  ReadOrRefusal,  // M + R: Out_Others or Reject_Count
  Forward,        // M + F >: FWD_Others
  Refusal,        // M + N J: Reject_Count
  YappUpload,     // Y + U u
  YappDownload,   // Y + D d
  DosCommand,     // D: a YAPP or file transfer
  Kill,           // M + K: counted by no counter of the tally
};
// By the event letter and subcode, positions 13 and 14 as one number. A
// line that ends at its event letter is followed by its line end, a CR or
// an LF, which is no subcode.
constexpr auto CandidateAt = [] {
  std::array<Candidate, 0x10000> candidates{};
  const auto at = [](char event, char subcode) {
    return static_cast<unsigned char>(event) | unsigned{static_cast<unsigned char>(subcode)} << 8;
  };
  for (char stored : {'S', 'W', '<', 'X', 'H', 'I'}) candidates[at('M', stored)] = Stored;
  candidates[at('M', 'R')] = ReadOrRefusal;
  candidates[at('M', 'F')] = candidates[at('M', '>')] = Forward;
  candidates[at('M', 'N')] = candidates[at('M', 'J')] = Refusal;
  candidates[at('M', 'K')] = Kill;
  candidates[at('Y', 'U')] = candidates[at('Y', 'u')] = YappUpload;
  candidates[at('Y', 'D')] = candidates[at('Y', 'd')] = YappDownload;
  for (unsigned subcode = 0; subcode < 256; ++subcode)
    candidates[at('D', static_cast<char>(subcode))] = DosCommand;
  return candidates;
}();
static_assert(CandidateAt['M' | '\r' << 8] == NoCandidate &&
              CandidateAt['Y' | '\n' << 8] == NoCandidate);

// A user's send, or a reception by forward, by the subcode of a stored
// message's line; a copy, a held message released and an import are neither.
constexpr auto TrafficOfStored = [] {
  std::array<StationTraffic, 256> traffic{};
  traffic.fill(StationTraffic::Nothing);
  traffic['S'] = StationTraffic::Sent;
  for (unsigned char forward : {'W', '<', 'X'}) traffic[forward] = StationTraffic::FwdFrom;
  return traffic;
}();

bool NumberFollows(std::string_view line) {
  return line.size() >= 16 && line[14] == ' ' && line[15] >= '0' && line[15] <= '9';
}

// Whether the line moved the counter on.
inline bool Moved(TallyCount before, TallyCount now) {
  return now != before;
}

void CountTraffic(std::string_view line, unsigned channel, const TallyRecord& tally,
                  const FbbTrafficCounts& last) {
  std::uint16_t pair;
  std::memcpy(&pair, line.data() + 12, sizeof pair);
  const auto subcode = static_cast<unsigned char>(pair >> 8);
  switch (CandidateAt[pair]) {
    case Stored:
      if (Moved(last.In,
                tally.In_Bulletins + tally.In_Personals + tally.In_Traffic + tally.In_Others))
        CountStationTraffic(channel, TrafficOfStored[subcode]);
      break;
    case ReadOrRefusal:
      if (Moved(last.Read, tally.Out_Others))
        CountStationTraffic(channel, StationTraffic::Read);
      else if (Moved(last.Refused, tally.Reject_Count))
        CountPartnerTraffic(channel, StationTraffic::Refused, PartnerOf(line));
      break;
    case Forward:
      if (Moved(last.Forwarded, tally.FWD_Others))
        CountPartnerTraffic(channel, StationTraffic::FwdTo, PartnerOf(line));
      break;
    case Refusal:
      if (Moved(last.Refused, tally.Reject_Count))
        CountPartnerTraffic(channel, StationTraffic::Refused, PartnerOf(line));
      break;
    case YappUpload:
      if (Moved(last.Yapp_uploads, tally.Yapp_uploads))
        CountStationTraffic(channel, StationTraffic::YappUpload);
      break;
    case YappDownload:
      if (Moved(last.Yapp_downloads, tally.Yapp_downloads))
        CountStationTraffic(channel, StationTraffic::YappDownload);
      break;
    case DosCommand:
      if (Moved(last.Yapp_uploads, tally.Yapp_uploads))
        CountStationTraffic(channel, StationTraffic::YappUpload);
      if (Moved(last.Yapp_downloads, tally.Yapp_downloads))
        CountStationTraffic(channel, StationTraffic::YappDownload);
      if (Moved(last.File_uploads, tally.File_uploads))
        CountStationTraffic(channel, StationTraffic::FileUpload);
      if (Moved(last.File_downloads, tally.File_downloads))
        CountStationTraffic(channel, StationTraffic::FileDownload);
      break;
    case Kill:
      // The tally counts no kill.
      if (NumberFollows(line)) CountStationTraffic(channel, StationTraffic::Killed);
      break;
    case NoCandidate:
      break;
  }
}

}  // namespace

void CountFbbConnection(std::string_view line, unsigned channel, const FixedText<4>& year) {
  FbbStationScanRecord& scan = FbbStationScan;
  const StampTime began = TimeOfStamp(line.data(), year);
  scan.LastSession = began.Seconds;
  scan.Seen = true;
  OpenStationSession(channel, CallOfConnection(line), began.Seconds, began.Hour,
                     HasForwardScript(line));
}

void CountFbbDisconnection(std::string_view line, unsigned channel, const FixedText<4>& year) {
  FbbStationScanRecord& scan = FbbStationScan;
  scan.LastSession = SecondsOfStamp(line.data(), year);
  EndStationSession(channel, scan.LastSession, SessionEnd::Disconnected);
}

// The partner follows the number as " V:" on a usual send.
void CountFbbForward(std::string_view line, unsigned channel, std::size_t numberEnd) {
  const bool usual = line.size() >= numberEnd + 3 && line.substr(numberEnd, 3) == " V:";
  CountPartnerTraffic(channel, StationTraffic::FwdTo,
                      usual ? CallAt(line, numberEnd + 3) : PartnerOf(line));
}

// The classifier gives every line that is no FBB line (analysis/fbb_log.h)
// the kind Other: a line of any other kind is dated.
void CountFbbStationLine(std::string_view line, const TallyRecord& tally,
                         const FbbTrafficCounts& before) {
  if (tally.Kind == LineKind::Other && !IsFbbLine(line)) return;
  FbbStationScanRecord& scan = FbbStationScan;
  const auto channel = static_cast<unsigned>(TwoDigits(line.data() + 10));
  switch (tally.Kind) {
    case LineKind::CLine:
      CountFbbConnection(line, channel, tally.Year);
      break;
    case LineKind::XLine:
      CountFbbDisconnection(line, channel, tally.Year);
      break;
    case LineKind::Other:
      if (line[12] == 'S' && IsBbsStartOrStop(line)) {
        scan.LastSession = SecondsOfStamp(line.data(), tally.Year);
        EndEveryStationSession(scan.LastSession);
      }
      break;
    default:
      CountTraffic(line, channel, tally, before);
      break;
  }
}

// A session still open was opened by a dated line, so the log's last line
// is one unless it is no FBB line at all.
void EndFbbStations() {
  FbbStationScanRecord& scan = FbbStationScan;
  if (scan.Seen) {
    const std::string_view last = LogLine.View();
    EndStationLog(IsFbbLine(last) ? SecondsOfStamp(last.data(), Tally.Year) : scan.LastSession);
  }
  scan.Seen = false;
}

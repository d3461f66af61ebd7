// FBB lines: month, day, hour, minute and second at positions 1 to 10, the
// channel at 11 and 12 (00 for the system and the console), the event letter
// at 13 and its text from 14, whose first character is the subcode.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/char_table.h"
#include "analysis/classifiers.h"
#include "analysis/fbb_log.h"
#include "analysis/scan_lines.h"

FbbChannelsRecord FbbChannels;

void ForgetFbbRefusals() {
  FbbChannels.Refused.fill(false);
}

namespace {

using T = TallyRecord;
constexpr TallyCount TallyRecord::*NoCounter = nullptr;

// What a line may count, by its event letter and subcode.
enum Row : std::uint8_t {
  Stored,         // M + S W < X H I: in, by the kind after the number
  Sent,           // M + F >: forwarded, unless the message was refused just before
  RefusedOrRead,  // M + R: "R B:" a refusal, which voids the next MF; "R <number>" a read
  Refused,        // M + N: "N B:" a refusal, which voids the next MF
  Rejected,       // M + J: "J B:" a rejection in the FBB protocol, which sends no MF
  MessageOther,   // every other M line: a copy, a kill, a list, a hold...
  YappDownload,   // Y + D or d
  YappUpload,     // Y + U or u
  DosCommand,     // D: by the FBBDOS command word
  Connection,     // C
  Disconnection,  // X
  OtherLine,
  Rows
};

enum EventClass : std::uint8_t { EventM, EventY, EventD, EventC, EventX, EventOther, Events };
constexpr auto ClassOfEvent = CharTable<std::uint8_t>(
    EventOther, {{'M', EventM}, {'Y', EventY}, {'D', EventD}, {'C', EventC}, {'X', EventX}});

constexpr auto RowOf = [] {
  std::array<std::array<Row, 256>, Events> rows{};
  rows[EventM].fill(MessageOther);
  for (char stored : {'S', 'W', '<', 'X', 'H', 'I'}) rows[EventM][stored] = Stored;
  rows[EventM]['F'] = rows[EventM]['>'] = Sent;
  rows[EventM]['R'] = RefusedOrRead;
  rows[EventM]['N'] = Refused;
  rows[EventM]['J'] = Rejected;
  rows[EventY].fill(OtherLine);
  rows[EventY]['D'] = rows[EventY]['d'] = YappDownload;
  rows[EventY]['U'] = rows[EventY]['u'] = YappUpload;
  rows[EventD].fill(DosCommand);
  rows[EventC].fill(Connection);
  rows[EventX].fill(Disconnection);
  rows[EventOther].fill(OtherLine);
  return rows;
}();

constexpr auto InByKind = CharTable(
    &T::In_Others, {{'B', &T::In_Bulletins}, {'P', &T::In_Personals}, {'T', &T::In_Traffic}});

inline bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// The channel at positions 11 and 12, or NoChannel when they are not two digits.
constexpr std::uint8_t NoChannel = FbbChannelCount;
inline std::uint8_t ChannelOf(std::string_view line) {
  const char tens = line[10], units = line[11];
  if (!IsDigit(tens) || !IsDigit(units)) return NoChannel;
  return static_cast<std::uint8_t>((tens - '0') * 10 + (units - '0'));
}

// Where the message number that follows the subcode and a blank ends, or 0
// when there is none: " <number>" from position 15.
inline std::size_t NumberEnd(std::string_view line) {
  if (line.size() < 16 || line[14] != ' ' || !IsDigit(line[15])) return 0;
  std::size_t at = 16;
  while (at < line.size() && IsDigit(line[at])) ++at;
  return at;
}

inline bool TextAt(std::string_view line, std::size_t at, std::string_view text) {
  return line.size() >= at + text.size() && line.substr(at, text.size()) == text;
}

// A stored message: " <number><kind> F:".
inline TallyCount TallyRecord::*StoredCounter(std::string_view line) {
  const std::size_t end = NumberEnd(line);
  if (end == 0 || !TextAt(line, end + 1, " F:")) return NoCounter;
  return InByKind[static_cast<unsigned char>(line[end])];
}

// The FBBDOS commands that move a file, by the word after the event letter.
struct DosTransfer {
  std::string_view Word;
  TallyCount TallyRecord::*Counter;
  LineKind Kind;
};
constexpr DosTransfer DosTransfers[] = {
    {"GET", &T::File_downloads, LineKind::FileTransfer},
    {"XGET", &T::File_downloads, LineKind::FileTransfer},
    {"X1GET", &T::File_downloads, LineKind::FileTransfer},
    {"ZGET", &T::File_downloads, LineKind::FileTransfer},
    {"BGET", &T::File_downloads, LineKind::FileTransfer},
    {"PUT", &T::File_uploads, LineKind::FileTransfer},
    {"XPUT", &T::File_uploads, LineKind::FileTransfer},
    {"ZPUT", &T::File_uploads, LineKind::FileTransfer},
    {"BPUT", &T::File_uploads, LineKind::FileTransfer},
    {"YGET", &T::Yapp_downloads, LineKind::YappTransfer},
    {"YPUT", &T::Yapp_uploads, LineKind::YappTransfer},
};

inline void CountDosCommand(std::string_view line, TallyRecord& tally) {
  std::string_view word = line.substr(13);
  word = word.substr(0, word.find(' '));
  for (const DosTransfer& transfer : DosTransfers) {
    if (word == transfer.Word) {
      ++(tally.*transfer.Counter);
      tally.Kind = transfer.Kind;
      return;
    }
  }
  tally.Kind = LineKind::Other;
}

// An M line: counted by its row, and the channel's refusal flag set to
// whether it is a refusal that FBB follows with an MF of its own.
inline void CountMessageLine(std::string_view line, Row row, TallyRecord& tally) {
  tally.Kind = LineKind::Message;
  const bool blankB = TextAt(line, 14, " B:");
  const std::uint8_t channel = ChannelOf(line);
  bool refusal = false;
  TallyCount TallyRecord::*counter = NoCounter;
  switch (row) {
    case Stored:
      counter = StoredCounter(line);
      break;
    case Sent: {
      const std::size_t end = NumberEnd(line);
      if (end != 0 && TextAt(line, end, " V:")) {
        // An FBB-protocol send always shows [0]; an MBL send after a refusal
        // on its channel is the refused message, which never went.
        const bool voided = channel != NoChannel && FbbChannels.Refused[channel];
        if (!voided || line.ends_with(" [0]")) counter = &T::FWD_Others;
      }
      break;
    }
    case RefusedOrRead:
      refusal = blankB;
      if (blankB)
        counter = &T::Reject_Count;
      else if (NumberEnd(line) != 0)
        counter = &T::Out_Others;
      break;
    case Refused:
      refusal = blankB;
      [[fallthrough]];
    case Rejected:
      if (blankB) counter = &T::Reject_Count;
      break;
    default:
      break;
  }
  if (counter != NoCounter) ++(tally.*counter);
  if (channel != NoChannel) FbbChannels.Refused[channel] = refusal;
}

// Any line, by the rules as they stand.
bool ClassifyAnyLine(std::string_view line, TallyRecord& tally) {
  if (line.size() < 13) {
    tally.Kind = LineKind::Other;
    return false;
  }
  const auto event = static_cast<unsigned char>(line[12]);
  const auto subcode = static_cast<unsigned char>(line.size() > 13 ? line[13] : '\0');
  const Row row = RowOf[ClassOfEvent[event]][subcode];
  switch (row) {
    case YappDownload:
      ++tally.Yapp_downloads;
      tally.Kind = LineKind::YappTransfer;
      break;
    case YappUpload:
      ++tally.Yapp_uploads;
      tally.Kind = LineKind::YappTransfer;
      break;
    case DosCommand:
      CountDosCommand(line, tally);
      break;
    case Connection:
      tally.Kind = LineKind::CLine;
      break;
    case Disconnection:
      tally.Kind = LineKind::XLine;
      break;
    case OtherLine:
    case Rows:
      tally.Kind = LineKind::Other;
      break;
    default:
      CountMessageLine(line, row, tally);
      break;
  }
  return false;
}

// Nearly every line has at least fourteen characters (a disconnection, the
// shortest, has exactly that), and a message number of fewer than seven
// digits. Such a line is counted by table reads and selects alone: the lines
// of a log come in no order that a branch predictor could learn.

inline std::uint64_t Load64(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
inline std::uint32_t Load32(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
constexpr std::uint32_t Packed(std::string_view text) {
  std::uint32_t word = 0;
  for (std::size_t i = text.size(); i-- > 0;)
    word = word << 8 | static_cast<unsigned char>(text[i]);
  return word;
}

constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;

// The high bit of each byte of word that is c, and of no other.
inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
  return ~(((x & ~Highs) + ~Highs) | x) & Highs;
}
// The high bit of each byte of word that is not a digit.
inline std::uint64_t NonDigits(std::uint64_t word) {
  const std::uint64_t x = word ^ (Ones * '0');  // digits become 0 to 9
  return (((x & ~Highs) + Ones * 0x76) | x) & Highs;
}
// How many bytes of word come before the first whose high bit is in highs.
inline unsigned BytesBefore(std::uint64_t highs) {
  return static_cast<unsigned>(std::countr_zero(highs)) / 8;
}

// The counters by their place in TallyCounters, and one place more for a line
// that counts nowhere: it adds 0 there.
constexpr std::uint8_t NoCounterAt = 18;
constexpr std::uint8_t PlaceOf(TallyCount TallyRecord::*counter) {
  for (std::uint8_t i = 0; i < std::size(TallyCounters); ++i)
    if (TallyCounters[i].Member == counter) return i;
  throw "not a counter of the tally";
}
// The member of each place; the extra place's is any, as 0 is added to it.
constexpr auto MemberAt = [] {
  std::array<TallyCount TallyRecord::*, NoCounterAt + 1> members{};
  for (std::uint8_t i = 0; i < NoCounterAt; ++i) members[i] = TallyCounters[i].Member;
  members[NoCounterAt] = TallyCounters[0].Member;
  return members;
}();

// The FBBDOS transfer words by a hash of their bytes and length.
struct DosEntry {
  std::uint64_t Key;  // the word's bytes from position 14, its length in the top byte
  std::uint8_t Place;
  LineKind Kind;
};
constexpr std::uint64_t NoKey = ~std::uint64_t{0};
constexpr std::uint64_t DosKey(std::string_view word) {
  std::uint64_t key = 0;
  for (std::size_t i = word.size(); i-- > 0;) key = key << 8 | static_cast<unsigned char>(word[i]);
  return key | std::uint64_t{word.size()} << 56;
}
constexpr unsigned DosHash(std::uint64_t key, std::uint64_t multiplier) {
  return static_cast<unsigned>((key * multiplier) >> 58);
}
constexpr std::uint64_t DosMultiplier = [] {
  for (std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;; multiplier += 0x2545F4914F6CDD1Dull) {
    std::array<bool, 64> taken{};
    bool clash = false;
    for (const DosTransfer& transfer : DosTransfers) {
      const unsigned slot = DosHash(DosKey(transfer.Word), multiplier);
      clash = clash || taken[slot];
      taken[slot] = true;
    }
    if (!clash) return multiplier | 1;
  }
}();
constexpr auto DosEntries = [] {
  std::array<DosEntry, 64> entries{};
  for (DosEntry& entry : entries) entry = {NoKey, NoCounterAt, LineKind::Other};
  for (const DosTransfer& transfer : DosTransfers) {
    const std::uint64_t key = DosKey(transfer.Word);
    entries[DosHash(key, DosMultiplier)] = {key, PlaceOf(transfer.Counter), transfer.Kind};
  }
  return entries;
}();
static_assert([] {
  for (const DosTransfer& transfer : DosTransfers)
    if (DosEntries[DosHash(DosKey(transfer.Word), DosMultiplier)].Key != DosKey(transfer.Word))
      return false;
  return true;
}());

constexpr auto KindOfRow = [] {
  std::array<LineKind, Rows> kinds{};
  kinds.fill(LineKind::Other);
  for (Row row : {Stored, Sent, RefusedOrRead, Refused, Rejected, MessageOther})
    kinds[row] = LineKind::Message;
  kinds[YappDownload] = kinds[YappUpload] = LineKind::YappTransfer;
  kinds[Connection] = LineKind::CLine;
  kinds[Disconnection] = LineKind::XLine;
  return kinds;
}();

// What the fast path learns of a line's text, as bits of one number: with
// the row it picks the line's entry, so that no choice is a branch.
enum Fact : unsigned {
  FactStored = 1,    // " <number><kind> F:"
  FactSent = 2,      // " <number> V:", and not the refused message's own MF
  FactBlankB = 4,    // " B:"
  FactNumber = 8,    // " <number>"
  FactKindShift = 4  // then the kind's column: B, P, T or another
};
constexpr unsigned Facts = 64;
constexpr auto KindColumn = CharTable<std::uint8_t>(0, {{'B', 1}, {'P', 2}, {'T', 3}});

struct UsualEntry {
  std::uint8_t Place;  // NoCounterAt for none
  bool SetsRefusal;    // an MBL refusal: the channel's next MF is the refused message
};
constexpr UsualEntry EntryOf(Row row, unsigned facts) {
  constexpr TallyCount TallyRecord::*ByColumn[] = {&T::In_Others, &T::In_Bulletins,
                                                   &T::In_Personals, &T::In_Traffic};
  const bool blankB = facts & FactBlankB;
  switch (row) {
    case Stored:
      return {facts & FactStored ? PlaceOf(ByColumn[facts >> FactKindShift]) : NoCounterAt, false};
    case Sent:
      return {facts & FactSent ? PlaceOf(&T::FWD_Others) : NoCounterAt, false};
    case RefusedOrRead:
      return {blankB               ? PlaceOf(&T::Reject_Count)
              : facts & FactNumber ? PlaceOf(&T::Out_Others)
                                   : NoCounterAt,
              blankB};
    case Refused:
      return {blankB ? PlaceOf(&T::Reject_Count) : NoCounterAt, blankB};
    case Rejected:
      return {blankB ? PlaceOf(&T::Reject_Count) : NoCounterAt, false};
    case YappDownload:
      return {PlaceOf(&T::Yapp_downloads), false};
    case YappUpload:
      return {PlaceOf(&T::Yapp_uploads), false};
    default:
      return {NoCounterAt, false};
  }
}
constexpr auto UsualEntries = [] {
  std::array<std::array<UsualEntry, Facts>, Rows> entries{};
  for (int row = 0; row < Rows; ++row)
    for (unsigned facts = 0; facts < Facts; ++facts)
      entries[row][facts] = EntryOf(static_cast<Row>(row), facts);
  return entries;
}();

// The FBBDOS word from position 14 to a blank or the line's end, which
// from15 (positions 15 to 22) continues.
[[gnu::noinline]] std::uint8_t DosPlace(std::string_view line, std::uint64_t from15,
                                        LineKind& kind) {
  const auto subcode = static_cast<unsigned char>(line[13]);
  const std::size_t length =
      subcode == ' ' ? 0
                     : std::min(std::min<std::size_t>(1 + BytesBefore(BytesEqual(from15, ' ')),
                                                      line.size() - 13),
                                std::size_t{7});
  const std::uint64_t word = (subcode | from15 << 8) & ((std::uint64_t{1} << (8 * length)) - 1);
  const std::uint64_t key = word | std::uint64_t{length} << 56;
  const DosEntry& entry = DosEntries[DosHash(key, DosMultiplier)];
  const bool found = entry.Key == key;
  kind = found ? entry.Kind : LineKind::Other;
  return found ? entry.Place : NoCounterAt;
}

// False when the line needs the rules as they stand after all: a message
// number of seven digits or more.
[[gnu::always_inline]] inline bool ClassifyUsualLine(std::string_view line, TallyRecord& tally) {
  const char* const text = line.data();
  const std::size_t size = line.size();
  const std::uint32_t head = Load32(text + 10);  // positions 11 to 14
  const auto event = static_cast<unsigned char>(head >> 16);
  const auto subcode = static_cast<unsigned char>(head >> 24);
  const Row row = RowOf[ClassOfEvent[event]][subcode];

  // Positions 15 to 22, as far as the line has them; 0 beyond its end.
  const std::size_t from = std::min<std::size_t>(14, size - 8);
  const unsigned cut = static_cast<unsigned>(8 * (14 - from));
  const std::uint64_t from15 = (Load64(text + from) >> (cut / 2)) >> (cut - cut / 2);

  // " <number>" from position 15, ending at position end + 1 (the top byte of
  // from15 >> 8 is 0, no digit).
  const unsigned digits = BytesBefore(NonDigits(from15 >> 8));
  if (digits >= 7) [[unlikely]]
    return false;
  const bool number = (static_cast<char>(from15) == ' ') & (digits > 0);
  const std::size_t end = 15 + digits;
  // Stored: "<kind> F:" from end; sent: " V:" from end.
  const std::uint32_t atEnd = Load32(text + std::min(end, size - 4));
  const bool stored = number & (end + 4 <= size) & ((atEnd >> 8) == Packed(" F:"));
  const bool sent = number & (end + 3 <= size) &
                    ((Load32(text + std::min(end - 1, size - 4)) >> 8) == Packed(" V:"));
  const bool zeroSize = Load32(text + size - 4) == Packed(" [0]");
  const bool blankB = (from15 & 0xFFFFFF) == Packed(" B:");

  // The channel's refusal flag: read for every line, written by M lines; the
  // others write the extra place.
  const unsigned tens = (head & 0xFF) - '0', units = (head >> 8 & 0xFF) - '0';
  const bool channelKnown = (tens < 10) & (units < 10);
  const unsigned channel = channelKnown ? tens * 10 + units : FbbChannelCount;
  const bool refusedBefore = FbbChannels.Refused[channel] & channelKnown;

  const unsigned facts = stored * FactStored + (sent & (!refusedBefore | zeroSize)) * FactSent +
                         blankB * FactBlankB + number * FactNumber +
                         (unsigned{KindColumn[static_cast<unsigned char>(atEnd)]} << FactKindShift);
  const UsualEntry entry = UsualEntries[row][facts];
  const LineKind rowKind = KindOfRow[row];
  FbbChannels.Refused[rowKind == LineKind::Message ? channel : FbbChannelCount] = entry.SetsRefusal;
  unsigned place = entry.Place;
  LineKind kind = rowKind;
  // FBBDOS lines are few: a branch costs less than the word's hash on every line.
  if (row == DosCommand) place = DosPlace(line, from15, kind);
  tally.*MemberAt[place] += place != NoCounterAt;
  tally.Kind = kind;
  return true;
}

// Inlined into the scan's loop as well as called on its own.
[[gnu::always_inline]] inline bool Classify(std::string_view line, TallyRecord& tally) {
  if (line.size() >= 14 && ClassifyUsualLine(line, tally)) [[likely]]
    return false;
  return ClassifyAnyLine(line, tally);
}

}  // namespace

bool ClassifyFbbText(std::string_view line, TallyRecord& tally) {
  return Classify(line, tally);
}

std::string_view ScanFbbLinesFrom(std::string_view line) {
  return ScanLinesWith<Classify, false, MoveFbbYearOn>(line);
}

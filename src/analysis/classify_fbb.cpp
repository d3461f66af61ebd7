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
#include "analysis/fbb_station_lines.h"
#include "analysis/log_lines.h"
#include "analysis/scan_lines.h"
#include "stations/stations.h"

FbbChannelsRecord FbbChannels;

void ForgetFbbRefusals() {
  FbbChannels.Refused.fill(false);
}

namespace {

using T = TallyRecord;
constexpr TallyCount TallyRecord::*NoCounter = nullptr;

// What a line may count, by its event letter and subcode.
enum Row : std::uint8_t {
  OtherLine,      // first, so that a table of rows starts as other lines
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

// The place of the refusal flag of the channel at positions 11 and 12: 1 to
// 100 for channels 00 to 99, NoChannel when they are not two digits.
constexpr std::uint8_t NoChannel = 0;
constexpr std::uint8_t FlagOfChannel(unsigned tens, unsigned units) {
  return static_cast<std::uint8_t>(1 + tens * 10 + units);
}
inline std::uint8_t ChannelOf(std::string_view line) {
  const char tens = line[10], units = line[11];
  if (!IsDigit(tens) || !IsDigit(units)) return NoChannel;
  return FlagOfChannel(static_cast<unsigned>(tens - '0'), static_cast<unsigned>(units - '0'));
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
// digits. Such a line is counted by table reads alone, as the lines within a
// session come in no order that a branch predictor could learn: its row
// (event and subcode) names one test of the characters from the message
// number's last digit, and the row, that test, whether a number follows a
// blank at 15, the kind's column and the channel's refusal pick one entry.
// Only a session's first and last lines, a connection and a disconnection,
// take a branch of their own.

// The tables are indexed by characters read as little-endian words.
static_assert(std::endian::native == std::endian::little);

inline std::uint64_t Load64(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
inline std::uint16_t Load16(const char* at) {
  std::uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
inline std::uint32_t Load32(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
constexpr std::uint64_t Packed(std::string_view text) {
  std::uint64_t word = 0;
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
// The high bit of the first byte of word that is not a digit, of none
// before it, and of any after it: a byte's carry only reaches those after it.
inline std::uint64_t FirstNonDigit(std::uint64_t word) {
  const std::uint64_t x = word ^ (Ones * '0');  // digits become 0 to 9
  return ((x + Ones * 0x76) | x) & Highs;
}
// How many bytes of word come before the first whose high bit is in highs.
inline unsigned BytesBefore(std::uint64_t highs) {
  return static_cast<unsigned>(std::countr_zero(highs)) / 8;
}

// A row's test looks at the eight characters from the message number's last
// digit (from position 15 when there is no number) for a text at a place
// among them: the blank before a refusal's "B:" at 0, the blank before a
// send's "V:" at 1, the blank before a stored message's "F:" at 2, after
// its kind.
struct TextTest {
  std::uint64_t Mask;
  std::uint64_t Value;
};
constexpr TextTest TestOfText(std::string_view text, unsigned at) {
  const unsigned shift = 8 * at;
  return {((std::uint64_t{1} << (8 * text.size())) - 1) << shift, Packed(text) << shift};
}
constexpr TextTest Never = {0, 1};

// Where the refusal flags are read and written. A line of a channel (1 to
// 100) reads and writes the channel's flag; a line of no channel has its place
// at NoChannelFlag, where it writes, and reads the flag at 0, which no line
// writes. A line other than a message writes from OthersWrite on. The flags
// read are those below OthersWrite.
constexpr std::uint8_t NoChannelFlag = 0x80;
constexpr std::uint8_t OthersWrite = 0x80;
constexpr std::uint8_t ReadMask = 0x7F;
static_assert(FbbRefusalFlags == 0x100 && FlagOfChannel(9, 9) < OthersWrite);
static_assert((NoChannelFlag & ReadMask) == NoChannel);

// What a row looks at and where it keeps its refusal flag.
struct RowInfo {
  TextTest Test;
  std::uint8_t WriteSink;  // OthersWrite unless the row's line is a message
  bool CanRefuse;          // the test passed, the line is an MBL refusal
};
constexpr auto InfoOfRow = [] {
  std::array<RowInfo, Rows> rows{};
  rows.fill({Never, OthersWrite, false});
  for (Row row : {Stored, Sent, RefusedOrRead, Refused, Rejected, MessageOther})
    rows[row].WriteSink = 0;
  rows[Stored].Test = TestOfText(" F:", 2);  // " <number><kind> F:"
  rows[Sent].Test = TestOfText(" V:", 1);    // " <number> V:"
  for (Row row : {RefusedOrRead, Refused, Rejected}) rows[row].Test = TestOfText(" B:", 0);
  rows[RefusedOrRead].CanRefuse = rows[Refused].CanRefuse = true;
  return rows;
}();

// The column of the character after a stored message's number. A CR or an
// LF is no character of a line: it ends it, and there the number ran to the
// line's end, so that the test after it looked past it.
constexpr std::uint8_t LineEnded = 4;
constexpr auto KindColumn = CharTable<std::uint8_t>(
    0, {{'B', 1}, {'P', 2}, {'T', 3}, {'\r', LineEnded}, {'\n', LineEnded}});
constexpr std::uint8_t KindColumns = 5;

// What a usual line's tests found, besides its row.
struct UsualFacts {
  bool First;               // the row's test passed: " B:" from position 15 for a refusal
  bool Number;              // " <number>" from position 15
  std::uint8_t KindColumn;  // of the character after the number
  bool Voided;              // a send on a channel whose last message line was a refusal
};

constexpr UsualEntry EntryOf(Row row, UsualFacts facts) {
  const auto [first, number, kindColumn, voided] = facts;
  constexpr TallyCount TallyRecord::*InByColumn[LineEnded] = {&T::In_Others, &T::In_Bulletins,
                                                              &T::In_Personals, &T::In_Traffic};
  const UsualEntry none = CountsNothing(LineKind::Message);
  switch (row) {
    case Stored:
      return number && first && kindColumn < LineEnded
                 ? Counts(InByColumn[kindColumn], LineKind::Message)
                 : none;
    case Sent:
      // An FBB-protocol send always shows [0]; an MBL send after a refusal
      // on its channel is the refused message, which never went.
      return number && first && !voided ? Counts(&T::FWD_Others, LineKind::Message) : none;
    case RefusedOrRead:
      return first    ? Counts(&T::Reject_Count, LineKind::Message)
             : number ? Counts(&T::Out_Others, LineKind::Message)
                      : none;
    case Refused:
    case Rejected:
      return first ? Counts(&T::Reject_Count, LineKind::Message) : none;
    case MessageOther:
      return none;
    case YappDownload:
      return Counts(&T::Yapp_downloads, LineKind::YappTransfer);
    case YappUpload:
      return Counts(&T::Yapp_uploads, LineKind::YappTransfer);
    case Connection:
      return CountsNothing(LineKind::CLine);
    case Disconnection:
      return CountsNothing(LineKind::XLine);
    case DosCommand:  // counted by its word, below
    case OtherLine:
    case Rows:
      break;
  }
  return CountsNothing(LineKind::Other);
}

// The facts as the bits of the index after the row.
constexpr unsigned FirstBit = 1, NumberBit = 2, KindColumnShift = 2, KindColumnMask = 7,
                   VoidedBit = 32, EntriesPerRow = 64;
static_assert(KindColumns <= KindColumnMask + 1 && VoidedBit == (KindColumnMask + 1)
                                                                    << KindColumnShift);
constexpr auto UsualEntries = [] {
  std::array<std::array<UsualEntry, EntriesPerRow>, Rows> entries{};
  for (int row = 0; row < Rows; ++row)
    for (unsigned at = 0; at < EntriesPerRow; ++at)
      entries[row][at] =
          EntryOf(static_cast<Row>(row),
                  {.First = (at & FirstBit) != 0,
                   .Number = (at & NumberBit) != 0,
                   .KindColumn = static_cast<std::uint8_t>(at >> KindColumnShift & KindColumnMask),
                   .Voided = (at & VoidedBit) != 0});
  return entries;
}();

// The row of each event letter and subcode, positions 13 and 14 as one
// number. Only the letters of a row of their own are written: the rest of
// the table is other lines, as it starts.
constexpr auto RowAt = [] {
  std::array<Row, 0x10000> rows{};
  for (char event : {'M', 'Y', 'D', 'C', 'X'})
    for (unsigned subcode = 0; subcode < 256; ++subcode)
      rows[static_cast<unsigned char>(event) | subcode << 8] =
          RowOf[ClassOfEvent[static_cast<unsigned char>(event)]][subcode];
  return rows;
}();
static_assert(RowOf[EventOther][0] == OtherLine);

// The kind's column as the bits of an entry's index.
constexpr auto KindBits = [] {
  std::array<std::uint8_t, 256> bits{};
  for (unsigned c = 0; c < 256; ++c)
    bits[c] = static_cast<std::uint8_t>(KindColumn[c] << KindColumnShift);
  return bits;
}();

// Whether positions 15 and 16 as one number are a blank and a digit, the
// start of " <number>", as the bit of an entry's index.
constexpr auto NumberBits = [] {
  std::array<std::uint8_t, 0x10000> bits{};
  for (char digit = '0'; digit <= '9'; ++digit)
    bits[' ' | static_cast<unsigned>(digit) << 8] = NumberBit;
  return bits;
}();

// The place of each channel's refusal flag, positions 11 and 12 as one number.
constexpr auto FlagAt = [] {
  std::array<std::uint8_t, 0x10000> flags{};
  flags.fill(NoChannelFlag);
  for (unsigned tens = 0; tens < 10; ++tens)
    for (unsigned units = 0; units < 10; ++units)
      flags[('0' + tens) | ('0' + units) << 8] = FlagOfChannel(tens, units);
  return flags;
}();

// The FBBDOS transfer words by a hash of their bytes and length.
struct DosEntry {
  std::uint64_t Key;  // the word's bytes from position 14, its length in the top byte
  TallyCount TallyRecord::*Counter;
  std::uint8_t Adds;
  LineKind Kind;
};
constexpr std::uint64_t NoKey = ~std::uint64_t{0};
constexpr std::uint64_t DosKey(std::string_view word) {
  return Packed(word) | std::uint64_t{word.size()} << 56;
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
  std::array<DosEntry, 128> entries{};
  // Entries that add 0 to a counter: the hash's slots of no word, and the
  // second half, for a word of no entry.
  for (DosEntry& entry : entries) entry = {NoKey, &T::In_Others, 0, LineKind::Other};
  for (const DosTransfer& transfer : DosTransfers) {
    const std::uint64_t key = DosKey(transfer.Word);
    entries[DosHash(key, DosMultiplier)] = {key, transfer.Counter, 1, transfer.Kind};
  }
  return entries;
}();
static_assert([] {
  for (const DosTransfer& transfer : DosTransfers)
    if (DosEntries[DosHash(DosKey(transfer.Word), DosMultiplier)].Key != DosKey(transfer.Word))
      return false;
  return true;
}());

// The tables of the usual line in one record, so that one register reaches
// them all.
// The rows' facts each in an array of its own, so that the row indexes each
// with no multiplication.
struct UsualTablesRecord {
  std::array<Row, 0x10000> RowAt;
  std::array<std::uint8_t, 0x10000> FlagAt;
  std::array<std::uint64_t, Rows> TestMask;
  std::array<std::uint64_t, Rows> TestValue;
  std::array<std::uint8_t, Rows> WriteSink;
  std::array<bool, Rows> CanRefuse;
  std::array<std::uint8_t, 0x10000> NumberBits;
  std::array<std::uint8_t, 256> KindBits;
  std::array<std::array<UsualEntry, EntriesPerRow>, Rows> Entries;
};
constexpr UsualTablesRecord UsualTables = [] {
  UsualTablesRecord tables{RowAt, FlagAt, {}, {}, {}, {}, NumberBits, KindBits, UsualEntries};
  for (int row = 0; row < Rows; ++row) {
    tables.TestMask[row] = InfoOfRow[row].Test.Mask;
    tables.TestValue[row] = InfoOfRow[row].Test.Value;
    tables.WriteSink[row] = InfoOfRow[row].WriteSink;
    tables.CanRefuse[row] = InfoOfRow[row].CanRefuse;
  }
  return tables;
}();

// An FBBDOS line, by its word from position 14 to a blank or the line's end
// (seven characters at most: no word is as long). FBBDOS lines are few: a
// branch to them costs less than the word's hash on every line.
[[gnu::noinline]] void CountDosWord(std::string_view line, TallyRecord& tally) {
  const std::uint64_t from14 = Load64(line.data() + 13);
  const std::size_t length =
      std::min(std::min<std::size_t>(BytesBefore(BytesEqual(from14, ' ')), line.size() - 13),
               std::size_t{7});
  const std::uint64_t word = from14 & ((std::uint64_t{1} << (8 * length)) - 1);
  const std::uint64_t key = word | std::uint64_t{length} << 56;
  // A word of no entry takes the entry past the hash's slots, which counts
  // nothing.
  const unsigned slot = DosHash(key, DosMultiplier);
  const DosEntry& found = DosEntries[slot | unsigned{DosEntries[slot].Key != key} << 6];
  tally.*found.Counter += found.Adds;
  tally.Kind = found.Kind;
}

// The usual line is read in words from position 11 to position 28 at most,
// also past the end of a shorter line: the scan's lines lie where those bytes
// may be read (analysis/log_lines.h), and a line shorter than that is
// followed by a CR or an LF (its line end, or the CR after a copy), which no
// test takes for a digit or a character of its text and no line holds. So
// each test fails where the line ends, and what lies after that is never
// looked at.
constexpr std::size_t UsualReach = 28;
static_assert(TextFileReadSlack >= UsualReach && sizeof LogLine.Chars >= UsualReach);

// False when the line needs the rules as they stand after all: a message
// number of seven digits or more.
[[gnu::always_inline]] inline bool ClassifyUsualLine(std::string_view line, TallyRecord& tally) {
  const char* const text = line.data();
  const std::size_t size = line.size();
  const std::uint32_t head = Load32(text + 10);  // positions 11 to 14
  const UsualTablesRecord& tables = UsualTables;
  const Row row = tables.RowAt[head >> 16];
  // A connection or disconnection (two lines in five of a busy BBS's log)
  // counts nothing: its kind is all there is to it. A session's connection
  // comes first and its disconnection last, an order that a branch predictor
  // learns well enough for this branch to cost less than the message's tests.
  static_assert(Connection + 1 == Disconnection && Disconnection + 1 == Rows);
  static_assert(static_cast<int>(LineKind::CLine) + 1 == static_cast<int>(LineKind::XLine));
  if (row >= Connection) {
    tally.Kind = static_cast<LineKind>(static_cast<int>(LineKind::CLine) + (row - Connection));
    return true;
  }

  // The message number's digits from position 16, as far as positions 16 to
  // 23 show them.
  const std::uint64_t nonDigit = FirstNonDigit(Load64(text + 15));
  const unsigned digits = BytesBefore(nonDigit);
  if (digits >= 7) [[unlikely]]
    return false;
  const std::size_t end = 15 + digits;
  const std::uint64_t fromLastDigit = Load64(text + end - 1);
  const unsigned first = (fromLastDigit & tables.TestMask[row]) == tables.TestValue[row];
  // A stored message's kind, the one character of a test that may be any
  // but a line end (LineEnded).
  const auto kind = static_cast<unsigned char>(fromLastDigit >> 8);

  // The channel's refusal: read by a send, written by every message line.
  const unsigned channel = tables.FlagAt[head & 0xFFFF];
  const unsigned voided = unsigned{FbbChannels.Refused[channel & ReadMask]} &
                          unsigned{Load32(text + size - 4) != Packed(" [0]")};
  FbbChannels.Refused[channel | tables.WriteSink[row]] = tables.CanRefuse[row] & first;

  const unsigned at = voided * VoidedBit | tables.KindBits[kind] |
                      tables.NumberBits[Load16(text + 14)] | first * FirstBit;
  const UsualEntry& entry = tables.Entries[row][at];
  tally.*entry.Counter += entry.Adds;
  tally.Kind = entry.Kind;
  if (row == DosCommand) [[unlikely]]
    CountDosWord(line, tally);
  return true;
}

// Inlined into the scan's loop, whose lines may be read past their end.
[[gnu::always_inline]] inline bool Classify(std::string_view line, TallyRecord& tally) {
  if (line.size() >= 14 && ClassifyUsualLine(line, tally)) [[likely]]
    return false;
  return ClassifyAnyLine(line, tally);
}

}  // namespace

bool ClassifyFbbText(std::string_view line, TallyRecord& tally) {
  // A text that is no line of a file, as it holds a line end, goes by the
  // rules; a line from elsewhere is copied where it may be read past its end.
  if (line.find_first_of("\r\n") != std::string_view::npos) return ClassifyAnyLine(line, tally);
  if (line.size() >= UsualReach) return Classify(line, tally);
  char copy[UsualReach];
  std::memset(copy, '\r', sizeof copy);
  std::memcpy(copy, line.data(), line.size());
  return Classify({copy, line.size()}, tally);
}

namespace {

// A run that counts stations gives each line, once classified, to them as
// well, with what the tally counted for it.
[[gnu::always_inline]] inline bool ClassifyCountingStations(std::string_view line,
                                                            TallyRecord& tally) {
  const bool unknown = Classify(line, tally);
  SeeFbbStationLine(line, tally);
  return unknown;
}

}  // namespace

std::string_view ScanFbbLinesFrom(std::string_view line) {
  if (StationCounting.On)
    return ScanLinesWith<ClassifyCountingStations, false, MoveFbbYearOn>(line);
  return ScanLinesWith<Classify, false, MoveFbbYearOn>(line);
}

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
// (event and subcode) names at most two tests of the text from position 15,
// and the row, their results, the kind's column and the channel's refusal
// pick one entry. Only a session's first and last lines, a connection and a
// disconnection, take a branch of their own.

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

// The text from position 15 as one number, its shape: the character at 15 in
// bits 0 to 7, bit 8 set when no digit follows it (no message number), and
// from bit 16 the four characters after those digits (from position 16 when
// there are none); 0 for each character past the line's end, so that no test
// below matches there.
constexpr std::uint64_t NoNumberBit = 1 << 8;
constexpr unsigned AfterShift = 16;

// A test of the shape: a blank at 15, a number or none, and text at a place
// among the four characters after the number.
struct ShapeTest {
  std::uint64_t Mask;
  std::uint64_t Value;
};
constexpr ShapeTest Shape(bool number, std::string_view text = "", unsigned at = 0) {
  const unsigned shift = AfterShift + 8 * at;
  const std::uint64_t textMask = ((std::uint64_t{1} << (8 * text.size())) - 1) << shift;
  return {0xFFFF | textMask, ' ' | (number ? 0 : NoNumberBit) | Packed(text) << shift};
}
constexpr ShapeTest Never = {0, 1};
constexpr ShapeTest NumberShape = Shape(true);  // " <number>"

// Where the refusal flags are read and written: 1 to 100 a channel's. A line
// of no channel reads NoChannel and writes false there; a line that no
// refusal can void reads OthersRead, and a line other than a message writes
// from OthersWrite on: neither place is ever read after a write.
constexpr std::uint8_t OthersRead = 0x7F;
constexpr std::uint8_t OthersWrite = 0x80;
static_assert(FbbRefusalFlags == 0x100 && FlagOfChannel(9, 9) < OthersRead);

// What a row looks at and where it keeps its refusal flag.
struct RowInfo {
  ShapeTest Test;          // the first test; the second is NumberShape
  std::uint8_t ReadSink;   // OthersRead unless a refusal voids the row's line
  std::uint8_t WriteSink;  // OthersWrite unless the row's line is a message
  bool CanRefuse;          // the test passed, the line is an MBL refusal
};
constexpr auto InfoOfRow = [] {
  std::array<RowInfo, Rows> rows{};
  rows.fill({Never, OthersRead, OthersWrite, false});
  for (Row row : {Stored, Sent, RefusedOrRead, Refused, Rejected, MessageOther})
    rows[row].WriteSink = 0;
  rows[Stored].Test = Shape(true, " F:", 1);  // " <number><kind> F:"
  rows[Sent].Test = Shape(true, " V:");       // " <number> V:"
  rows[Sent].ReadSink = 0;
  for (Row row : {RefusedOrRead, Refused, Rejected}) rows[row].Test = Shape(false, "B:");  // " B:"
  rows[RefusedOrRead].CanRefuse = rows[Refused].CanRefuse = true;
  return rows;
}();

constexpr auto KindColumn = CharTable<std::uint8_t>(0, {{'B', 1}, {'P', 2}, {'T', 3}});
constexpr std::uint8_t KindColumns = 4;

constexpr UsualEntry EntryOf(Row row, bool voided, std::uint8_t kindColumn, bool number,
                             bool first) {
  constexpr TallyCount TallyRecord::*InByColumn[KindColumns] = {&T::In_Others, &T::In_Bulletins,
                                                                &T::In_Personals, &T::In_Traffic};
  const UsualEntry none = CountsNothing(LineKind::Message);
  switch (row) {
    case Stored:
      return first ? Counts(InByColumn[kindColumn], LineKind::Message) : none;
    case Sent:
      // An FBB-protocol send always shows [0]; an MBL send after a refusal
      // on its channel is the refused message, which never went.
      return first && !voided ? Counts(&T::FWD_Others, LineKind::Message) : none;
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

// By row, voided, kind column, number and first test: the bits of the
// index after the row.
constexpr unsigned EntriesPerRow = 2 * KindColumns * 4;
constexpr auto UsualEntries = [] {
  std::array<std::array<UsualEntry, EntriesPerRow>, Rows> entries{};
  for (int row = 0; row < Rows; ++row)
    for (unsigned at = 0; at < EntriesPerRow; ++at)
      entries[row][at] = EntryOf(static_cast<Row>(row), at & 16,
                                 static_cast<std::uint8_t>(at >> 2 & 3), at & 2, at & 1);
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

// The place of each channel's refusal flag, positions 11 and 12 as one number.
constexpr auto FlagAt = [] {
  std::array<std::uint8_t, 0x10000> flags{};  // NoChannel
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
struct UsualTablesRecord {
  std::array<Row, 0x10000> RowAt;
  std::array<std::uint8_t, 0x10000> FlagAt;
  std::array<RowInfo, Rows> InfoOfRow;
  std::array<std::uint8_t, 256> KindColumn;
  std::array<std::array<UsualEntry, EntriesPerRow>, Rows> Entries;
};
constexpr UsualTablesRecord UsualTables{RowAt, FlagAt, InfoOfRow, KindColumn, UsualEntries};

// An FBBDOS line, by its word from position 14 to a blank or the line's end,
// which from15 (positions 15 to 22, 0 past the line's end) continues. FBBDOS
// lines are few: a branch to them costs less than the word's hash on every line.
[[gnu::noinline]] void CountDosWord(std::string_view line, std::uint64_t from15,
                                    TallyRecord& tally) {
  const auto subcode = static_cast<unsigned char>(line[13]);
  const std::size_t length =
      subcode == ' ' ? 0
                     : std::min(std::min<std::size_t>(1 + BytesBefore(BytesEqual(from15, ' ')),
                                                      line.size() - 13),
                                std::size_t{7});
  const std::uint64_t word = (subcode | from15 << 8) & ((std::uint64_t{1} << (8 * length)) - 1);
  const std::uint64_t key = word | std::uint64_t{length} << 56;
  // A word of no entry takes the entry past the hash's slots, which counts
  // nothing.
  const unsigned slot = DosHash(key, DosMultiplier);
  const DosEntry& found = DosEntries[slot | unsigned{DosEntries[slot].Key != key} << 6];
  tally.*found.Counter += found.Adds;
  tally.Kind = found.Kind;
}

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
  if (row >= Connection) {
    tally.Kind = row == Connection ? LineKind::CLine : LineKind::XLine;
    return true;
  }
  const RowInfo& info = tables.InfoOfRow[row];

  // Positions 15 to 22, as far as the line has them; 0 beyond its end. A line
  // of fourteen has none, which takes two shifts by 32.
  const std::size_t from = std::min<std::size_t>(14, size - 8);
  const unsigned half = static_cast<unsigned>(4 * (14 - from));
  const std::uint64_t from15 = Load64(text + from) >> half >> half;
  // The digits from position 16 (the top byte of from15 >> 8 is 0, no digit).
  const std::uint64_t nonDigit = FirstNonDigit(from15 >> 8);
  const unsigned digits = BytesBefore(nonDigit);
  if (digits >= 7) [[unlikely]]
    return false;
  const std::size_t end = 15 + digits;
  const std::size_t fromEnd = std::min(end, size - 4);
  const std::uint64_t afterNumber = std::uint64_t{Load32(text + fromEnd)} >> (8 * (end - fromEnd));
  const std::uint64_t shape = (from15 & 0xFF) | (nonDigit & 0x80) << 1 | afterNumber << AfterShift;
  const unsigned first = (shape & info.Test.Mask) == info.Test.Value;
  const unsigned number = (shape & 0xFFFF) == NumberShape.Value;

  // The channel's refusal: read by a send, written by every message line.
  const unsigned channel = tables.FlagAt[head & 0xFFFF];
  const unsigned voided = unsigned{FbbChannels.Refused[channel | info.ReadSink]} &
                          unsigned{Load32(text + size - 4) != Packed(" [0]")};
  FbbChannels.Refused[channel | info.WriteSink] = info.CanRefuse & first & (channel != NoChannel);

  const unsigned at =
      voided << 4 | tables.KindColumn[afterNumber & 0xFF] << 2 | number << 1 | first;
  const UsualEntry& entry = tables.Entries[row][at];
  tally.*entry.Counter += entry.Adds;
  tally.Kind = entry.Kind;
  if (row == DosCommand) [[unlikely]]
    CountDosWord(line, from15, tally);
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

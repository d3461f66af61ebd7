// FBB lines: month, day, hour, minute and second at positions 1 to 10, the
// channel at 11 and 12 (00 for the system and the console), the event letter
// at 13 and its text from 14, whose first character is the subcode.
#include <emmintrin.h>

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
#include "analysis/line_words.h"
#include "analysis/log_lines.h"
#include "analysis/scan_lines.h"
#include "stations/stations.h"
#include "text/ascii_case.h"

FbbChannelsRecord FbbChannels;

void ForgetFbbChannels() {
  FbbChannels.State.fill(0);
}

namespace {

using T = TallyRecord;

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

// The place of the channel at positions 11 and 12 of an FBB line: 1 to 100
// for channels 00 to 99.
constexpr std::uint8_t PlaceOfChannel(unsigned tens, unsigned units) {
  return static_cast<std::uint8_t>(1 + tens * 10 + units);
}
inline std::uint8_t PlaceOf(std::string_view line) {
  return PlaceOfChannel(static_cast<unsigned>(line[10] - '0'),
                        static_cast<unsigned>(line[11] - '0'));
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

// What follows " V:" at at, to a blank or the line's end: the partner of a
// send or a refusal. False when the line has no " V:" there.
inline bool PartnerAt(std::string_view line, std::size_t at, std::string_view& partner) {
  if (!TextAt(line, at, " V:")) return false;
  partner = line.substr(at + 3);
  partner = partner.substr(0, partner.find(' '));
  return true;
}

// A refusal "N B:<bid> V:<partner>" keeps its partner for the send that
// may follow; false when it names none, and then it voids nothing.
[[gnu::noinline]] bool KeepRefusedPartner(std::string_view line, std::uint8_t place) {
  std::string_view partner;
  const std::size_t bidEnd = line.find(' ', 17);
  if (bidEnd == std::string_view::npos || !PartnerAt(line, bidEnd, partner)) return false;
  FbbChannels.Texts[place].RefusedPartner = partner;
  return true;
}

// A send " <number> V:<partner>" on a refused channel: the refused message
// itself when the partner is the refusal's, in any case.
[[gnu::noinline]] bool IsRefusedSend(std::string_view line, std::size_t numberEnd,
                                     std::uint8_t place) {
  std::string_view partner;
  const std::string_view refused = FbbChannels.Texts[place].RefusedPartner.View();
  return PartnerAt(line, numberEnd, partner) &&
         (partner == refused || EqualsIgnoringAsciiCase(partner, refused));
}

// A YAPP download or upload keeps what follows its subcode ("D NAME"), for
// the FBBDOS line of the same transfer.
inline void KeepYappRest(std::string_view line, std::uint8_t place) {
  FbbChannels.Texts[place].YappRest = line.substr(14);
}

// FBB cuts a line's text to 66 characters: a line of 79 may have lost the
// end of its name.
constexpr std::size_t FbbLongestLine = 12 + 1 + 66;

// FBBDOS's YGET and YPUT log their YAPP line first ("YD NAME"), then their
// own ("DYGET NAME"), the same transfer: the line after the word is the YAPP
// line's after its subcode, in any case (or the start of it, where FBB cut
// the longer line).
inline bool IsSameTransfer(std::string_view line, std::size_t wordEnd, std::uint8_t place) {
  const std::string_view rest = line.substr(wordEnd);
  const std::string_view yapp = FbbChannels.Texts[place].YappRest.View();
  if (line.size() == FbbLongestLine && rest.size() < yapp.size())
    return EqualsIgnoringAsciiCase(rest, yapp.substr(0, rest.size()));
  return EqualsIgnoringAsciiCase(rest, yapp);
}

// The FBBDOS commands that move a file, by the word after the event letter;
// YGET and YPUT after the YAPP line of their own transfer count nothing.
struct DosTransfer {
  std::string_view Word;
  TallyCount TallyRecord::*Counter;
  LineKind Kind;
  FbbYappLine After;  // the YAPP line that the word's own transfer logs first
};
constexpr DosTransfer DosTransfers[] = {
    {"GET", &T::File_downloads, LineKind::FileTransfer, FbbYappLine::None},
    {"XGET", &T::File_downloads, LineKind::FileTransfer, FbbYappLine::None},
    {"X1GET", &T::File_downloads, LineKind::FileTransfer, FbbYappLine::None},
    {"ZGET", &T::File_downloads, LineKind::FileTransfer, FbbYappLine::None},
    {"BGET", &T::File_downloads, LineKind::FileTransfer, FbbYappLine::None},
    {"PUT", &T::File_uploads, LineKind::FileTransfer, FbbYappLine::None},
    {"XPUT", &T::File_uploads, LineKind::FileTransfer, FbbYappLine::None},
    {"ZPUT", &T::File_uploads, LineKind::FileTransfer, FbbYappLine::None},
    {"BPUT", &T::File_uploads, LineKind::FileTransfer, FbbYappLine::None},
    {"YGET", &T::Yapp_downloads, LineKind::YappTransfer, FbbYappLine::Download},
    {"YPUT", &T::Yapp_uploads, LineKind::YappTransfer, FbbYappLine::Upload},
};

// before: what the channel's line before this one was.
inline void CountDosCommand(std::string_view line, FbbYappLine before, std::uint8_t place,
                            TallyRecord& tally) {
  std::string_view word = line.substr(13);
  word = word.substr(0, word.find(' '));
  for (const DosTransfer& transfer : DosTransfers) {
    if (word == transfer.Word) {
      if (transfer.After == FbbYappLine::None || before != transfer.After ||
          !IsSameTransfer(line, 13 + word.size(), place))
        ++(tally.*transfer.Counter);
      tally.Kind = transfer.Kind;
      return;
    }
  }
  tally.Kind = LineKind::Other;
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

// Positions 1 to 12 digits, 13 a capital and 14 no control character
// before 14, so no line end: the usual line's head, of fourteen characters
// at least, in one signed compare of 16 bytes. Each byte moved so that its
// range starts at -128 is no greater than the range's width above that (the
// last two bytes may be any).
constexpr char ShiftedToLowest(char from) {
  return static_cast<char>(0x80 - static_cast<unsigned char>(from));
}
constexpr char HighestShifted(int width) {
  return static_cast<char>(width - 128);
}
inline bool HasUsualHead(const char* text) {
  constexpr char D = ShiftedToLowest('0'), A = ShiftedToLowest('A'), Nine = HighestShifted(9);
  constexpr char NoLineEnd = ShiftedToLowest('\x0E');
  const __m128i shift = _mm_setr_epi8(D, D, D, D, D, D, D, D, D, D, D, D, A, NoLineEnd, 0, 0);
  const __m128i highest =
      _mm_setr_epi8(Nine, Nine, Nine, Nine, Nine, Nine, Nine, Nine, Nine, Nine, Nine, Nine,
                    HighestShifted(25), HighestShifted(0xFF - 0x0E), 127, 127);
  const __m128i shifted =
      _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), shift);
  return _mm_movemask_epi8(_mm_cmpgt_epi8(shifted, highest)) == 0;
}

// How many of the eight characters at text are digits before the first
// that is none: 8 when all are, as the bytes above them are no digits.
inline unsigned DigitsAt(const char* text) {
  constexpr char D = ShiftedToLowest('0'), Ten = HighestShifted(10);
  const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text));
  const __m128i digit = _mm_cmpgt_epi8(_mm_set1_epi8(Ten), _mm_add_epi8(eight, _mm_set1_epi8(D)));
  return static_cast<unsigned>(std::countr_one(static_cast<unsigned>(_mm_movemask_epi8(digit))));
}

// A row's test is of a text at a place after the digits that follow
// position 15 (none, when there is no number): the blank before a refusal's
// "B:" just before them, the blank before a send's "V:" right after them,
// the blank before a stored message's "F:" after the kind that follows them.
struct RowText {
  std::string_view Text;  // empty for a row that tests nothing
  int AfterDigits;        // where it starts, from the first character after the digits
};
// The fast path looks at the eight characters from the last digit, where
// the text is found by a mask and a value.
struct TextTest {
  std::uint64_t Mask;
  std::uint64_t Value;
};
constexpr TextTest TestOf(RowText text) {
  if (text.Text.empty()) return {0, 1};
  const unsigned shift = 8 * static_cast<unsigned>(text.AfterDigits + 1);
  return {((std::uint64_t{1} << (8 * text.Text.size())) - 1) << shift, Packed(text.Text) << shift};
}

// Where the refusal flags are read and written. A send reads the flag at its
// channel's place (1 to 100), and a message line writes it there; every other
// line writes from Elsewhere on, always false, and any line but a send reads
// there.
constexpr std::uint8_t Elsewhere = 0x80;
static_assert(FbbChannelFlags == 0x100 && PlaceOfChannel(9, 9) < Elsewhere);

// What a row looks at and where it keeps its refusal flag.
struct RowInfo {
  RowText Test;
  std::uint8_t ReadSink;   // Elsewhere unless the row's line is a send
  std::uint8_t WriteSink;  // Elsewhere unless the row's line is a message
  bool CanRefuse;          // the test passed, the line is an MBL refusal
};
constexpr auto InfoOfRow = [] {
  std::array<RowInfo, Rows> rows{};
  rows.fill({{}, Elsewhere, Elsewhere, false});
  for (Row row : {Stored, Sent, RefusedOrRead, Refused, Rejected, MessageOther})
    rows[row].WriteSink = 0;
  rows[Sent].ReadSink = 0;
  rows[Stored].Test = {" F:", 1};  // " <number><kind> F:"
  rows[Sent].Test = {" V:", 0};    // " <number> V:"
  for (Row row : {RefusedOrRead, Refused, Rejected}) rows[row].Test = {" B:", -1};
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
// The rows of few lines, which take the branch of few lines: an FBBDOS
// line, counted by its word, a YAPP line, which keeps its name, and any
// other line, which ends the channel's YAPP line but not its refusal.
constexpr auto FewOfRow = [] {
  std::array<bool, Rows> few{};
  few[DosCommand] = few[YappDownload] = few[YappUpload] = few[OtherLine] = true;
  return few;
}();

// An entry also says whether its line takes the branch of few lines: a
// send on a refused channel, a refusal, and the few rows.
struct FbbEntry {
  TallyCount TallyRecord::*Counter;
  std::uint8_t Adds;
  LineKind Kind;
  bool Few;
};
static_assert(sizeof(FbbEntry) == 16);
constexpr auto UsualEntries = [] {
  std::array<std::array<FbbEntry, EntriesPerRow>, Rows> entries{};
  for (int row = 0; row < Rows; ++row)
    for (unsigned at = 0; at < EntriesPerRow; ++at) {
      const UsualFacts facts = {
          .First = (at & FirstBit) != 0,
          .Number = (at & NumberBit) != 0,
          .KindColumn = static_cast<std::uint8_t>(at >> KindColumnShift & KindColumnMask),
          .Voided = (at & VoidedBit) != 0};
      const UsualEntry entry = EntryOf(static_cast<Row>(row), facts);
      const bool refusal = InfoOfRow[row].CanRefuse && facts.First;
      entries[row][at] = {entry.Counter, entry.Adds, entry.Kind,
                          facts.Voided || refusal || FewOfRow[row]};
    }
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
  std::array<unsigned, 256> bits{};
  for (unsigned c = 0; c < 256; ++c) bits[c] = unsigned{KindColumn[c]} << KindColumnShift;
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

// The place of each channel, positions 11 and 12 as one number.
constexpr auto PlaceAt = [] {
  std::array<std::uint8_t, 0x10000> places{};
  for (unsigned tens = 0; tens < 10; ++tens)
    for (unsigned units = 0; units < 10; ++units)
      places[('0' + tens) | ('0' + units) << 8] = PlaceOfChannel(tens, units);
  return places;
}();

// Whether positions 1 and 2 as one number are a month, 01 to 12.
constexpr auto MonthAt = [] {
  std::array<bool, 0x10000> months{};
  for (unsigned tens = 0; tens < 256; ++tens)
    for (unsigned units = 0; units < 256; ++units)
      months[tens | units << 8] =
          FbbMonthNumber(static_cast<char>(tens), static_cast<char>(units)) != 0;
  return months;
}();

// The FBBDOS transfer words by a hash of their bytes and length.
struct DosEntry {
  std::uint64_t Key;  // the word's bytes from position 14, its length in the top byte
  TallyCount TallyRecord::*Counter;
  std::uint8_t Adds;
  LineKind Kind;
  FbbYappLine After;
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
  for (DosEntry& entry : entries)
    entry = {NoKey, &T::In_Others, 0, LineKind::Other, FbbYappLine::None};
  for (const DosTransfer& transfer : DosTransfers) {
    const std::uint64_t key = DosKey(transfer.Word);
    entries[DosHash(key, DosMultiplier)] = {key, transfer.Counter, 1, transfer.Kind,
                                            transfer.After};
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
  std::array<std::uint8_t, 0x10000> PlaceAt;
  std::array<bool, 0x10000> MonthAt;
  std::array<std::uint64_t, Rows> TestMask;
  std::array<std::uint64_t, Rows> TestValue;
  // Where the row's line reads and writes its channel's state, at its place:
  // the channel states themselves, or their sink from Elsewhere on.
  std::array<std::uint8_t*, Rows> ReadStates;
  std::array<std::uint8_t*, Rows> WriteStates;
  std::array<bool, Rows> CanRefuse;
  std::array<std::uint8_t, 0x10000> NumberBits;
  std::array<unsigned, 256> KindBits;
  std::array<std::array<FbbEntry, EntriesPerRow>, Rows> Entries;
};
constexpr UsualTablesRecord UsualTables = [] {
  UsualTablesRecord tables{};
  tables.RowAt = RowAt;
  tables.PlaceAt = PlaceAt;
  tables.MonthAt = MonthAt;
  tables.NumberBits = NumberBits;
  tables.KindBits = KindBits;
  tables.Entries = UsualEntries;
  for (int row = 0; row < Rows; ++row) {
    tables.TestMask[row] = TestOf(InfoOfRow[row].Test).Mask;
    tables.TestValue[row] = TestOf(InfoOfRow[row].Test).Value;
    tables.ReadStates[row] = FbbChannels.State.data() + InfoOfRow[row].ReadSink;
    tables.WriteStates[row] = FbbChannels.State.data() + InfoOfRow[row].WriteSink;
    tables.CanRefuse[row] = InfoOfRow[row].CanRefuse;
  }
  return tables;
}();

// An FBBDOS line, by its word from position 14 to a blank or the line's end
// (seven characters at most: no word is as long), and after what the
// channel's line before it left. FBBDOS lines are few: a branch to them
// costs less than the word's hash on every line.
void CountDosWord(std::string_view line, FbbYappLine before, std::uint8_t place,
                  TallyRecord& tally) {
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
  const bool sameTransfer = found.After != FbbYappLine::None && before == found.After &&
                            IsSameTransfer(line, 13 + length, place);
  tally.*found.Counter += sameTransfer ? 0 : found.Adds;
  tally.Kind = found.Kind;
}

// What the usual line leaves to a branch of its own, a function for each
// kind of line so that none saves more than it uses. The usual line has
// written the state of the channel of a message line: no refusal, or a
// refusal when its test passed, and no YAPP line.

// A send on a refused channel: voided when its partner is the refusal's
// (an FBB-protocol send, " [0]", never is), else counted at the entry
// without the voiding bit. Only a send with a
// number and its " V:" counts at all; its number ends where the fast path's
// digits end.
[[gnu::noinline]] void CountSendOnRefusedChannel(std::string_view line, std::uint8_t place,
                                                 unsigned at, TallyRecord& tally) {
  const std::size_t numberEnd = 15 + DigitsAt(line.data() + 15);
  if (line.ends_with(" [0]") || !IsRefusedSend(line, numberEnd, place)) {
    const FbbEntry& entry = UsualTables.Entries[Sent][at & ~VoidedBit];
    tally.*entry.Counter += entry.Adds;
  }
}

// A refusal keeps its partner, or is none when it names none.
[[gnu::noinline]] void KeepRefusal(std::string_view line, std::uint8_t place) {
  if (!KeepRefusedPartner(line, place)) FbbChannels.State[place] = 0;
}

// An FBBDOS line is counted by its word, after what the channel's line
// before it left; it ends the YAPP line, not the refusal.
[[gnu::noinline]] void CountDosLine(std::string_view line, std::uint8_t place, TallyRecord& tally) {
  std::uint8_t& state = FbbChannels.State[place];
  CountDosWord(line, YappLineOf(state), place, tally);
  state = StateWithYapp(state, FbbYappLine::None);
}

// A YAPP line keeps its name for the FBBDOS line of the same transfer.
[[gnu::noinline]] void KeepYappLine(std::string_view line, Row row, std::uint8_t place) {
  KeepYappRest(line, place);
  std::uint8_t& state = FbbChannels.State[place];
  state = StateWithYapp(state, row == YappDownload ? FbbYappLine::Download : FbbYappLine::Upload);
}

inline void CountFewLine(std::string_view line, Row row, std::uint8_t place, unsigned at,
                         TallyRecord& tally) {
  if (at & VoidedBit)
    CountSendOnRefusedChannel(line, place, at, tally);
  else if (row == DosCommand)
    CountDosLine(line, place, tally);
  else if (row == YappDownload || row == YappUpload)
    KeepYappLine(line, row, place);
  else if (row == OtherLine)
    FbbChannels.State[place] = StateWithYapp(FbbChannels.State[place], FbbYappLine::None);
  else
    KeepRefusal(line, place);
}

// The facts as an entry's index.
constexpr unsigned IndexOf(UsualFacts facts) {
  return unsigned{facts.First} * FirstBit | unsigned{facts.Number} * NumberBit |
         unsigned{facts.KindColumn} << KindColumnShift | unsigned{facts.Voided} * VoidedBit;
}

// Any line, its facts read position by position, counted by the same
// entries as the usual line.
bool ClassifyAnyLine(std::string_view line, TallyRecord& tally) {
  if (!IsFbbLine(line)) {
    tally.Kind = LineKind::Other;
    return false;
  }
  const std::uint8_t place = PlaceOf(line);
  const auto event = static_cast<unsigned char>(line[12]);
  const auto subcode = static_cast<unsigned char>(line.size() > 13 ? line[13] : '\0');
  const Row row = RowOf[ClassOfEvent[event]][subcode];
  const RowInfo& info = InfoOfRow[row];

  std::size_t end = 15;
  while (end < line.size() && IsDigit(line[end])) ++end;
  const RowText test = info.Test;
  const std::size_t testAt = static_cast<std::size_t>(static_cast<long>(end) + test.AfterDigits);
  const bool first = !test.Text.empty() && TextAt(line, testAt, test.Text);
  // The kind's column; a CR or an LF in a text from elsewhere is a character
  // of the line here, of no kind.
  std::uint8_t kindColumn = LineEnded;
  if (end < line.size()) {
    kindColumn = KindColumn[static_cast<unsigned char>(line[end])];
    if (kindColumn == LineEnded) kindColumn = 0;
  }
  std::uint8_t& state = FbbChannels.State[place];
  const bool refused = info.ReadSink == 0 && (state & FbbRefusedBit) != 0;
  const bool voided = refused && !line.ends_with(" [0]") && IsRefusedSend(line, end, place);
  const FbbEntry& entry = UsualEntries[row][IndexOf({.First = first,
                                                     .Number = NumberEnd(line) != 0,
                                                     .KindColumn = kindColumn,
                                                     .Voided = voided})];
  tally.*entry.Counter += entry.Adds;
  tally.Kind = entry.Kind;

  // What the line leaves its channel, as the usual line does it.
  const FbbYappLine before = YappLineOf(state);
  state = StateWithYapp(state, FbbYappLine::None);
  if (info.WriteSink == 0)
    state = info.CanRefuse && first && KeepRefusedPartner(line, place) ? FbbRefusedBit : 0;
  if (row >= Connection) state = 0;
  if (row == DosCommand) CountDosCommand(line, before, place, tally);
  if (row == YappDownload || row == YappUpload) {
    KeepYappRest(line, place);
    state = StateWithYapp(state, row == YappDownload ? FbbYappLine::Download : FbbYappLine::Upload);
  }
  return false;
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

// What a message line that takes no branch of few lines counts for the
// station of its session, by its row and subcode, when its entry counted:
// a user's send, a reception by forward, a read, a kill (by its number,
// counted by no counter of the tally). A copy, a held message released and
// an import count for none, and a send (Sent) for the partner it names.
constexpr auto StationTrafficOf = [] {
  std::array<std::array<StationTraffic, 256>, Rows> traffic{};
  for (auto& ofRow : traffic) ofRow.fill(StationTraffic::Nothing);
  traffic[Stored]['S'] = StationTraffic::Sent;
  for (unsigned char forward : {'W', '<', 'X'}) traffic[Stored][forward] = StationTraffic::FwdFrom;
  traffic[RefusedOrRead].fill(StationTraffic::Read);
  traffic[MessageOther]['K'] = StationTraffic::Killed;
  return traffic;
}();

// False when the line needs the rules as they stand after all: a message
// number of seven digits or more. A run that counts stations gives them the
// line as well: a message line with what its entry counted.
template <bool CountingStations>
[[gnu::always_inline]] inline bool ClassifyUsualLine(std::string_view line, TallyRecord& tally) {
  const char* const text = line.data();
  const UsualTablesRecord& tables = UsualTables;
  // A line without the usual head (a shorter line, any line that is no FBB
  // line) goes by the rules; one whose month is none (00, 13 to 19) is no
  // FBB line, which counts nothing and leaves the channels alone.
  if (!HasUsualHead(text)) [[unlikely]]
    return false;
  if (!tables.MonthAt[Load16(text)]) [[unlikely]] {
    tally.Kind = LineKind::Other;
    return true;
  }
  // Positions 13 and 14, then 11 and 12, each pair as one number.
  const Row row = tables.RowAt[Load16(text + 12)];
  const unsigned place = tables.PlaceAt[Load16(text + 10)];
  // A connection or disconnection (two lines in five of a busy BBS's log)
  // counts nothing: its kind is all there is to it, and it ends the
  // channel's refusal and YAPP line. A session's connection comes first and
  // its disconnection last, an order that a branch predictor learns well
  // enough for this branch to cost less than the message's tests.
  static_assert(Connection + 1 == Disconnection && Disconnection + 1 == Rows);
  static_assert(static_cast<int>(LineKind::CLine) + 1 == static_cast<int>(LineKind::XLine));
  if (row >= Connection) {
    FbbChannels.State[place] = 0;
    tally.Kind = static_cast<LineKind>(static_cast<int>(LineKind::CLine) + (row - Connection));
    if constexpr (CountingStations) {
      if (row == Connection)
        CountFbbConnection(line, place - 1, tally.Year);
      else
        CountFbbDisconnection(line, place - 1, tally.Year);
    }
    return true;
  }

  // The message number's digits from position 16, as far as positions 16 to
  // 23 show them.
  const unsigned digits = DigitsAt(text + 15);
  if (digits >= 7) [[unlikely]]
    return false;
  const std::size_t end = 15 + digits;
  const std::uint64_t fromLastDigit = Load64(text + end - 1);
  const unsigned first = (fromLastDigit & tables.TestMask[row]) == tables.TestValue[row];
  // A stored message's kind, the one character of a test that may be any
  // but a line end (LineEnded).
  const auto kind = static_cast<unsigned char>(text[end]);

  // The channel's refusal, at the entry's voiding bit: read by a send,
  // written by every message line, which also ends the channel's YAPP line.
  // An FBB-protocol send on a refused channel, which ends " [0]", is
  // counted on the branch of few lines.
  static_assert(FbbRefusedBit == VoidedBit);
  const unsigned voided = unsigned{tables.ReadStates[row][place]} & VoidedBit;
  const unsigned refusal = tables.CanRefuse[row] & first;
  tables.WriteStates[row][place] = static_cast<std::uint8_t>(refusal * FbbRefusedBit);

  const unsigned at =
      voided | tables.KindBits[kind] | tables.NumberBits[Load16(text + 14)] | first * FirstBit;
  const FbbEntry& entry = tables.Entries[row][at];
  // The stations read a line of few lines back from the tally.
  [[maybe_unused]] FbbTrafficCounts before;
  if constexpr (CountingStations)
    if (entry.Few) [[unlikely]]
      before = FbbTrafficCountsOf(tally);
  tally.*entry.Counter += entry.Adds;
  tally.Kind = entry.Kind;
  // Sends on a refused channel, refusals, FBBDOS, YAPP and other lines are
  // few, and what their partner or name decides takes one branch, last, so
  // that nothing lives across it.
  if (entry.Few) [[unlikely]] {
    CountFewLine(line, row, static_cast<std::uint8_t>(place), at, tally);
    if constexpr (CountingStations) SeeFbbStationLine(line, tally, before);
    return true;
  }
  if constexpr (CountingStations) {
    // A kill is counted by no counter of the tally: by its number.
    const unsigned counted = row == MessageOther ? (at & NumberBit) != 0 : entry.Adds != 0;
    if (row == Sent) {
      if (counted) CountFbbForward(line, place - 1, end);
    } else {
      AddStationTraffic(place - 1, StationTrafficOf[row][static_cast<unsigned char>(text[13])],
                        counted);
    }
  }
  return true;
}

// Inlined into the scan's loop, whose lines may be read past their end.
[[gnu::always_inline]] inline bool Classify(std::string_view line, TallyRecord& tally) {
  if (ClassifyUsualLine<false>(line, tally)) [[likely]]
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
  if (ClassifyUsualLine<true>(line, tally)) [[likely]]
    return false;
  const FbbTrafficCounts before = FbbTrafficCountsOf(tally);
  const bool unknown = ClassifyAnyLine(line, tally);
  SeeFbbStationLine(line, tally, before);
  return unknown;
}

}  // namespace

std::string_view ScanFbbLinesFrom(std::string_view line) {
  if (StationCounting.On)
    return ScanLinesWith<LogType::Fbb, ClassifyCountingStations, LineDating::MonthFirst,
                         MoveFbbYearOn, IsFbbLine>(line);
  return ScanLinesWith<LogType::Fbb, Classify, LineDating::MonthFirst, MoveFbbYearOn, IsFbbLine>(
      line);
}

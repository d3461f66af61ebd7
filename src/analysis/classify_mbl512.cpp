// MBL512 lines: month at positions 1 and 2, command code at positions 11 and
// 12, and the kind of message in the last character of the field after it.
// One table of entries counts every line: a row by the code, then the facts
// the row looks at. The usual line's facts are read in words, any other
// line's position by position.
#include <array>
#include <cstdint>
#include <string_view>

#include "analysis/char_table.h"
#include "analysis/classifiers.h"
#include "analysis/line_words.h"
#include "analysis/scan_lines.h"

namespace {

using T = TallyRecord;

// What a line may count, by its code at positions 11 and 12.
enum Row : std::uint8_t {
  OtherLine,
  InByType,       // M< MS: in, by the type letter
  ForwardByType,  // M> MF M$: forwarded, by the type letter, else out
  Rejected,       // MN
  Originated,     // M*
  Read,           // MR: personal where "MRN" or "MRM" first occurs at 11
  Verify,         // MV: personal where "MVM" first occurs at 11
  MessageOther,   // every other code beginning with M
  Yapp,           // YY: by 13, where "YYU" or "YYD" first occurs at 11
  FileDownload,   // FD
  FileUpload,     // FU
  Connection,     // where "C" first occurs at 11
  Disconnection,  // where "X" first occurs at 11
  Rows
};

enum At11Class : std::uint8_t { At11Other, At11M, At11Y, At11F, At11C, At11X, At11Classes };
constexpr auto ClassOfAt11 = CharTable<std::uint8_t>(
    At11Other, {{'M', At11M}, {'Y', At11Y}, {'F', At11F}, {'C', At11C}, {'X', At11X}});

// The row by the class of position 11 and the character at 12.
constexpr auto RowOf = [] {
  std::array<std::array<Row, 256>, At11Classes> rows{};
  rows[At11Other].fill(OtherLine);
  rows[At11M].fill(MessageOther);
  rows[At11M]['<'] = rows[At11M]['S'] = InByType;
  rows[At11M]['>'] = rows[At11M]['F'] = rows[At11M]['$'] = ForwardByType;
  rows[At11M]['N'] = Rejected;
  rows[At11M]['*'] = Originated;
  rows[At11M]['R'] = Read;
  rows[At11M]['V'] = Verify;
  rows[At11Y].fill(OtherLine);
  rows[At11Y]['Y'] = Yapp;
  rows[At11F].fill(OtherLine);
  rows[At11F]['D'] = FileDownload;
  rows[At11F]['U'] = FileUpload;
  rows[At11C].fill(Connection);
  rows[At11X].fill(Disconnection);
  return rows;
}();

// How many characters from position 11 must occur there first for the row
// to hold: the letter, or the three-letter code. 0: the row tests nothing.
constexpr auto TestLengthOf = [] {
  std::array<std::uint8_t, Rows> lengths{};
  lengths[Connection] = lengths[Disconnection] = 1;
  lengths[Read] = lengths[Verify] = lengths[Yapp] = 3;
  return lengths;
}();

// The column of the type letter, and the class of the character at 13.
constexpr std::uint8_t TypeColumns = 4;
constexpr auto ColumnOfType = CharTable<std::uint8_t>(0, {{'B', 1}, {'P', 2}, {'T', 3}});
enum ThirdClass : std::uint8_t { ThirdOther, ThirdM, ThirdN, ThirdU, ThirdD, ThirdClasses };
constexpr auto ClassOfThird = CharTable<std::uint8_t>(
    ThirdOther, {{'M', ThirdM}, {'N', ThirdN}, {'U', ThirdU}, {'D', ThirdD}});

// What a line's reading found, besides its row.
struct Facts {
  bool FirstAt11;       // the row's test text first occurs at position 11
  std::uint8_t Third;   // the class of the character at 13; other where the line ends before it
  std::uint8_t Column;  // of the type letter; 0 for a line with no type field
};

constexpr UsualEntry EntryOf(Row row, Facts facts) {
  const auto [first, third, column] = facts;
  constexpr TallyCount TallyRecord::*InOf[TypeColumns] = {&T::In_Others, &T::In_Bulletins,
                                                          &T::In_Personals, &T::In_Traffic};
  // Never FWD_Others: the other forwarded messages are out.
  constexpr TallyCount TallyRecord::*ForwardOf[TypeColumns] = {&T::Out_Others, &T::FWD_Bulletins,
                                                               &T::FWD_Personals, &T::FWD_Traffic};
  const auto read = [](bool personal) {
    return Counts(personal ? &T::Out_Personals : &T::Out_Bulletins, LineKind::Message);
  };
  switch (row) {
    case InByType:
      return Counts(InOf[column], LineKind::Message);
    case ForwardByType:
      return Counts(ForwardOf[column], LineKind::Message);
    case Rejected:
      return Counts(&T::Reject_Count, LineKind::Message);
    case Originated:
      return Counts(&T::Orig_Count, LineKind::Message);
    case Read:
      return read(first && (third == ThirdN || third == ThirdM));
    case Verify:
      return read(first && third == ThirdM);
    case MessageOther:
      return CountsNothing(LineKind::Message);
    case Yapp:
      if (first && third == ThirdU) return Counts(&T::Yapp_uploads, LineKind::YappTransfer);
      if (first && third == ThirdD) return Counts(&T::Yapp_downloads, LineKind::YappTransfer);
      break;
    case FileDownload:
      return Counts(&T::File_downloads, LineKind::FileTransfer);
    case FileUpload:
      return Counts(&T::File_uploads, LineKind::FileTransfer);
    case Connection:
      return CountsNothing(first ? LineKind::CLine : LineKind::Other);
    case Disconnection:
      return CountsNothing(first ? LineKind::XLine : LineKind::Other);
    case OtherLine:
    case Rows:
      break;
  }
  return CountsNothing(LineKind::Other);
}

// The facts as the bits of the index after the row.
constexpr unsigned FirstBit = 1, ThirdShift = 1, ColumnShift = 4, EntriesPerRow = 64;
static_assert(ThirdClasses <= 1u << (ColumnShift - ThirdShift) &&
              TypeColumns << ColumnShift == EntriesPerRow);
constexpr unsigned IndexOf(Facts facts) {
  return unsigned{facts.FirstAt11} * FirstBit | unsigned{facts.Third} << ThirdShift |
         unsigned{facts.Column} << ColumnShift;
}
constexpr auto Entries = [] {
  std::array<std::array<UsualEntry, EntriesPerRow>, Rows> entries{};
  for (int row = 0; row < Rows; ++row)
    for (std::uint8_t first = 0; first < 2; ++first)
      for (std::uint8_t third = 0; third < ThirdClasses; ++third)
        for (std::uint8_t column = 0; column < TypeColumns; ++column) {
          const Facts facts{first != 0, third, column};
          entries[row][IndexOf(facts)] = EntryOf(static_cast<Row>(row), facts);
        }
  return entries;
}();

// Whether a row's entries tell the type letter's columns apart: a line whose
// type letter the usual reading cannot find needs it only for those rows.
constexpr auto ReadsTypeLetter = [] {
  std::array<bool, Rows> reads{};
  for (int row = 0; row < Rows; ++row)
    for (unsigned at = 0; at < EntriesPerRow; ++at) {
      const UsualEntry& entry = Entries[row][at];
      const UsualEntry& inColumn0 = Entries[row][at & ((1u << ColumnShift) - 1)];
      reads[row] = reads[row] || entry.Counter != inColumn0.Counter ||
                   entry.Adds != inColumn0.Adds || entry.Kind != inColumn0.Kind;
    }
  return reads;
}();

// The character at 0-based at, or NUL past the line's end: a NUL there is
// read as no character by every row.
inline char CharOrNulAt(std::string_view line, std::size_t at) {
  return at < line.size() ? line[at] : '\0';
}

// The last character of the first blank-delimited field at or after position
// 13; NUL when the line has none there, which no row takes for B, P or T.
char TypeLetter(std::string_view line) {
  std::size_t at = 12;
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size()) return '\0';
  while (at + 1 < line.size() && line[at + 1] != ' ') ++at;
  return line[at];
}

// Whether the length characters from position 11 first occur in the line
// there.
bool FirstOccursAt11(std::string_view line, std::size_t length) {
  return length != 0 && line.size() >= 10 + length && line.find(line.substr(10, length)) == 10;
}

// Any line, its facts read position by position.
bool ClassifyAnyLine(std::string_view line, TallyRecord& tally) {
  const Row row = RowOf[ClassOfAt11[static_cast<unsigned char>(CharOrNulAt(line, 10))]]
                       [static_cast<unsigned char>(CharOrNulAt(line, 11))];
  const Facts facts{
      .FirstAt11 = FirstOccursAt11(line, TestLengthOf[row]),
      .Third = ClassOfThird[static_cast<unsigned char>(CharOrNulAt(line, 12))],
      .Column = ColumnOfType[static_cast<unsigned char>(TypeLetter(line))],
  };
  const UsualEntry& entry = Entries[row][IndexOf(facts)];
  tally.*entry.Counter += entry.Adds;
  tally.Kind = entry.Kind;
  return false;
}

// Nearly every line of a log has the usual shape: at least twenty characters,
// and no letter among its first ten (the date and the time). Every row's test
// text begins with a letter, which then cannot occur before position 11, so
// it first occurs there whenever it is there. The line is counted by table
// reads alone: a branch on its code, which comes in no order, would be
// mistaken on every other line.
inline bool HasUsualShape(std::string_view line) {
  if (line.size() < 20) return false;
  // Letters (and "@") are 0x40 and above, the characters of a date below.
  constexpr std::uint64_t AtOrAbove40 = 0xC0C0C0C0C0C0C0C0ull;
  const std::uint64_t lastTwo = static_cast<unsigned char>(line[8] | line[9]);
  return ((Load64(line.data()) | lastTwo) & AtOrAbove40) == 0;
}

// Bit i is set when the character at position 13 + i is a blank, for i < 8.
inline unsigned BlanksFrom13(std::string_view line) {
  const std::uint64_t highs = BytesEqual(Load64(line.data() + 12), ' ');
  // Gathers the high bit of each byte, in order, into the top byte.
  return static_cast<unsigned>(((highs >> 7) * 0x0102040810204080ull) >> 56);
}

// By those blanks, where the type letter lies after position 13 (the last
// character of the first field), or NoTypeLetter when the field does not end
// among those eight characters.
constexpr std::uint8_t NoTypeLetter = 0xFF;
constexpr auto TypeLetterAfter13 = [] {
  std::array<std::uint8_t, 256> places{};
  for (unsigned blanks = 0; blanks < 256; ++blanks) {
    unsigned start = 0;
    while (start < 8 && (blanks >> start & 1)) ++start;
    unsigned end = start;
    while (end < 8 && !(blanks >> end & 1)) ++end;
    places[blanks] = start < 8 && end < 8 ? static_cast<std::uint8_t>(end - 1) : NoTypeLetter;
  }
  return places;
}();

// The facts' classes already as the bits of an entry's index.
constexpr auto ThirdBits = [] {
  std::array<std::uint8_t, 256> bits{};
  for (unsigned c = 0; c < 256; ++c)
    bits[c] = static_cast<std::uint8_t>(ClassOfThird[c] << ThirdShift);
  return bits;
}();
constexpr auto ColumnBits = [] {
  std::array<std::uint8_t, 256> bits{};
  for (unsigned c = 0; c < 256; ++c)
    bits[c] = static_cast<std::uint8_t>(ColumnOfType[c] << ColumnShift);
  return bits;
}();

// A line of the usual shape; false when its type letter is needed and lies
// beyond position 20.
inline bool ClassifyUsualLine(std::string_view line, TallyRecord& tally) {
  const auto at11 = static_cast<unsigned char>(line[10]);
  const auto second = static_cast<unsigned char>(line[11]);
  const auto third = static_cast<unsigned char>(line[12]);
  const Row row = RowOf[ClassOfAt11[at11]][second];
  const std::uint8_t typeLetter = TypeLetterAfter13[BlanksFrom13(line)];
  if (ReadsTypeLetter[row] && typeLetter == NoTypeLetter) [[unlikely]]
    return false;
  // With no type letter the row does not tell the columns apart: any
  // character will do.
  const unsigned at = FirstBit | ThirdBits[third] |
                      ColumnBits[static_cast<unsigned char>(line[12 + (typeLetter & 7)])];
  const UsualEntry& entry = Entries[row][at];
  tally.*entry.Counter += entry.Adds;
  tally.Kind = entry.Kind;
  return true;
}

// Inlined into the scan's loop as well as called on its own.
[[gnu::always_inline]] inline bool Classify(std::string_view line, TallyRecord& tally) {
  if (HasUsualShape(line) && ClassifyUsualLine(line, tally)) [[likely]]
    return false;
  return ClassifyAnyLine(line, tally);
}

}  // namespace

bool ClassifyMbl512Text(std::string_view line, TallyRecord& tally) {
  return Classify(line, tally);
}

std::string_view ScanMbl512LinesFrom(std::string_view line) {
  return ScanLinesWith<LogType::Mbl512, Classify, LineDating::MonthFirst>(line);
}

// MBL512 lines: month at positions 1 and 2, command code at positions 11 and
// 12, and the kind of message in the last character of the field after it.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "analysis/char_table.h"
#include "analysis/classifiers.h"
#include "analysis/line_fields.h"
#include "analysis/line_words.h"
#include "analysis/message_codes.h"
#include "analysis/scan_lines.h"

namespace {

inline std::uint64_t WordAt(std::string_view line, std::size_t at) {
  return Load64(line.data() + at);
}

// The last character of the first blank-delimited field at or after position
// 13; 0 when the line has none there (which no rule takes for B, P or T).
// The field nearly always lies in the eight characters from position 13 on,
// which are looked at as one word; the rest go byte by byte.
char TypeLetter(std::string_view line) {
  if (line.size() >= 20) {
    const std::uint64_t blanks = BytesEqual(WordAt(line, 12), ' ');
    const std::uint64_t field = ~blanks & HighBits;
    if (field != 0) {
      const std::uint64_t after = blanks & ~((field & -field) - 1);
      if (after != 0) return line[12 + static_cast<std::size_t>(std::countr_zero(after)) / 8 - 1];
    }
  }
  std::size_t at = 12;
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size()) return '\0';
  while (at + 1 < line.size() && line[at + 1] != ' ') ++at;
  return line[at];
}

// Whether c is among the first ten characters of a line that has at least ten.
inline bool AmongFirstTen(std::string_view line, char c) {
  // One test of the three results, not three branches.
  const unsigned inWord = BytesEqual(WordAt(line, 0), c) != 0;
  return (inWord | unsigned{line[8] == c} | unsigned{line[9] == c}) != 0;
}

// Whether the first occurrence of text in the whole line begins at position 11.
// Any earlier occurrence starts before position 11, so it lies wholly inside
// the first 10 + length - 1 characters, and it starts with text's first
// character among the first ten.
inline bool FirstOccursAt11(std::string_view line, std::string_view text) {
  if (line.size() < 10 + text.size() || line.substr(10, text.size()) != text) return false;
  if (!AmongFirstTen(line, text[0])) return true;
  return line.substr(0, 10 + text.size() - 1).find(text) == std::string_view::npos;
}

// Which counter a message line adds to: a row by the second letter of its code,
// a column by its type letter (B, P, T or another) or, for the read and verify
// codes, by whether it was personal. Mixed lines come in no order that a branch
// predictor could learn, so each line is counted by table reads, not branches.
enum MessageRow : std::uint8_t { InByType, ForwardByType, Rejected, Originated, ReadOut, Unlisted };

constexpr auto RowOfSecond = CharTable(Unlisted, {{'<', InByType},
                                                  {'S', InByType},
                                                  {'>', ForwardByType},
                                                  {'F', ForwardByType},
                                                  {'$', ForwardByType},
                                                  {'N', Rejected},
                                                  {'*', Originated},
                                                  {'R', ReadOut},
                                                  {'V', ReadOut}});

constexpr auto ColumnOfType = CharTable<std::uint8_t>(0, {{'B', 1}, {'P', 2}, {'T', 3}});

using T = TallyRecord;
constexpr TallyCount TallyRecord::*NoCounter = nullptr;
// The forwarded codes fall back to Out_Others: FWD_Others is never counted here.
constexpr TallyCount TallyRecord::*CounterOf[6][4] = {
    {&T::In_Others, &T::In_Bulletins, &T::In_Personals, &T::In_Traffic},
    {&T::Out_Others, &T::FWD_Bulletins, &T::FWD_Personals, &T::FWD_Traffic},
    {&T::Reject_Count, &T::Reject_Count, &T::Reject_Count, &T::Reject_Count},
    {&T::Orig_Count, &T::Orig_Count, &T::Orig_Count, &T::Orig_Count},
    {&T::Out_Bulletins, &T::Out_Personals, NoCounter, NoCounter},  // by personal or not
    {NoCounter, NoCounter, NoCounter, NoCounter},
};

// A read ("MRN", "MRM") or verify ("MVM") code of a personal message, where its
// first occurrence in the line is at position 11.
inline bool ReadsPersonal(std::string_view line, char second) {
  if (line.size() < 13) return false;
  const char third = line[12];
  const bool personal = ((second == 'R') & (third == 'N')) | (third == 'M');
  // No "M" among the first ten: no earlier occurrence of any of them.
  if (!(personal & AmongFirstTen(line, 'M'))) return personal;
  return FirstOccursAt11(line, "MRN") || FirstOccursAt11(line, "MRM") ||
         FirstOccursAt11(line, "MVM");
}

// A message line by the second letter of its code.
void CountMessageLine(std::string_view line, char second, TallyRecord& tally) {
  const MessageRow row = RowOfSecond[static_cast<unsigned char>(second)];
  const std::uint8_t byType = ColumnOfType[static_cast<unsigned char>(TypeLetter(line))];
  const std::uint8_t byPersonal = ReadsPersonal(line, second);
  const auto counter = CounterOf[row][row == ReadOut ? byPersonal : byType];
  if (counter != NoCounter) ++(tally.*counter);
}

// The kind of a line by the letter at position 11, where that letter does
// not occur before it (a message line is one either way).
constexpr auto KindAt11 = CharTable(
    LineKind::Other, {{'M', LineKind::Message}, {'C', LineKind::CLine}, {'X', LineKind::XLine}});

// Any line, by the rules as they stand.
bool ClassifyAnyLine(std::string_view line, TallyRecord& tally) {
  // Every rule looks first at position 11.
  if (line.size() < 11) {
    tally.Kind = LineKind::Other;
    return false;
  }
  const char at11 = line[10];
  const bool firstAt11 = (at11 == 'M') | !AmongFirstTen(line, at11);
  tally.Kind = firstAt11 ? KindAt11[static_cast<unsigned char>(at11)] : LineKind::Other;
  if (line.size() < 12) return false;

  const std::string_view code = line.substr(10, 2);
  if (at11 == 'M') CountMessageLine(line, code[1], tally);
  if (at11 == 'Y') {
    if (FirstOccursAt11(line, "YYU")) {
      ++tally.Yapp_uploads;
      tally.Kind = LineKind::YappTransfer;
    } else if (FirstOccursAt11(line, "YYD")) {
      ++tally.Yapp_downloads;
      tally.Kind = LineKind::YappTransfer;
    }
  }
  if (at11 == 'F') CountFileTransferCode(code, tally);
  return false;
}

// Nearly every line of a log has the usual shape: at least twenty characters,
// and no letter among its first ten (the date and the time). No letter there
// can then occur before position 11, so each rule reads only positions 11 to
// 13 and the type letter, and the line is counted by table reads alone: a
// branch on the line's code, which comes in no order, would be mistaken on
// every other line.
inline bool HasUsualShape(std::string_view line) {
  if (line.size() < 20) return false;
  // Letters (and "@") are 0x40 and above, the characters of a date below.
  constexpr std::uint64_t AtOrAbove40 = 0xC0C0C0C0C0C0C0C0ull;
  const std::uint64_t lastTwo = static_cast<unsigned char>(line[8] | line[9]);
  return ((WordAt(line, 0) | lastTwo) & AtOrAbove40) == 0;
}

// How a line of the usual shape is counted: a row by the letters at positions
// 11 and 12, then an entry by its type letter's column and its letter at 13.
enum UsualRow : std::uint8_t {
  UsualInByType,
  UsualForwardByType,
  UsualRejected,
  UsualOriginated,
  UsualRead,    // "MR": personal when 13 is N or M
  UsualVerify,  // "MV": personal when 13 is M
  UsualYapp,    // "YY": by 13, U or D
  UsualFileDownload,
  UsualFileUpload,
  // Counted nowhere, by the letter at 11.
  UsualMessage,
  UsualCLine,
  UsualXLine,
  UsualOther,
  UsualRows
};
constexpr std::uint8_t TypeColumns = 4;
enum ThirdClass : std::uint8_t { ThirdOther, ThirdM, ThirdN, ThirdU, ThirdD, ThirdClasses };

constexpr auto ClassOfThird = CharTable<std::uint8_t>(
    ThirdOther, {{'M', ThirdM}, {'N', ThirdN}, {'U', ThirdU}, {'D', ThirdD}});

enum At11Class : std::uint8_t { At11Other, At11M, At11Y, At11F, At11C, At11X, At11Classes };
constexpr auto ClassOfAt11 = CharTable<std::uint8_t>(
    At11Other, {{'M', At11M}, {'Y', At11Y}, {'F', At11F}, {'C', At11C}, {'X', At11X}});

constexpr auto UsualRowOf = [] {
  std::array<std::array<UsualRow, 256>, At11Classes> rows{};
  constexpr UsualRow Uncounted[At11Classes] = {UsualOther, UsualMessage, UsualOther,
                                               UsualOther, UsualCLine,   UsualXLine};
  for (int at11 = 0; at11 < At11Classes; ++at11) rows[at11].fill(Uncounted[at11]);
  constexpr UsualRow OfMessageRow[] = {UsualInByType,   UsualForwardByType, UsualRejected,
                                       UsualOriginated, UsualRead,          UsualMessage};
  for (int second = 0; second < 256; ++second)
    rows[At11M][second] = OfMessageRow[RowOfSecond[second]];
  rows[At11M]['V'] = UsualVerify;
  rows[At11Y]['Y'] = UsualYapp;
  rows[At11F]['D'] = UsualFileDownload;
  rows[At11F]['U'] = UsualFileUpload;
  return rows;
}();

// The rows that count by the type letter, which must then be known.
constexpr auto CountsByType = [] {
  std::array<bool, UsualRows> byType{};
  byType[UsualInByType] = byType[UsualForwardByType] = true;
  return byType;
}();

constexpr UsualEntry EntryOf(UsualRow row, std::uint8_t typeColumn, ThirdClass third) {
  const auto countsOut = [](bool personal) {
    return Counts(personal ? &T::Out_Personals : &T::Out_Bulletins, LineKind::Message);
  };
  switch (row) {
    case UsualInByType:
    case UsualForwardByType:
    case UsualRejected:
    case UsualOriginated: {
      const auto counter = CounterOf[row][typeColumn];
      return counter != NoCounter ? Counts(counter, LineKind::Message)
                                  : CountsNothing(LineKind::Message);
    }
    case UsualRead:
      return countsOut(third == ThirdN || third == ThirdM);
    case UsualVerify:
      return countsOut(third == ThirdM);
    case UsualYapp:
      if (third == ThirdU) return Counts(&T::Yapp_uploads, LineKind::YappTransfer);
      if (third == ThirdD) return Counts(&T::Yapp_downloads, LineKind::YappTransfer);
      return CountsNothing(LineKind::Other);
    case UsualFileDownload:
      return Counts(&T::File_downloads, LineKind::FileTransfer);
    case UsualFileUpload:
      return Counts(&T::File_uploads, LineKind::FileTransfer);
    case UsualMessage:
      return CountsNothing(LineKind::Message);
    case UsualCLine:
      return CountsNothing(LineKind::CLine);
    case UsualXLine:
      return CountsNothing(LineKind::XLine);
    case UsualOther:
    case UsualRows:
      break;
  }
  return CountsNothing(LineKind::Other);
}

constexpr auto UsualEntries = [] {
  std::array<std::array<std::array<UsualEntry, ThirdClasses>, TypeColumns>, UsualRows> entries{};
  for (int row = 0; row < UsualRows; ++row)
    for (std::uint8_t column = 0; column < TypeColumns; ++column)
      for (int third = 0; third < ThirdClasses; ++third)
        entries[row][column][third] =
            EntryOf(static_cast<UsualRow>(row), column, static_cast<ThirdClass>(third));
  return entries;
}();

// Bit i is set when the character at position 13 + i is a blank, for i < 8.
inline unsigned BlanksFrom13(std::string_view line) {
  const std::uint64_t highs = BytesEqual(WordAt(line, 12), ' ');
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

// A line of the usual shape; false when it needs the rules as they stand
// after all (a type field that reaches beyond position 20).
inline bool ClassifyUsualLine(std::string_view line, TallyRecord& tally) {
  const auto at11 = static_cast<unsigned char>(line[10]);
  const auto second = static_cast<unsigned char>(line[11]);
  const auto third = static_cast<unsigned char>(line[12]);
  const UsualRow row = UsualRowOf[ClassOfAt11[at11]][second];
  const std::uint8_t typeLetter = TypeLetterAfter13[BlanksFrom13(line)];
  if (CountsByType[row] && typeLetter == NoTypeLetter) [[unlikely]]
    return false;
  // With no type letter the row does not look at it: any character will do.
  const std::uint8_t typeColumn =
      ColumnOfType[static_cast<unsigned char>(line[12 + (typeLetter & 7)])];
  const UsualEntry entry = UsualEntries[row][typeColumn][ClassOfThird[third]];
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
  return ScanLinesWith<Classify, LineDating::MonthFirst>(line);
}

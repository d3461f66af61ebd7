// MBL512 lines: month at positions 1 and 2, command code at positions 11 and
// 12, and the kind of message in the last character of the field after it.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "analysis/classifiers.h"
#include "analysis/line_fields.h"
#include "analysis/message_codes.h"

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;

// The high bit of each byte of word that equals c, and no other.
inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
  return ~(((x & ~Highs) + ~Highs) | x) & Highs;
}

inline std::uint64_t WordAt(std::string_view line, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, line.data() + at, sizeof word);
  return word;
}

// The last character of the first blank-delimited field at or after position
// 13; 0 when the line has none there (which no rule takes for B, P or T).
// The field nearly always lies in the eight characters from position 13 on,
// which are looked at as one word; the rest go byte by byte.
char TypeLetter(std::string_view line) {
  if (line.size() >= 20) {
    const std::uint64_t blanks = BytesEqual(WordAt(line, 12), ' ');
    const std::uint64_t field = ~blanks & Highs;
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

constexpr auto RowOfSecond = [] {
  std::array<MessageRow, 256> rows{};
  rows.fill(Unlisted);
  rows['<'] = rows['S'] = InByType;
  rows['>'] = rows['F'] = rows['$'] = ForwardByType;
  rows['N'] = Rejected;
  rows['*'] = Originated;
  rows['R'] = rows['V'] = ReadOut;
  return rows;
}();

constexpr auto ColumnOfType = [] {
  std::array<std::uint8_t, 256> columns{};
  columns['B'] = 1;
  columns['P'] = 2;
  columns['T'] = 3;
  return columns;
}();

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
constexpr auto KindAt11 = [] {
  std::array<LineKind, 256> kinds{};
  kinds.fill(LineKind::Other);
  kinds['M'] = LineKind::Message;
  kinds['C'] = LineKind::CLine;
  kinds['X'] = LineKind::XLine;
  return kinds;
}();

}  // namespace

bool ClassifyMbl512Text(std::string_view line, TallyRecord& tally) {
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

// MBL512 lines: month at positions 1 and 2, command code at positions 11 and
// 12, and the kind of message in the last character of the field after it.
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

// Whether the first occurrence of text in the whole line begins at position 11.
// Any earlier occurrence starts before position 11, so it lies wholly inside
// the first 10 + length - 1 characters, and it starts with text's first
// character among the first ten.
// Nearly all fail at position 11, so that test is made in place, byte by
// byte, before any search; nearly all the rest have no such first character
// among the first ten, which is one word and two bytes to look at.
inline bool FirstOccursAt11(std::string_view line, std::string_view text) {
  if (line.size() < 10 + text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (line[10 + i] != text[i]) return false;
  if (BytesEqual(WordAt(line, 0), text[0]) == 0 && line[8] != text[0] && line[9] != text[0])
    return true;
  return line.substr(0, 10 + text.size() - 1).find(text) == std::string_view::npos;
}

void CountByTypeLetter(char letter, TallyCount& bulletins, TallyCount& personals,
                       TallyCount& traffic, TallyCount& others) {
  switch (letter) {
    case 'B':
      ++bulletins;
      break;
    case 'P':
      ++personals;
      break;
    case 'T':
      ++traffic;
      break;
    default:
      ++others;
      break;
  }
}

// A message line by the second letter of its code.
void CountMessageLine(std::string_view line, char kind, TallyRecord& tally) {
  switch (kind) {
    case '<':
    case 'S':
      CountByTypeLetter(TypeLetter(line), tally.In_Bulletins, tally.In_Personals, tally.In_Traffic,
                        tally.In_Others);
      break;
    // The forwarded codes fall back to Out_Others: FWD_Others is never counted here.
    case '>':
    case 'F':
    case '$':
      CountByTypeLetter(TypeLetter(line), tally.FWD_Bulletins, tally.FWD_Personals,
                        tally.FWD_Traffic, tally.Out_Others);
      break;
    case 'N':
      ++tally.Reject_Count;
      break;
    case '*':
      ++tally.Orig_Count;
      break;
    case 'R':
      if (FirstOccursAt11(line, "MRN") || FirstOccursAt11(line, "MRM"))
        ++tally.Out_Personals;
      else
        ++tally.Out_Bulletins;
      break;
    case 'V':
      if (FirstOccursAt11(line, "MVM"))
        ++tally.Out_Personals;
      else
        ++tally.Out_Bulletins;
      break;
    default:
      break;
  }
}

}  // namespace

bool ClassifyMbl512Text(std::string_view line, TallyRecord& tally) {
  std::string_view code = LineField(line, 11, 2);
  // Every rule looks first at position 11, so its letter picks the rules
  // that can apply; the others cannot match the line.
  const char at11 = line.size() >= 11 ? line[10] : '\0';
  tally.Kind = at11 == 'M' ? LineKind::Message : LineKind::Other;

  switch (at11) {
    case 'M':
      if (code.size() == 2) CountMessageLine(line, code[1], tally);
      break;
    case 'X':
      if (FirstOccursAt11(line, "X")) tally.Kind = LineKind::XLine;
      break;
    case 'C':
      if (FirstOccursAt11(line, "C")) tally.Kind = LineKind::CLine;
      break;
    case 'Y':
      if (FirstOccursAt11(line, "YYU")) {
        ++tally.Yapp_uploads;
        tally.Kind = LineKind::YappTransfer;
      } else if (FirstOccursAt11(line, "YYD")) {
        ++tally.Yapp_downloads;
        tally.Kind = LineKind::YappTransfer;
      }
      break;
    case 'F':
      CountFileTransferCode(code, tally);
      break;
    default:
      break;
  }
  return false;
}

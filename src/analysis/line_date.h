// The date a log line carries, taken from fixed positions: W0RLI and MBL313
// lines give "19" and positions 2 and 3 as the year, positions 4 and 5 as the
// month; MBL512 and FBB lines give the month at positions 1 and 2 and no year;
// a BPQ line's stamp (YYMMDD) gives "20" and positions 1 and 2 as the year,
// positions 3 and 4 as the month.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

#include "analysis/line_fields.h"
#include "analysis/line_words.h"
#include "text/fixed_text.h"

enum class LineDating : std::uint8_t {
  MonthFirst,   // the month at 1 and 2, no year in the line
  NineteenYY,   // "19" + positions 2 and 3, the month at 4 and 5
  TwentyStamp,  // "20" + positions 1 and 2, the month at 3 and 4; a line that
                // does not start with four digits has no date of its own
};

// The line's month. A field that reaches past the line's end takes only the
// characters there.
inline std::string_view LineMonth(std::string_view line, LineDating dating) {
  switch (dating) {
    case LineDating::NineteenYY:
      return LineField(line, 4, 2);
    case LineDating::TwentyStamp:
      return LineField(line, 3, 2);
    case LineDating::MonthFirst:
      break;
  }
  return LineField(line, 1, 2);
}

// The line's year: "19" followed by positions 2 and 3, or "20" followed by
// positions 1 and 2 (a BPQ line is never of the 1900s).
inline void SetLineYear(std::string_view line, LineDating dating, FixedText<4>& year) {
  if (dating == LineDating::TwentyStamp) {
    year = "20";
    year.Append(LineField(line, 1, 2));
    return;
  }
  year = "19";
  year.Append(LineField(line, 2, 2));
}

// Whether a line carries a date of its format, which a log of that format
// does on nearly every line: a log of another kind does not (analysis/log_dating.h).
namespace line_date {
// Two digits from 01 to 12 at the line's index at.
inline bool IsMonthAt(std::string_view line, std::size_t at) {
  if (line.size() < at + 2 || !IsDigit(line[at]) || !IsDigit(line[at + 1])) return false;
  const int month = (line[at] - '0') * 10 + (line[at + 1] - '0');
  return month >= 1 && month <= 12;
}
}  // namespace line_date

// W0RLI and MBL313: digits at positions 2 to 5, a month 01 to 12 at 4 and 5.
inline bool CarriesYearAndMonth(std::string_view line) {
  return line.size() >= 5 && IsDigit(line[1]) && IsDigit(line[2]) && line_date::IsMonthAt(line, 3);
}

// MBL512: a month 01 to 12 at positions 1 and 2.
inline bool CarriesMonthFirst(std::string_view line) {
  return line_date::IsMonthAt(line, 0);
}

// FBB's line shape: the date, the time and the channel as twelve digits,
// then the event letter, a capital.
constexpr bool HasFbbLineShape(std::string_view line) {
  if (line.size() < 13 || static_cast<unsigned char>(line[12] - 'A') >= 26) return false;
  for (char c : line.substr(0, 12))
    if (!IsDigit(c)) return false;
  return true;
}

// HasFbbLineShape for a line that lies where its first 16 bytes may be read,
// also past its end, and is followed by its line end (a CR or an LF, which
// is neither a digit nor a capital: analysis/log_lines.h), as the scan asks
// it of every line: the sixteen bytes tested at once, and a line shorter
// than the shape fails at its line end.
[[gnu::always_inline]] inline bool HasFbbLineShapeInPlace(std::string_view line) {
  const char* const text = line.data();
#if defined(__SSE2__)
  // Each byte less its least, unsigned, at most its span: '0' and 9 for the
  // twelve digits, 'A' and 25 for the capital, anything after it.
  const __m128i least =
      _mm_setr_epi8('0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', 'A', 0, 0, 0);
  const __m128i span = _mm_setr_epi8(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 25, -1, -1, -1);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i offset = _mm_sub_epi8(bytes, least);
  const __m128i within = _mm_cmpeq_epi8(_mm_max_epu8(offset, span), span);
  return _mm_movemask_epi8(within) == 0xFFFF;
#else
  // A byte is a digit when its high half is 3 and adding 6 keeps it there (a
  // carry out of a byte comes only from one that is no digit).
  std::uint64_t first, second;
  std::memcpy(&first, text, sizeof first);
  std::memcpy(&second, text + 8, sizeof second);
  constexpr std::uint64_t High = 0xF0F0F0F0F0F0F0F0, Threes = 0x3030303030303030,
                          Sixes = 0x0606060606060606;
  const auto notDigits = [](std::uint64_t word) {
    return ((word & High) ^ Threes) | (((word + Sixes) & High) ^ Threes);
  };
  const std::uint64_t digits = notDigits(first) | (notDigits(second) & 0xFFFFFFFF);
  const unsigned capital = static_cast<unsigned char>(text[12] - 'A');
  return (line.size() >= 13) & (digits == 0) & (capital < 26);
#endif
}
// A BPQ line is dated when it starts with the four digits of its year and month.
inline bool HasStampDate(std::string_view line) {
  if (line.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (!IsDigit(line[i])) return false;
  return true;
}

// BPQ: its stamp, with a month 01 to 12 at positions 3 and 4.
inline bool CarriesBpqStamp(std::string_view line) {
  return HasStampDate(line) && line_date::IsMonthAt(line, 2);
}

// A log line read in words: characters loaded eight, four or two at a time,
// and the tests on all bytes of a word at once that the fast classifiers
// read lines with. The scan's lines lie where a word may be read past their
// end (analysis/log_lines.h).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/ascii_case.h"

// The classifiers' tables are indexed by characters read as little-endian words.
static_assert(std::endian::native == std::endian::little);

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
inline std::uint16_t Load16(const char* at) {
  std::uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Up to eight characters as the word that loading them gives.
constexpr std::uint64_t Packed(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = text.size(); i-- > 0;)
    word = word << 8 | static_cast<unsigned char>(text[i]);
  return word;
}

inline constexpr std::uint64_t EachByte = 0x0101010101010101ull;
inline constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// The high bit of each byte of word that is c, and of no other.
inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (EachByte * static_cast<unsigned char>(c));
  return ~(((x & ~HighBits) + ~HighBits) | x) & HighBits;
}

// The high bit of the first byte of word that is not a digit, of none
// before it, and of any after it: a byte's carry only reaches those after it.
inline std::uint64_t FirstNonDigit(std::uint64_t word) {
  const std::uint64_t x = word ^ (EachByte * '0');  // digits become 0 to 9
  return ((x + EachByte * 0x76) | x) & HighBits;
}

// How many bytes of word come before the first whose high bit is in highs.
inline unsigned BytesBefore(std::uint64_t highs) {
  return static_cast<unsigned>(std::countr_zero(highs)) / 8;
}

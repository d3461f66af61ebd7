/*
 * Reads, measures and writes UTF-8 held in plain byte strings. Utf8SequenceAt alone decides what
 * is valid, and the functions that check, cut and count step through a text by the lengths it
 * returns. Utf8CharacterAt relies on such a length and checks nothing itself; EncodeUtf8 goes the
 * other way, from character to bytes.
 */
#include "text/utf8.h"

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

// Needs at < text.size(), since the lead byte is read before any length check.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise pass the end of a cut sequence.
  if (text.size() - at < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!IsContinuation(byte(i))) return 0;
  return length;
}

char32_t Utf8CharacterAt(std::string_view text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return lead;
  // The shift leaves the lead's payload bits: 1Fh, 0Fh or 07h for lengths 2, 3 and 4. E2 82 AC
  // starts as 2, becomes 82h and ends as 20ACh.
  char32_t character = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i)
    character = character << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return character;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::size_t BytesOfFirstCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (; count > 0 && at < text.size(); --count) {
    const std::size_t length = Utf8SequenceAt(text, at);
    // Stepping one byte over an invalid one keeps the loop moving.
    at += length == 0 ? 1 : length;
  }
  return at;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const std::size_t length = Utf8SequenceAt(text, at);
    at += length == 0 ? 1 : length;
  }
  return count;
}

std::size_t BytesOfLastCharacter(std::string_view text) {
  // A sequence is at most four bytes: the last character starts at one of
  // the last four, where a valid sequence reaches exactly to the end.
  for (std::size_t back = text.size() < 4 ? text.size() : 4; back > 1; --back) {
    // The length must equal back: in "a" followed by C3 A9, back 3 finds the one-byte "a" and is
    // passed over, then back 2 matches.
    if (Utf8SequenceAt(text, text.size() - back) == back) return back;
  }
  return text.empty() ? 0 : 1;
}

std::size_t EncodeUtf8(char32_t character, char (&bytes)[4]) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (character < 0x80) {
    bytes[0] = byte(character);
    return 1;
  }
  if (character < 0x800) {
    bytes[0] = byte(0xC0 | character >> 6);
    bytes[1] = byte(0x80 | (character & 0x3F));
    return 2;
  }
  if (character < 0x10000) {
    bytes[0] = byte(0xE0 | character >> 12);
    bytes[1] = byte(0x80 | (character >> 6 & 0x3F));
    bytes[2] = byte(0x80 | (character & 0x3F));
    return 3;
  }
  bytes[0] = byte(0xF0 | character >> 18);
  bytes[1] = byte(0x80 | (character >> 12 & 0x3F));
  bytes[2] = byte(0x80 | (character >> 6 & 0x3F));
  bytes[3] = byte(0x80 | (character & 0x3F));
  return 4;
}

void AppendUtf8(char32_t character, std::string& out) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(character, bytes));
}

void AppendCodePointName(char32_t character, std::string& out) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += "U+";
  // Starts at four digits and widens to six at most: 1F600h moves shift to 16 and gives U+1F600,
  // while FEFFh stays at 12.
  int shift = 12;
  while (shift < 20 && (character >> (shift + 4)) != 0) shift += 4;
  for (; shift >= 0; shift -= 4) out += Hex[(character >> shift) & 15];
}

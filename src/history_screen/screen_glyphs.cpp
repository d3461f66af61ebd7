// Texts of the summary as cells of the emulated screen.
#include "history_screen/history_layout.h"
#include "platform/cp437.h"

namespace {

// The character that starts at bytes[at] and its length in bytes; length 0
// when no valid UTF-8 character starts there (overlong forms, surrogates and
// values past U+10FFFF are not valid).
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  char32_t value;
  char32_t least;
  if (lead < 0x80) {
    character = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(at + i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  character = value;
  return length;
}

}  // namespace

std::string ScreenGlyphs(std::string_view utf8, std::size_t width) {
  std::string cells;
  for (std::size_t at = 0; at < utf8.size() && cells.size() < width;) {
    char32_t character = 0;
    const std::size_t length = DecodeUtf8(utf8, at, character);
    if (length == 0) {
      cells += utf8[at++];
      continue;
    }
    std::uint8_t glyph;
    cells += UnicodeToCp437(character, glyph) ? static_cast<char>(glyph) : '?';
    at += length;
  }
  return cells;
}

std::string DecimalText(std::uint64_t value) {
  return std::to_string(value);
}

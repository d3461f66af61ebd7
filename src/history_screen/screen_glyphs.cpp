// Texts of the summary as cells of the emulated screen.
#include "history_screen/history_layout.h"
#include "text/cp437.h"
#include "text/utf8.h"

// Makes one CP437 cell of each UTF-8 character, '?' where it has no glyph, and stops at width
// cells.
std::string ScreenGlyphs(std::string_view utf8, std::size_t width) {
  std::string cells;
  for (std::size_t at = 0; at < utf8.size() && cells.size() < width;) {
    const std::size_t length = Utf8SequenceAt(utf8, at);
    // At length 0 the byte itself becomes the cell, and the loop still advances.
    if (length == 0) {
      cells += utf8[at++];
      continue;
    }
    std::uint8_t glyph;
    cells +=
        UnicodeToCp437(Utf8CharacterAt(utf8, at, length), glyph) ? static_cast<char>(glyph) : '?';
    at += length;
  }
  return cells;
}

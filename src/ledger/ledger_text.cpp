#include "ledger/ledger_text.h"

#include <cstdint>

#include "platform/cp437.h"

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t size = bytes.size();
  while (i < size) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    char32_t c, lowest;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, lowest = 0x10000;
    } else {
      return false;
    }
    if (size - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values beyond Unicode are not UTF-8.
    if (c < lowest || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

template <std::size_t Capacity>
void DecodeLedgerText(FixedText<Capacity>& text, std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    AssignUtf8(text, bytes);
    return;
  }
  text.Length = 0;
  for (char byte : bytes) {
    unsigned char glyph = static_cast<unsigned char>(byte);
    // ASCII stays ASCII; only the upper half has glyphs of its own to name.
    AppendUtf8(text, glyph < 0x80 ? char32_t(glyph) : Cp437ToUnicode[glyph]);
  }
}

template void DecodeLedgerText<80>(FixedText<80>&, std::string_view);
template void DecodeLedgerText<255>(FixedText<255>&, std::string_view);

#include "ledger/ledger_text.h"

#include "text/cp437.h"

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
    // The text ends at the first glyph that no longer fits, so a later,
    // shorter one never takes its place.
    if (!AppendWholeCharacter(text, glyph < 0x80 ? char32_t(glyph) : Cp437ToUnicode[glyph])) break;
  }
}

template void DecodeLedgerText<80>(FixedText<80>&, std::string_view);
template void DecodeLedgerText<255>(FixedText<255>&, std::string_view);

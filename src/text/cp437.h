// Code page 437, the PC's character set, and its Unicode counterparts: what
// the terminal shows for a cell, and which cell byte a typed character makes.
#pragma once

#include <cstdint>

// The Unicode character of each of the 256 glyphs. Cell 00h shows blank on a
// PC, so it maps to a space; 20h to 7Eh are ASCII.
extern const char32_t Cp437ToUnicode[256];

// A printable ASCII stand-in for each glyph, for terminals whose locale cannot
// show Unicode: lines and corners become - | +, shades and blocks #, the rest ?.
char Cp437ToAscii(std::uint8_t glyph);

// The cell byte for a typed character; false when code page 437 has no glyph for it.
bool UnicodeToCp437(char32_t character, std::uint8_t& glyph);

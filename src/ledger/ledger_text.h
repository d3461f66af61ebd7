// Texts of a ledger as UTF-8: a field that is valid UTF-8 stands as it is;
// any other was written on a PC and is read as code page 437.
#pragma once

#include <string_view>

#include "platform/fixed_text.h"

bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 of one character to text, or nothing when it no longer
// fits whole: a cut text never ends in half a character.
template <std::size_t Capacity>
void AppendUtf8(FixedText<Capacity>& text, char32_t c) {
  char bytes[4];
  std::size_t length;
  if (c < 0x80) {
    bytes[0] = static_cast<char>(c);
    length = 1;
  } else if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    length = 2;
  } else if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    length = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (c >> 18));
    bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
    length = 4;
  }
  if (text.Length + length <= Capacity) text.Append(std::string_view(bytes, length));
}

// Valid UTF-8 cut to the text's capacity at the start of a character.
template <std::size_t Capacity>
void AssignUtf8(FixedText<Capacity>& text, std::string_view utf8) {
  std::size_t length = utf8.size() < Capacity ? utf8.size() : Capacity;
  while (length < utf8.size() && length > 0 &&
         (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
    --length;
  text.Assign(utf8.substr(0, length));
}

// The text of bytes as UTF-8 (as they stand, or read as CP437), cut to capacity.
template <std::size_t Capacity>
void DecodeLedgerText(FixedText<Capacity>& text, std::string_view bytes);

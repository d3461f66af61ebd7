// Texts of a ledger as UTF-8: a field that is valid UTF-8 stands as it is;
// any other was written on a PC and is read as code page 437.
#pragma once

#include <string_view>

#include "text/fixed_text.h"
#include "text/utf8.h"

// Appends the UTF-8 of one character to text when it fits whole; false, with
// text as it was, when it does not: a cut text never ends in half a character.
template <std::size_t Capacity>
bool AppendWholeCharacter(FixedText<Capacity>& text, char32_t c) {
  char bytes[4];
  const std::size_t length = EncodeUtf8(c, bytes);
  if (text.Length + length > Capacity) return false;
  text.Append(std::string_view(bytes, length));
  return true;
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

// The text of bytes as UTF-8 (as they stand, or read as CP437), cut to
// capacity before the first character that no longer fits whole.
template <std::size_t Capacity>
void DecodeLedgerText(FixedText<Capacity>& text, std::string_view bytes);

#include "history/history.h"

std::string AsciiOnly(std::string_view utf8) {
  std::string text;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // the rest of a character already shown as '?'
    text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return text;
}

#include <charconv>

#include "history/history_page.h"
#include "text/utf8.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The character that starts at text[at] and its length in bytes; a byte that
// does not start a well-formed sequence is one U+FFFD.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t& length) {
  length = Utf8SequenceAt(text, at);
  if (length != 0) return Utf8CharacterAt(text, at, length);
  length = 1;
  return Replacement;
}

bool ForbiddenInHtml(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length;
    char32_t c = DecodeAt(utf8, at, length);
    at += length;
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&#39;";
        continue;
    }
    if (DisguisesText(c)) {
      // Shown, never obeyed: a right-to-left override in a call would turn
      // the rest of the page around, a zero-width space hide a difference.
      out += "&lt;";
      AppendCodePointName(c, out);
      out += "&gt;";
      continue;
    }
    if (c < 0x20) {
      c += 0x2400;
    } else if (c == 0x7F) {
      c = 0x2421;
    } else if (ForbiddenInHtml(c)) {
      c = Replacement;
    }
    AppendUtf8(c, out);
  }
}

void AppendHtmlCount(std::string& out, std::uint64_t count) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

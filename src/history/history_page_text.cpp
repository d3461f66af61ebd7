#include <charconv>

#include "history/history_page.h"

namespace {

void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t Replacement = 0xFFFD;

// The character that starts at text[at] and its length in bytes; a byte that
// does not start a well-formed sequence is one U+FFFD.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t& length) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t tail;
  char32_t c;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    tail = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    tail = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    tail = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return Replacement;
  }
  if (at + tail >= text.size()) return Replacement;
  for (std::size_t i = 1; i <= tail; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return Replacement;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Replacement;
  length = tail + 1;
  return c;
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
    if (c < 0x20) {
      c += 0x2400;
    } else if (c == 0x7F) {
      c = 0x2421;
    } else if (ForbiddenInHtml(c)) {
      c = Replacement;
    }
    AppendCodePoint(out, c);
  }
}

void AppendHtmlCount(std::string& out, std::uint64_t count) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

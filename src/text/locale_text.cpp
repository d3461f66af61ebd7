/*
 * Walks a text once and copies what the terminal can show, decoding longer sequences to judge them
 * as characters and escaping the rest. The flag set by TakeLocaleEncoding is the only state it
 * depends on.
 */
#include "text/locale_text.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "text/utf8.h"

namespace {

bool Utf8Locale = false;

void AppendEscaped(unsigned char byte, std::string& out) {
  static const char hex[] = "0123456789abcdef";
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 15];
}

}  // namespace

void TakeLocaleEncoding() {
  std::setlocale(LC_CTYPE, "");
  Utf8Locale = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::string EscapeForLocale(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += text[at++];
      continue;
    }
    const std::size_t length = Utf8Locale && byte >= 0x80 ? Utf8SequenceAt(text, at) : 0;
    const char32_t character = length > 1 ? Utf8CharacterAt(text, at, length) : 0;
    // A length of 0 leaves character 0, so control bytes and invalid bytes fail here too.
    if (character >= 0xA0 && !DisguisesText(character)) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      // Only the lead is escaped here; its continuation bytes begin no sequence and follow one by
      // one, so U+200B becomes \xe2\x80\x8b.
      AppendEscaped(byte, out);
      ++at;
    }
  }
  return out;
}

// UTF-8 as names and typed answers carry it. A byte that does not begin a
// valid sequence (a CP437 name from a DOS list, say) counts as one character
// of its own, so every text has characters, whatever its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence that starts at text[at] (1 to 4), or
// 0 when none does there: a stray continuation, an overlong form, a surrogate,
// a value beyond U+10FFFF or a cut sequence.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

// The character of the valid sequence at text[at], whose length is length.
char32_t Utf8CharacterAt(std::string_view text, std::size_t at, std::size_t length);

// Whether the whole text is valid UTF-8 (an empty text is).
bool IsValidUtf8(std::string_view text);

// The bytes of the first count characters of text: a cut there never splits one.
std::size_t BytesOfFirstCharacters(std::string_view text, std::size_t count);

// How many characters text holds.
std::size_t CharacterCount(std::string_view text);

// The bytes of the last character of text (0 for an empty text).
std::size_t BytesOfLastCharacter(std::string_view text);

// The UTF-8 form of a character (below U+110000) in bytes; returns its length, 1 to 4.
std::size_t EncodeUtf8(char32_t character, char (&bytes)[4]);

// Appends the UTF-8 form of a character.
void AppendUtf8(char32_t character, std::string& out);

// Printable by the book, yet shown as nothing, or turning the rest of the
// line around, so that a name could pass for another: zero-width spaces and
// joiners, bidirectional marks, embeddings, overrides and isolates, the line
// and paragraph separators, U+FEFF.
constexpr bool DisguisesText(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || c == 0x2028 ||
         c == 0x2029 || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// A character named as U+XXXX (four hex digits at least): how a text that
// disguises itself is shown instead.
void AppendCodePointName(char32_t character, std::string& out);

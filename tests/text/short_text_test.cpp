// Texts as names and counters show them: UTF-8 characters and the short
// form of a count in five columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "text/short_count.h"
#include "text/utf8.h"

namespace {

TEST(ShortCount, ExactUpTo99999ThenThousandsMillionsAndOnNeverMoreThanFive) {
  struct Case {
    std::uint64_t Count;
    const char* Shown;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {99999, "99999"},
      {100000, "100k"},
      {100999, "100k"},  // cut down, never rounded up
      {131918, "131k"},
      {9999999, "9999k"},
      {10000000, "10M"},
      {123456789, "123M"},
      {9999999999ull, "9999M"},
      {10000000000ull, "10G"},
      {std::numeric_limits<std::uint64_t>::max(), "18E"},
  };
  for (const Case& c : cases) {
    const FixedText<ShortCountWidth> shown = ShortCount(c.Count);
    EXPECT_EQ(shown.View(), c.Shown) << c.Count;
  }
  // Every count from 1 to 10^19 in steps of a digit keeps to five columns.
  for (std::uint64_t count = 1; count <= 10000000000000000000ull / 7; count = count * 10 + 9) {
    EXPECT_LE(ShortCount(count).Length, ShortCountWidth) << count;
  }
}

TEST(Utf8, CharactersAreValidSequencesOrSingleBytes) {
  struct Case {
    const char* Note;
    std::string Text;
    std::size_t Characters;
    std::size_t FirstThreeBytes;  // the bytes of the first three characters
    std::size_t LastBytes;        // the bytes of the last character
  };
  const Case cases[] = {
      {"ASCII", "W1AW", 4, 3, 1},
      {"two-byte characters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, 6, 2},
      {"three and four bytes",
       "\xE2\x94\x80"
       "a\xF0\x9F\x93\xBB",
       3, 8, 4},
      {"a stray CP437 byte", "l\x94g", 3, 3, 1},
      {"a cut sequence at the end", "ab\xE2\x94", 4, 3, 1},
      {"an overlong form",
       "\xC0\xAF"
       "a",
       3, 3, 1},
      {"a surrogate", "\xED\xA0\x80", 3, 3, 1},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4, 3, 1},
      {"empty", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterCount(c.Text), c.Characters) << c.Note;
    EXPECT_EQ(BytesOfFirstCharacters(c.Text, 3), c.FirstThreeBytes) << c.Note;
    EXPECT_EQ(BytesOfLastCharacter(c.Text), c.LastBytes) << c.Note;
  }
  for (char32_t character : {U'a', U'\u00E9', U'\u2302', U'\U0001F4FB'}) {
    std::string bytes;
    AppendUtf8(character, bytes);
    ASSERT_EQ(Utf8SequenceAt(bytes, 0), bytes.size());
    EXPECT_EQ(Utf8CharacterAt(bytes, 0, bytes.size()), character);
  }
}

}  // namespace

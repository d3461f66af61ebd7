#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/text_file_line_ends.h"

namespace {

using namespace std::string_literals;

TextFile File;

// The list that search makes of bytes, as it stands before the mark.
std::vector<unsigned> LineEndsOf(const std::string& bytes, LineEndSearch search,
                                 TextLineEnds rule = TextLineEnds::PcText) {
  std::memcpy(File.Buffer, bytes.data(), bytes.size());
  File.Filled = static_cast<std::uint32_t>(bytes.size());
  // What an earlier list left there must not pass for this one's.
  std::fill(std::begin(File.Ends), std::end(File.Ends), LineEndPlace{0x5555});
  LineEndMapperFor(search, rule)(File);
  std::vector<unsigned> ends;
  for (std::size_t i = 0; File.Ends[i] != NoLineEnd; ++i) ends.push_back(File.Ends[i]);
  return ends;
}

std::vector<unsigned> PlacesFromTo(unsigned from, unsigned to) {
  std::vector<unsigned> places;
  for (unsigned place = from; place < to; ++place) places.push_back(place);
  return places;
}

// Every search this processor can run: each is a superset of the one before.
std::vector<LineEndSearch> SearchesHere() {
  std::vector<LineEndSearch> searches;
  for (auto search :
       {LineEndSearch::ByByte, LineEndSearch::Sse2, LineEndSearch::Avx2, LineEndSearch::Avx512}) {
    if (search > BestLineEndSearch()) break;
    searches.push_back(search);
  }
  return searches;
}

#if defined(__x86_64__)
// The program asks the C library what the processor has; the compiler's own
// question must get the same answer, or the wide searches go unused unseen.
TEST(LineEnds, TheSearchPickedIsTheWidestTheProcessorHas) {
  __builtin_cpu_init();
  const LineEndSearch widest =
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2")
          ? LineEndSearch::Avx512
      : __builtin_cpu_supports("avx2") ? LineEndSearch::Avx2
                                       : LineEndSearch::Sse2;
  EXPECT_EQ(BestLineEndSearch(), widest);
}
#endif

TEST(LineEnds, EachLineEndIsListedByItsLastByteUpToACtrlZAndShortOfTheLastByte) {
  const std::string block(63, 'a');
  struct Case {
    std::string Bytes;
    std::vector<unsigned> Ends;
  } cases[] = {
      {"", {}},
      {"ab\ncd\n", {2}},                            // the LF on the last byte is not listed
      {"a\r\nb\rc", {2, 4}},                        // CR LF by its LF, a lone CR by itself
      {"\r\r\n\n x", {0, 2, 3}},                    // a CR before a CR LF, then an empty line
      {"a\nb\x1a\nc", {1}},                         // nothing from a Ctrl-Z on
      {"\x1a\na\n", {}},                            //
      {"ab\r", {}},                                 // a CR at the end may yet have its LF
      {block + "\r\nx", {64}},                      // a CR LF across two blocks
      {block + "\ry", {63}},                        // a lone CR at a block's end
      {block + "a" + block + "\r\n" + "z", {128}},  // the same in the last block, byte by byte
      {block + "a\x1a" + block, {}},                // a Ctrl-Z in a later block
      // more ends in a block than a vector packs at once
      {std::string(40, '\n') + std::string(100, 'a'), PlacesFromTo(0, 40)},
      {std::string(200, '\n'), PlacesFromTo(0, 199)},
  };
  for (LineEndSearch search : SearchesHere())
    for (const Case& c : cases)
      EXPECT_EQ(LineEndsOf(c.Bytes, search), c.Ends)
          << "search " << static_cast<int>(search) << ", bytes of " << c.Bytes.size();
}

// LinBPQ's records end at LFs alone: every LF is listed, a bare CR and a
// Ctrl-Z are bytes of a line.
TEST(LineEnds, LinesThatEndAtLfsAloneListEveryLfAndNothingElse) {
  const std::string block(63, 'a');
  struct Case {
    std::string Bytes;
    std::vector<unsigned> Ends;
  } cases[] = {
      {"", {}},
      {"ab\ncd\n", {2}},                      // the LF on the last byte is not listed
      {"a\r\nb\rc\n ", {2, 6}},               // a bare CR is inside its line
      {"a\nb\x1a\nc\x1a", {1, 4}},            // a Ctrl-Z too
      {block + "\r\nx", {64}},                // a CR LF across two blocks
      {block + "\r" + block + "\nz", {127}},  // a bare CR at a block's end
      {std::string(200, '\n'), PlacesFromTo(0, 199)},
  };
  for (LineEndSearch search : SearchesHere())
    for (const Case& c : cases)
      EXPECT_EQ(LineEndsOf(c.Bytes, search, TextLineEnds::LfOnly), c.Ends)
          << "search " << static_cast<int>(search) << ", bytes of " << c.Bytes.size();
}

TEST(LineEnds, EverySearchListsWhatTheByteSearchLists) {
  std::mt19937 random(1991);
  // Line ends, Ctrl-Z and blanks often enough to meet at every place of a block.
  const char alphabet[] = {'a', 'b', ' ', '\r', '\n', '\r', '\n', '\x1a'};
  const std::uint32_t sizes[] = {1, 63, 64, 65, 127, 128, 129, 1000, TextFileBufferSize};
  for (std::uint32_t size : sizes) {
    for (int round = 0; round < 20; ++round) {
      std::string bytes(size, 'a');
      // Ctrl-Z rarely, so that most rounds have lines to list after the start.
      for (char& c : bytes) {
        c = alphabet[random() % (sizeof alphabet - 1)];
        if (random() % 4096 == 0) c = '\x1a';
      }
      for (TextLineEnds rule : {TextLineEnds::PcText, TextLineEnds::LfOnly}) {
        const std::vector<unsigned> expected = LineEndsOf(bytes, LineEndSearch::ByByte, rule);
        for (LineEndSearch search : SearchesHere())
          ASSERT_EQ(LineEndsOf(bytes, search, rule), expected)
              << "search " << static_cast<int>(search) << ", " << size << " bytes, round " << round
              << ", rule " << static_cast<int>(rule);
      }
    }
  }
}

}  // namespace

// A log's lines read where they lie in the file's buffer, with no copy:
// the scan's way of reading, for the analysis room alone. Everything else
// reads lines with ReadTextLine (files/text_file.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/text_file.h"

// The same line, seen where it lies: in the file's buffer when it lies there
// whole (nearly every line), else copied into spill (capacity bytes), and cut
// to capacity either way. The text stays valid until the next read of the file
// and at least until the next line is read, also when the file ends there.
// A line shorter than capacity is followed by a CR or an LF, which no line
// holds: its line end in the buffer, a CR in spill.
std::string_view ReadTextLineAcrossRefill(TextFile& file, char* spill, std::size_t capacity);
// The next line where it lies, when it is taken without a refill: its end in
// the buffer's list of line ends. A line that ends on the buffer's last byte
// or at a Ctrl-Z is not listed, and is read across the refill instead; so a
// line taken here also tells that the file was not at its end, and the byte
// after it is in the buffer, where the test for the file's end finds it with
// no refill that would overwrite the line.
// next and endAt are the file's Next and EndAt, which a caller that reads line
// after line may hold in locals of its own and write back when others look at
// the file: the next line's place then hangs on nothing but the count of lines.
inline bool TakeLineAt(const TextFile& file, std::uint32_t& next, std::uint32_t& endAt,
                       std::size_t capacity, std::string_view& line) {
  const std::uint32_t at = next;
  const std::uint32_t stop = file.Ends[endAt];
  if (stop == NoLineEnd) return false;
  ++endAt;
  next = stop + 1;
  // An LF that ends a CR LF: the CR is no part of the text. The two bytes
  // ending at the line end, or for an empty line the line end and the byte
  // after it (never a CR and an LF: a CR that an LF follows is no line end),
  // are one load and one test, with no branch.
  const std::uint32_t pairAt = stop - (stop > at);
  std::uint16_t pair;
  std::memcpy(&pair, file.Buffer + pairAt, sizeof pair);
  constexpr std::uint16_t CrLf = std::endian::native == std::endian::little ? 0x0A0D : 0x0D0A;
  const bool afterCr = pair == CrLf;
  const std::size_t run = stop - at - afterCr;
  line = {file.Buffer + at, run < capacity ? run : capacity};
  return true;
}
inline bool TakeLineInPlace(TextFile& file, std::size_t capacity, std::string_view& line) {
  return TakeLineAt(file, file.Next, file.EndAt, capacity, line);
}

inline std::string_view ReadTextLineInPlace(TextFile& file, char* spill, std::size_t capacity) {
  std::string_view line;
  if (TakeLineInPlace(file, capacity, line)) return line;
  return ReadTextLineAcrossRefill(file, spill, capacity);
}

/*
 * Moves blocks between a buffer and the text segment, in two pieces when the run passes the
 * segment's end.
 */
#include "video/screen_memory.h"

#include <cstring>

namespace {
constexpr std::uint32_t SegmentBytes = 0x10000;
}

void CopyToScreen(std::uint16_t offset, const std::uint8_t* source, std::uint32_t bytes) {
  // Six bytes at offset FFFEh split into 2 up to the end and 4 from offset 0.
  const std::uint32_t first = bytes < SegmentBytes - offset ? bytes : SegmentBytes - offset;
  std::memcpy(ScreenByte(offset), source, first);
  if (first < bytes) std::memcpy(ScreenByte(0), source + first, bytes - first);
}

void CopyFromScreen(std::uint16_t offset, std::uint8_t* target, std::uint32_t bytes) {
  const std::uint32_t first = bytes < SegmentBytes - offset ? bytes : SegmentBytes - offset;
  std::memcpy(target, ScreenByte(offset), first);
  if (first < bytes) std::memcpy(target + first, ScreenByte(0), bytes - first);
}

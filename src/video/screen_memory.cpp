#include "video/screen_memory.h"

#include <cstring>

namespace {
constexpr std::uint32_t SegmentBytes = 0x10000;
}

void CopyToScreen(std::uint16_t offset, const std::uint8_t* source, std::uint32_t bytes) {
  const std::uint32_t first = bytes < SegmentBytes - offset ? bytes : SegmentBytes - offset;
  std::memcpy(ScreenByte(offset), source, first);
  if (first < bytes) std::memcpy(ScreenByte(0), source + first, bytes - first);
}

void CopyFromScreen(std::uint16_t offset, std::uint8_t* target, std::uint32_t bytes) {
  const std::uint32_t first = bytes < SegmentBytes - offset ? bytes : SegmentBytes - offset;
  std::memcpy(target, ScreenByte(offset), first);
  if (first < bytes) std::memcpy(target + first, ScreenByte(0), bytes - first);
}

bool AwaitRetrace() {
  constexpr std::uint8_t NotDrawing = 0x01, Vertical = 0x08;
  DisableInterrupts();
  for (;;) {
    const std::uint8_t status = InPort(ColourStatusPort);
    if (status & Vertical) return true;
    if (!(status & NotDrawing)) break;
    // A horizontal retrace already under way may end mid-access: wait for the next.
  }
  while (!(InPort(ColourStatusPort) & NotDrawing)) {
  }
  return false;
}

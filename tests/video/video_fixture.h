// What the video tests share: a machine of a chosen profile, detected, and
// the cells of its text memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/machine_profiles.h"
#include "video/video.h"

struct Cell {
  std::uint8_t Char;
  std::uint8_t Attr;
  bool operator==(const Cell&) const = default;
};

inline void StartMachine(MachineProfile profile = MachineProfile::Vga) {
  PowerOnAs(profile);
  DetectVideo();
  // Detection enables interrupts once after the configuration call; count from here.
  Pc.Events.InterruptDisables = Pc.Events.InterruptEnables = 0;
}

inline std::uint8_t* CellPointer(int row, int col) {
  return MemoryAt(VideoInfo.TargetSegment,
                  static_cast<std::uint16_t>(((row - 1) * VideoInfo.ScreenCols + (col - 1)) * 2));
}
inline Cell CellAt(int row, int col) {
  return {CellPointer(row, col)[0], CellPointer(row, col)[1]};
}
inline std::string TextAt(int row, int col, int length) {
  std::string text;
  for (int c = 0; c < length; ++c) text += static_cast<char>(CellPointer(row, col)[2 * c]);
  return text;
}
inline std::string AttrsAt(int row, int col, int length) {
  std::string attrs;
  for (int c = 0; c < length; ++c) attrs += static_cast<char>(CellPointer(row, col)[2 * c + 1]);
  return attrs;
}

// The whole text segment, so that a stray write anywhere in it shows.
using TextImage = std::vector<std::uint8_t>;
inline TextImage TakeTextSegment() {
  const std::uint8_t* p = MemoryAt(VideoInfo.TargetSegment, 0);
  return TextImage(p, p + 0x10000);
}

// Every cell different from its neighbours, so that a cell moved or lost is seen.
inline void PaintPattern(std::uint32_t seed = 0) {
  const int cells = VideoInfo.ScreenRows * VideoInfo.ScreenCols;
  std::uint8_t* p = MemoryAt(VideoInfo.TargetSegment, 0);
  for (int i = 0; i < cells; ++i) {
    const std::uint32_t v = (static_cast<std::uint32_t>(i) + seed) * 2654435761u;
    p[2 * i] = static_cast<std::uint8_t>('!' + (v >> 8) % 90);
    p[2 * i + 1] = static_cast<std::uint8_t>(1 + (v >> 20) % 0x7E);
  }
}

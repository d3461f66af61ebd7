// Inside the video layer: where a cell lies in the text memory and block
// copies that keep to the text segment. The wait for the retrace is the
// machine's (AwaitRetrace, pc/machine.h).
#pragma once

#include <cstdint>

#include "pc/machine.h"
#include "video/video.h"

// Offsets are 16-bit as on the PC: a position off the screen wraps inside the
// text segment instead of leaving it.
inline std::uint16_t CellOffset(int row, int col) {
  return static_cast<std::uint16_t>(((row - 1) * VideoInfo.ScreenCols + (col - 1)) * 2);
}
inline std::uint8_t* ScreenByte(std::uint16_t offset) {
  return MemoryAt(VideoInfo.TargetSegment, offset);
}
inline void StoreCell(std::uint16_t offset, std::uint8_t character, std::uint8_t attribute) {
  std::uint8_t* cell = ScreenByte(offset);
  cell[0] = character;
  cell[1] = attribute;
}

// Block copies between the text memory and a buffer; a run that passes the
// end of the segment goes on at its offset 0, as a string move on the PC does.
void CopyToScreen(std::uint16_t offset, const std::uint8_t* source, std::uint32_t bytes);
void CopyFromScreen(std::uint16_t offset, std::uint8_t* target, std::uint32_t bytes);

// Rows as wide as the screen lie end to end, so a rectangle of them is one run
// of cells; a run no longer than the segment is moved as one block.
inline bool RowsAreOneRun(int rows, int cols) {
  return cols == VideoInfo.ScreenCols && 2u * rows * cols <= 0x10000u;
}

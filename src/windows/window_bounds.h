// Keeping the toolkit on the screen. The video layer checks nothing, while a
// window cut at an edge, its shadow, a long title or the error box on a narrow
// screen may reach past the screen; every cell that the toolkit draws goes
// through these, which leave out whatever lies off the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "windows/windows.h"

// A position or size the toolkit has kept on the screen, as the 8-bit value
// the video layer takes.
inline std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value);
}

// Styles 1 to 14 have a frame; 0, and any style the table does not hold, none.
inline bool IsFramed(std::uint8_t style) {
  return style >= 1 && style <= 14;
}

// A rectangle of screen cells, edges included, in plain integers so that an
// edge beyond the screen (or below row 1) can be told apart from one on it.
struct CellRect {
  int Top;
  int Left;
  int Bottom;
  int Right;
};

// The console's text window for a window: its interior when framed, the whole
// window for style 0 and for a framed window too small to have an interior.
CellRect TextWindowOf(const WindowRecord& window);

// FillRect of the part of the rectangle that lies on the screen.
void FillOnScreen(int row, int col, int rows, int cols, std::int16_t attribute, char character);

// One cell, when it lies on the screen.
void PutOnScreen(int row, int col, std::int16_t attribute, char character);

// WriteAt of consecutive cells, running on into the next row as the video layer
// does, with the characters before the screen's first cell and after its last
// left out.
void WriteOnScreen(int row, int col, std::int16_t attribute, std::string_view text);

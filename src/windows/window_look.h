// The place and the attributes of a window, as the program's screens open
// theirs.
#pragma once

#include <cstdint>

// Where a window opens: its top row and left column, its rows and columns,
// frame included.
struct WindowPlace {
  std::uint8_t Top, Left, Rows, Cols;
};

constexpr std::uint8_t DoubleFrame = 3;  // the frame of double lines

// Window attributes: background in the high nibble, foreground in the low.
constexpr std::int16_t DarkGreyOnBlack = 8;
constexpr std::int16_t LightGreenOnBlack = 10;
constexpr std::int16_t YellowOnBlack = 14;
constexpr std::int16_t WhiteOnBlack = 15;
constexpr std::int16_t WhiteOnBlue = 31;
constexpr std::int16_t YellowOnRed = 78;

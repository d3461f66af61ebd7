// The shape of the text screen as the BIOS data area tells it, and the BIOS
// cursor of the active page: what the console writes through and what the
// terminal host presents, so that both agree with the video layer.
#pragma once

#include <cstdint>

#include "pc/machine.h"

struct TextScreenShape {
  std::uint32_t Base;  // linear address of the first cell
  std::uint8_t Rows;   // rows on the screen
  std::uint8_t Cols;   // columns, at most 255
};

inline TextScreenShape CurrentTextScreen() {
  TextScreenShape shape;
  std::uint16_t segment =
      PeekByte(BiosDataSegment, BiosVideoMode) == 7 ? MonoTextSegment : ColourTextSegment;
  shape.Base = LinearAddress(segment, 0);
  std::uint8_t rowsMinusOne = PeekByte(BiosDataSegment, BiosRowsMinusOne);
  // Adapters before the EGA leave the rows byte 0; their screens have 25 rows.
  shape.Rows = rowsMinusOne == 0      ? 25
               : rowsMinusOne == 0xFF ? 0xFF
                                      : static_cast<std::uint8_t>(rowsMinusOne + 1);
  std::uint16_t cols = PeekWord(BiosDataSegment, BiosColumns);
  shape.Cols = static_cast<std::uint8_t>(cols > 255 ? 255 : cols);
  return shape;
}

// The cell at a 1-based position, which the caller keeps on the screen.
inline std::uint8_t* TextCellAt(const TextScreenShape& shape, unsigned row, unsigned col) {
  return Pc.Memory + shape.Base + ((row - 1) * shape.Cols + (col - 1)) * 2;
}

// The BIOS cursor of the active page, 1-based.
struct CursorPosition {
  unsigned Row;
  unsigned Col;
};

inline std::uint16_t ActiveCursorOffset() {
  return static_cast<std::uint16_t>(BiosCursorPositions +
                                    2 * (PeekByte(BiosDataSegment, BiosActivePage) & 7));
}

inline CursorPosition BiosCursor() {
  std::uint16_t offset = ActiveCursorOffset();
  return {PeekByte(BiosDataSegment, offset + 1) + 1u, PeekByte(BiosDataSegment, offset) + 1u};
}

inline void SetBiosCursor(CursorPosition cursor) {
  std::uint16_t offset = ActiveCursorOffset();
  PokeByte(BiosDataSegment, offset, static_cast<std::uint8_t>(cursor.Col - 1));
  PokeByte(BiosDataSegment, offset + 1, static_cast<std::uint8_t>(cursor.Row - 1));
}

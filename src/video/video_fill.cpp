/*
 * Fills a rectangle of text cells, each a character byte followed by an attribute byte, straight
 * into screen memory. FillRect takes one of three routes: cell by cell around the retrace when
 * SnowCheck is set, character bytes alone when the attribute is negative and the old colours stay,
 * otherwise ready-made cells copied in blocks. Offsets are kept to 16 bits, so they wrap at the
 * segment's end.
 */
#include <cstring>

#include "video/screen_memory.h"

// FillRect: a rectangle of one character, with or without an attribute.
namespace {

// One cell, then what is done copied onto the rest, doubling each time.
void FillCells(std::uint8_t* cells, std::size_t bytes, std::uint8_t character,
               std::uint8_t attribute) {
  // Needs bytes to be at least 2. For 10 bytes done goes 2, 4, 8, 10; next never exceeds done, so
  // the two sides of a memcpy never overlap.
  cells[0] = character;
  cells[1] = attribute;
  for (std::size_t done = 2; done < bytes;) {
    const std::size_t next = done < bytes - done ? done : bytes - done;
    std::memcpy(cells + done, cells, next);
    done += next;
  }
}

void FillRowsTimed(std::uint16_t offset, int rows, int cols, std::int16_t attribute,
                   std::uint8_t ch) {
  const std::uint8_t attr = static_cast<std::uint8_t>(attribute);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const std::uint16_t at = static_cast<std::uint16_t>(offset + 2 * c);
      const bool vertical = AwaitRetrace();
      if (attribute < 0) {
        *ScreenByte(at) = ch;  // characters only: never a burst
        EnableInterrupts();
        continue;
      }
      if (vertical) {  // the rest of this row at once
        // Takes c to the row's end, so after the break only the step to the next row is left.
        for (; c < cols; ++c) StoreCell(static_cast<std::uint16_t>(offset + 2 * c), ch, attr);
        EnableInterrupts();
        break;
      }
      StoreCell(at, ch, attr);
      EnableInterrupts();
    }
    offset = static_cast<std::uint16_t>(offset + VideoInfo.ScreenCols * 2);
  }
}

}  // namespace

void FillRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
              std::int16_t attribute, char character) {
  if (rows == 0 || cols == 0) return;
  std::uint16_t offset = CellOffset(row, col);
  const std::uint8_t ch = static_cast<std::uint8_t>(character);
  if (VideoInfo.SnowCheck) {
    FillRowsTimed(offset, rows, cols, attribute, ch);
    return;
  }
  const std::uint16_t rowStep = static_cast<std::uint16_t>(VideoInfo.ScreenCols * 2);
  if (attribute < 0) {
    for (int r = 0; r < rows; ++r, offset = static_cast<std::uint16_t>(offset + rowStep)) {
      if (offset + 2 * cols > 0x10000) {  // the row runs past the segment's end
        // Each offset wraps by itself: from FFFEh the second cell lands at 0000h.
        for (int c = 0; c < cols; ++c) *ScreenByte(static_cast<std::uint16_t>(offset + 2 * c)) = ch;
        continue;
      }
      std::uint8_t* cell = ScreenByte(offset);
      for (int c = 0; c < cols; ++c) cell[2 * c] = ch;
    }
    return;
  }
  const std::uint8_t attr = static_cast<std::uint8_t>(attribute);
  // The block is filled through one pointer, so it must also end within the segment.
  if (RowsAreOneRun(rows, cols) && offset + 2u * rows * cols <= 0x10000u) {
    FillCells(ScreenByte(offset), 2u * rows * cols, ch, attr);  // full-width rows: one block
    return;
  }
  std::uint8_t line[2 * 255];
  FillCells(line, 2u * cols, ch, attr);
  for (int r = 0; r < rows; ++r, offset = static_cast<std::uint16_t>(offset + rowStep))
    CopyToScreen(offset, line, 2u * cols);
}

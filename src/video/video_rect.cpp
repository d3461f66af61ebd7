/*
 * Copies a rectangle of text cells from screen memory to a buffer and back. The buffer is packed
 * row after row, character then attribute, so it must hold 2 x rows x cols bytes, and a restore
 * needs the same dimensions as the save. Both directions go cell by cell around the retrace when
 * SnowCheck is set, in one copy when the rows form one run, and otherwise row by row.
 */
#include "video/screen_memory.h"

// SaveRect and RestoreRect: a rectangle of cells between the screen and a buffer.
namespace {

void SaveTimed(std::uint16_t offset, int rows, int cols, std::uint8_t* buffer) {
  for (int r = 0; r < rows;
       ++r, offset = static_cast<std::uint16_t>(offset + VideoInfo.ScreenCols * 2)) {
    for (int c = 0; c < cols; ++c) {
      AwaitRetrace();
      const std::uint8_t* cell = ScreenByte(static_cast<std::uint16_t>(offset + 2 * c));
      // Both bytes go into locals first, so that interrupts are back on before the buffer is
      // written.
      const std::uint8_t character = cell[0], attribute = cell[1];
      EnableInterrupts();
      *buffer++ = character;
      *buffer++ = attribute;
    }
  }
}

void RestoreTimed(std::uint16_t offset, int rows, int cols, const std::uint8_t* buffer) {
  for (int r = 0; r < rows;
       ++r, offset = static_cast<std::uint16_t>(offset + VideoInfo.ScreenCols * 2)) {
    for (int c = 0; c < cols; ++c) {
      // Read before the wait, so that only the store follows AwaitRetrace.
      const std::uint8_t character = *buffer++, attribute = *buffer++;
      AwaitRetrace();
      StoreCell(static_cast<std::uint16_t>(offset + 2 * c), character, attribute);
      EnableInterrupts();
    }
  }
}

}  // namespace

void SaveRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
              std::uint8_t* buffer) {
  if (rows == 0 || cols == 0) return;
  std::uint16_t offset = CellOffset(row, col);
  if (VideoInfo.SnowCheck) {
    SaveTimed(offset, rows, cols, buffer);
    return;
  }
  if (RowsAreOneRun(rows, cols)) {
    CopyFromScreen(offset, buffer, 2u * rows * cols);
    return;
  }
  for (int r = 0; r < rows;
       ++r, offset = static_cast<std::uint16_t>(offset + VideoInfo.ScreenCols * 2)) {
    CopyFromScreen(offset, buffer, 2u * cols);
    // The buffer steps by the rectangle's width, the screen by a full row: 20 against 160 bytes
    // for 10 of 80 columns.
    buffer += 2 * cols;
  }
}

void RestoreRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
                 const std::uint8_t* buffer) {
  if (rows == 0 || cols == 0) return;
  std::uint16_t offset = CellOffset(row, col);
  if (VideoInfo.SnowCheck) {
    RestoreTimed(offset, rows, cols, buffer);
    return;
  }
  if (RowsAreOneRun(rows, cols)) {
    CopyToScreen(offset, buffer, 2u * rows * cols);
    return;
  }
  for (int r = 0; r < rows;
       ++r, offset = static_cast<std::uint16_t>(offset + VideoInfo.ScreenCols * 2)) {
    CopyToScreen(offset, buffer, 2u * cols);
    buffer += 2 * cols;
  }
}

/*
 * Writes a text into consecutive cells, running on into the next row when it passes the right
 * edge. WriteAt and WriteCentered both turn their position into an offset and hand it to
 * WriteText, which cuts the text and picks the route: WriteTimed when SnowCheck is set, a prepared
 * block of cells when there is an attribute, or character bytes alone when the attribute is
 * negative.
 */
#include <algorithm>

#include "video/screen_memory.h"

// Writes of a text into consecutive cells: WriteAt and WriteCentered.
namespace {

// Also sizes the cell buffer in WriteText, so the cut there must come before the buffer is filled.
constexpr std::size_t MaxText = 255;
// In vertical retrace the rest of a short write goes at once: so many cells fit in one retrace.
constexpr std::size_t BurstCells = 144;
constexpr std::size_t BurstChars = 128;

void PutChar(std::uint16_t offset, std::int16_t attribute, std::uint8_t character) {
  if (attribute >= 0)
    StoreCell(offset, character, static_cast<std::uint8_t>(attribute));
  else
    *ScreenByte(offset) = character;
}

void WriteTimed(std::uint16_t offset, std::int16_t attribute, const std::uint8_t* chars,
                std::size_t length) {
  const std::size_t burst = attribute >= 0 ? BurstCells : BurstChars;
  for (std::size_t i = 0; i < length; ++i) {
    const bool vertical = AwaitRetrace();
    // The remainder counts, not the whole length: of 200 cells with an attribute the first 56 go
    // singly, and from i = 56 the last 144 may go in one burst.
    if (vertical && length - i <= burst) {
      for (; i < length; ++i)
        PutChar(static_cast<std::uint16_t>(offset + 2 * i), attribute, chars[i]);
      EnableInterrupts();
      return;
    }
    PutChar(static_cast<std::uint16_t>(offset + 2 * i), attribute, chars[i]);
    EnableInterrupts();
  }
}

void WriteText(std::uint16_t offset, std::int16_t attribute, std::string_view text) {
  const std::size_t length = std::min(text.size(), MaxText);
  if (length == 0) return;
  const auto* chars = reinterpret_cast<const std::uint8_t*>(text.data());
  if (VideoInfo.SnowCheck) {
    WriteTimed(offset, attribute, chars, length);
    return;
  }
  if (attribute >= 0) {
    std::uint8_t cells[2 * MaxText];
    const std::uint8_t attr = static_cast<std::uint8_t>(attribute);
    for (std::size_t i = 0; i < length; ++i) {
      cells[2 * i] = chars[i];
      cells[2 * i + 1] = attr;
    }
    CopyToScreen(offset, cells, static_cast<std::uint32_t>(2 * length));
    return;
  }
  for (std::size_t i = 0; i < length; ++i)
    *ScreenByte(static_cast<std::uint16_t>(offset + 2 * i)) = chars[i];
}

}  // namespace

int CentredColumn(int left, int right, int length) {
  // Floor division, so that a text wider than its span starts left of the left column.
  const int free = left + right + 1 - length;
  // Columns 1 to 80 and length 10 give free 72 and column 36, with 35 cells left over on either
  // side; free -3 gives -2, where plain division would give -1.
  return free >= 0 ? free / 2 : -((1 - free) / 2);
}

void WriteAt(std::uint8_t row, std::uint8_t col, std::int16_t attribute, std::string_view text) {
  WriteText(CellOffset(row, col), attribute, text);
}

void WriteCentered(std::uint8_t row, std::uint8_t left, std::uint8_t right, std::int16_t attribute,
                   std::string_view text) {
  // Centres by the length that WriteText will really write.
  const int length = static_cast<int>(std::min(text.size(), MaxText));
  const int col = CentredColumn(left, right, length);
  WriteText(CellOffset(row, col), attribute, text);
}

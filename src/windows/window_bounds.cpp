/*
 * Clips drawing to the screen before it reaches the video layer. Positions stay plain integers
 * until they are clipped, and only then are narrowed to bytes. Rectangles are cut at their edges,
 * while texts are cut as a run of cells counted across rows.
 */
#include "windows/window_bounds.h"

#include <algorithm>

#include "video/video.h"

CellRect TextWindowOf(const WindowRecord& window) {
  CellRect whole{window.Top, window.Left, window.Bottom, window.Right};
  if (!IsFramed(window.FrameStyle) || window.Rows < 3 || window.Cols < 3) return whole;
  return {whole.Top + 1, whole.Left + 1, whole.Bottom - 1, whole.Right - 1};
}

void FillOnScreen(int row, int col, int rows, int cols, std::int16_t attribute, char character) {
  int top = std::max(row, 1);
  int left = std::max(col, 1);
  int bottom = std::min(row + rows - 1, static_cast<int>(VideoInfo.ScreenRows));
  int right = std::min(col + cols - 1, static_cast<int>(VideoInfo.ScreenCols));
  // Also catches a size of 0 or less, such as the interior of a two-row frame.
  if (bottom < top || right < left) return;
  FillRect(static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(left),
           static_cast<std::uint8_t>(bottom - top + 1), static_cast<std::uint8_t>(right - left + 1),
           attribute, character);
}

void PutOnScreen(int row, int col, std::int16_t attribute, char character) {
  // A column off the screen is dropped here, not carried into the neighbouring row.
  if (row < 1 || row > VideoInfo.ScreenRows || col < 1 || col > VideoInfo.ScreenCols) return;
  WriteAt(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col), attribute,
          std::string_view(&character, 1));
}

void WriteOnScreen(int row, int col, std::int16_t attribute, std::string_view text) {
  const long screenCols = VideoInfo.ScreenCols;
  const long cells = static_cast<long>(VideoInfo.ScreenRows) * screenCols;
  if (text.size() > 255) text = text.substr(0, 255);
  // Index from 0 of the first cell: on 80 columns, row 1, column -2 gives -3, so "ABCDE" loses
  // three characters and "DE" starts at column 1.
  long first = (static_cast<long>(row) - 1) * screenCols + (col - 1);
  if (first < 0) {
    if (static_cast<long>(text.size()) <= -first) return;
    text.remove_prefix(static_cast<std::size_t>(-first));
    first = 0;
  }
  // With no columns cells is 0, so this also returns before the divisions below.
  if (first >= cells) return;
  if (first + static_cast<long>(text.size()) > cells)
    text = text.substr(0, static_cast<std::size_t>(cells - first));
  if (text.empty()) return;
  WriteAt(static_cast<std::uint8_t>(first / screenCols + 1),
          static_cast<std::uint8_t>(first % screenCols + 1), attribute, text);
}

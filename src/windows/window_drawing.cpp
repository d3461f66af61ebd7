// Drawing the windows: frames in fourteen styles, shadows, the exploding
// opening, titles on the borders and the clearing of the interior.
#include "windows/window_drawing.h"

#include <algorithm>

#include "console/console.h"
#include "video/video.h"
#include "windows/window_bounds.h"
#include "windows/windows.h"

// Each style: corners and edges in positions 0 to 7 (top-left, top, top-right,
// left, right, bottom-left, bottom, bottom-right); 8 to 14 hold the tees and
// crossing of the line styles, which nothing draws.
static const std::uint8_t FrameStyles[14 * 15] = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9, 0xC3, 0xC4, 0xB4, 0xC2, 0xB3, 0xC1, 0xC5,
    0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC, 0xCC, 0xCD, 0xB9, 0xCB, 0xBA, 0xCA, 0xCE,
    0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE, 0xC6, 0xCD, 0xB5, 0xD1, 0xB3, 0xCF, 0xD8,
    0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD, 0xC7, 0xC4, 0xB6, 0xD2, 0xBA, 0xD0, 0xD7,
    0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xC4, 0xDB, 0xDB, 0xB3, 0xDB, 0xC5,
    0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB, 0xDB, 0xC4, 0xDB, 0xDF, 0xB3, 0xDC, 0xC5,
    0xDE, 0xDF, 0xDD, 0xDE, 0xDD, 0xDE, 0xDC, 0xDD, 0xDE, 0xC4, 0xDD, 0xDF, 0xB3, 0xDC, 0xC5,
    0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF, 0xDD, 0xC4, 0xDE, 0xDC, 0xB3, 0xDF, 0xC5,
    0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xC4, 0xB0, 0xB0, 0xB3, 0xB0, 0xC5,
    0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xC4, 0xB1, 0xB1, 0xB3, 0xB1, 0xC5,
    0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xC4, 0xB2, 0xB2, 0xB3, 0xB2, 0xC5,
    0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA,
    0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9,
};

namespace {

char FrameChar(std::uint8_t style, int position) {
  return static_cast<char>(FrameStyles[(style - 1) * 15 + position]);
}

}  // namespace

void DrawFrame(std::uint8_t top, std::uint8_t left, std::uint8_t rows, std::uint8_t cols,
               std::int16_t interiorAttr, std::int16_t borderAttr, std::uint8_t style) {
  if (rows < 2 || cols < 2) return;
  // Plain integers: a rectangle given past the screen's last row or column
  // must not wrap round to the top or the left.
  const int bottom = top + rows - 1;
  const int right = left + cols - 1;
  // A style beyond the table has no characters to draw, and is drawn (and
  // treated everywhere in the toolkit) as no frame.
  if (!IsFramed(style)) {
    FillOnScreen(top, left, rows, cols, interiorAttr, ' ');
    return;
  }
  PutOnScreen(top, left, borderAttr, FrameChar(style, 0));
  FillOnScreen(top, left + 1, 1, cols - 2, borderAttr, FrameChar(style, 1));
  PutOnScreen(top, right, borderAttr, FrameChar(style, 2));
  FillOnScreen(top + 1, left, rows - 2, 1, borderAttr, FrameChar(style, 3));
  FillOnScreen(top + 1, right, rows - 2, 1, borderAttr, FrameChar(style, 4));
  PutOnScreen(bottom, left, borderAttr, FrameChar(style, 5));
  FillOnScreen(bottom, left + 1, 1, cols - 2, borderAttr, FrameChar(style, 6));
  PutOnScreen(bottom, right, borderAttr, FrameChar(style, 7));
  FillOnScreen(top + 1, left + 1, rows - 2, cols - 2, interiorAttr, ' ');
}

void DrawShadowStrips(int verticalCol, int horizontalCol) {
  const WindowRecord& current = WindowStack.Current;
  FillOnScreen(current.Top + 1, verticalCol, current.Rows - 1, 2, 0, ' ');
  FillOnScreen(current.Bottom + 1, horizontalCol, 1, current.Cols, 0, ' ');
}

void ExplodeSteps(const WindowRecord& w, ExplodeStepsRecord& steps) {
  steps.Count = 0;
  if (w.Rows == 0 || w.Cols == 0) return;
  // A window of one row would start its first box a row above itself, on a
  // cell it has not saved; the box keeps to the window's rows instead.
  int boxTop = std::max(w.Top + w.Rows / 2 - 1, static_cast<int>(w.Top));
  int boxBottom = w.Bottom - w.Rows / 2;
  int boxLeft = w.Left + w.Cols / 2 - 1;
  int boxRight = w.Right - w.Cols / 2;
  const int step = std::min(w.Cols / w.Rows + 1, 4);
  do {
    if (boxTop > w.Top) --boxTop;
    if (boxBottom < w.Bottom) ++boxBottom;
    if (boxLeft > w.Left) boxLeft -= step;
    boxLeft = std::max(boxLeft, static_cast<int>(w.Left));
    if (boxRight < w.Right) boxRight += step;
    boxRight = std::min(boxRight, static_cast<int>(w.Right));
    steps.Boxes[steps.Count++] = {boxTop, boxLeft, boxBottom, boxRight};
  } while (boxRight != w.Right || boxBottom != w.Bottom);
}

void ExplodeWindow() {
  const WindowRecord& w = WindowStack.Current;
  ExplodeStepsRecord steps;
  ExplodeSteps(w, steps);
  for (int i = 0; i < steps.Count; ++i) {
    const CellRect& box = steps.Boxes[i];
    DrawFrame(static_cast<std::uint8_t>(box.Top), static_cast<std::uint8_t>(box.Left),
              static_cast<std::uint8_t>(box.Bottom - box.Top + 1),
              static_cast<std::uint8_t>(box.Right - box.Left + 1), w.InteriorAttr, w.BorderAttr,
              w.FrameStyle);
    // Snow-checked writes already run at the display's pace.
    if (!VideoInfo.SnowCheck) ConsoleDelay(WindowStack.ExplodeDelay);
  }
}

void WindowTitle(std::uint8_t border, std::uint8_t placement, std::string_view text) {
  const WindowRecord& current = WindowStack.Current;
  if (text.size() > 255) text = text.substr(0, 255);
  const int length = static_cast<int>(text.size());
  const int row = border == TitleBottomBorder ? current.Bottom : current.Top;
  int col;
  if (placement == TitleLeft)
    col = current.Left + 2;
  else if (placement == TitleRight)
    col = current.Right - (length + 1);
  else
    col = CentredColumn(current.Left, current.Right, length);
  WriteOnScreen(row, col, -1, text);
}

void ClearWindow() {
  const WindowRecord& current = WindowStack.Current;
  if (IsFramed(current.FrameStyle))
    FillOnScreen(current.Top + 1, current.Left + 1, current.Rows - 2, current.Cols - 2,
                 current.InteriorAttr, ' ');
  else
    FillOnScreen(current.Top, current.Left, current.Rows, current.Cols, current.InteriorAttr, ' ');
  const CellRect text = TextWindowOf(current);
  GotoRowCol(static_cast<std::uint8_t>(text.Top), static_cast<std::uint8_t>(text.Left));
}

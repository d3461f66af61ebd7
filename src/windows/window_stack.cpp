// The window stack: the base window, opening and closing windows over it, and
// the console following the current window.
#include <algorithm>

#include "console/console.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "video/video.h"
#include "windows/window_bounds.h"
#include "windows/window_drawing.h"
#include "windows/windows.h"

WindowStackRecord WindowStack;

namespace {

constexpr std::uint8_t ModeShadows = ModeShadowLeft | ModeShadowRight;

// Modes as a window keeps them: bit 5 is never stored, and of two shadows
// the right one wins.
std::uint8_t StoredModes(std::uint8_t modes) {
  modes = static_cast<std::uint8_t>(modes & ~ModeNeverStored);
  if ((modes & ModeShadows) == ModeShadows)
    modes = static_cast<std::uint8_t>(modes & ~ModeShadowLeft);
  return modes;
}

// The geometry of a new window, each edge moved onto the screen and at least
// one row and one column kept, with its saved area cut to the screen too: so
// that no window, shadow or saved area ever reaches past an edge, and all
// 8-bit fields of the record hold true screen positions.
WindowRecord ContainedWindow(std::uint8_t top, std::uint8_t left, std::uint8_t rows,
                             std::uint8_t cols, std::uint8_t modes) {
  const int screenRows = VideoInfo.ScreenRows;
  const int screenCols = VideoInfo.ScreenCols;
  int t = std::clamp(static_cast<int>(top), 1, screenRows);
  int l = std::clamp(static_cast<int>(left), 1, screenCols);
  int b = std::clamp(top + rows - 1, t, screenRows);
  int r = std::clamp(left + cols - 1, l, screenCols);

  WindowRecord w{};
  w.Top = Byte(t);
  w.Left = Byte(l);
  w.Bottom = Byte(b);
  w.Right = Byte(r);
  w.Rows = Byte(b - t + 1);
  w.Cols = Byte(r - l + 1);
  int saveLeft = l, saveRight = r, saveBottom = b;
  if (modes & ModeShadows) saveBottom = std::min(b + 1, screenRows);
  if (modes & ModeShadowLeft) saveLeft = std::max(l - 2, 1);
  if (modes & ModeShadowRight) saveRight = std::min(r + 2, screenCols);
  w.SaveLeft = Byte(saveLeft);
  w.SaveCols = Byte(saveRight - saveLeft + 1);
  w.SaveRows = Byte(saveBottom - t + 1);
  w.SaveSize = static_cast<std::uint16_t>(w.SaveRows * w.SaveCols * 2);
  return w;
}

void StoreCursorInCurrent() {
  WindowStack.Current.SavedCursorRow = CursorRow();
  WindowStack.Current.SavedCursorCol = CursorCol();
}

}  // namespace

void InitWindows(std::int16_t attribute, bool clear) {
  ConsoleSetRetraceWait(VideoInfo.SnowCheck);
  WindowStack.OpenCount = 0;
  WindowRecord base{};
  base.Top = 1;
  base.Left = 1;
  base.Rows = base.Bottom = VideoInfo.ScreenRows;
  base.Cols = base.Right = VideoInfo.ScreenCols;
  base.InteriorAttr = base.BorderAttr = attribute;
  base.SavedCursorRow = base.SavedCursorCol = 1;
  base.Modes = ModePermanent;
  base.SaveLeft = 1;
  WindowStack.Current = base;
  WindowStack.Slots[0] = base;
  WindowStack.NewModes = 0;
  const std::uint8_t model = VideoInfo.MachineModel;
  WindowStack.ExplodeDelay =
      (model == ModelAt || model == ModelPs2) ? ExplodeDelayAtOrPs2Ms : ExplodeDelayMs;
  ActivateWindow();
  if (clear) FillRect(1, 1, VideoInfo.ScreenRows, VideoInfo.ScreenCols, attribute, ' ');
}

void SetWindowModes(std::uint8_t modes) {
  WindowStack.NewModes = StoredModes(modes);
}

void OpenWindow(std::uint8_t top, std::uint8_t left, std::uint8_t rows, std::uint8_t cols,
                std::int16_t interiorAttr, std::int16_t borderAttr, std::uint8_t style,
                std::uint8_t name) {
  if (WindowStack.OpenCount == MaxWindows) {
    WindowErrorBox(ErrorTooManyWindows);
    return;
  }
  // NewModes is a plain field; a value set without SetWindowModes is
  // read as SetWindowModes would have stored it.
  const std::uint8_t modes = StoredModes(WindowStack.NewModes);
  WindowRecord window = ContainedWindow(top, left, rows, cols, modes);
  const bool permanent = modes & ModePermanent;
  if (!permanent && !HeapCheck(window.SaveSize)) return;

  StoreCursorInCurrent();
  WindowStack.Slots[WindowStack.OpenCount] = WindowStack.Current;
  ++WindowStack.OpenCount;

  window.InteriorAttr = interiorAttr;
  window.BorderAttr = borderAttr;
  window.FrameStyle = style;
  window.Name = name;
  window.Modes = modes;
  const CellRect text = TextWindowOf(window);
  window.SavedCursorRow = Byte(text.Top);
  window.SavedCursorCol = Byte(text.Left);
  WindowRecord& current = WindowStack.Current;
  current = window;
  if (!permanent) {
    current.SaveBuffer = HeapAllocate(current.SaveSize);
    SaveRect(current.Top, current.SaveLeft, current.SaveRows, current.SaveCols, current.SaveBuffer);
  }

  if (modes & ModeExplode)
    ExplodeWindow();
  else
    DrawFrame(current.Top, current.Left, current.Rows, current.Cols, interiorAttr, borderAttr,
              style);
  // The strips are placed in plain integers: a window at column 1 or 2 has
  // its left shadow partly or wholly off the screen, which 8-bit columns
  // would turn into columns far to the right.
  if (modes & ModeShadowLeft)
    DrawShadowStrips(current.Left - 2, current.Left - 2);
  else if (modes & ModeShadowRight)
    DrawShadowStrips(current.Right + 1, current.Left + 2);

  WindowStack.Slots[WindowStack.OpenCount] = current;
  ActivateWindow();
}

void CloseWindow() {
  WindowRecord& current = WindowStack.Current;
  if (current.Modes & ModePermanent) {
    WindowErrorBox(ErrorPermanent);
    return;
  }
  RestoreRect(current.Top, current.SaveLeft, current.SaveRows, current.SaveCols,
              current.SaveBuffer);
  HeapFree(current.SaveBuffer, current.SaveSize);
  WindowStack.Slots[WindowStack.OpenCount] = WindowRecord{};
  --WindowStack.OpenCount;
  current = WindowStack.Slots[WindowStack.OpenCount];
  ActivateWindow();
}

void ActivateWindow() {
  const WindowRecord& current = WindowStack.Current;
  ConsoleSetAttr(static_cast<std::uint8_t>(current.InteriorAttr));
  // The console's text window lives on page 0 only; another page shown keeps
  // its text window, and only the attribute and cursor follow.
  if (PeekByte(BiosDataSegment, BiosActivePage) == 0) {
    const CellRect text = TextWindowOf(current);
    ConsoleSetWindow(Byte(text.Left), Byte(text.Top), Byte(text.Right), Byte(text.Bottom));
  }
  GotoRowCol(current.SavedCursorRow, current.SavedCursorCol);
}

bool HeapCheck(std::uint32_t size) {
  if (size > HeapLargestFree()) {
    WindowErrorBox(ErrorHeapSpace);
    return false;
  }
  return true;
}

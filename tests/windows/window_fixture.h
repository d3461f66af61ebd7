// What the window tests share: a freshly powered machine with the toolkit
// initialised, and reading cells straight out of the emulated text memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "pc/heap.h"
#include "pc/heap_testing.h"
#include "pc/machine.h"
#include "support/test_host.h"
#include "video/video.h"
#include "windows/windows.h"

struct Cell {
  std::uint8_t Char;
  std::uint8_t Attr;
  bool operator==(const Cell&) const = default;
};

inline std::uint8_t* ScreenMemory() {
  return MemoryAt(VideoInfo.TargetSegment, 0);
}
inline int ScreenBytes() {
  return VideoInfo.ScreenRows * VideoInfo.ScreenCols * 2;
}

inline Cell CellAt(int row, int col) {
  const std::uint8_t* p = ScreenMemory() + ((row - 1) * VideoInfo.ScreenCols + (col - 1)) * 2;
  return {p[0], p[1]};
}

// The characters of one row from col to col + length - 1.
inline std::string TextAt(int row, int col, int length) {
  std::string text;
  for (int c = col; c < col + length; ++c) text += static_cast<char>(CellAt(row, c).Char);
  return text;
}

// The whole text page, and a little of the text memory past it, so that a
// write beyond the screen's last cell shows up too.
using ScreenImage = std::vector<std::uint8_t>;
constexpr int BeyondScreenBytes = 512;
inline ScreenImage TakeScreen() {
  const std::uint8_t* p = ScreenMemory();
  return ScreenImage(p, p + ScreenBytes() + BeyondScreenBytes);
}

// Every cell different from its neighbours, so that a cell put back in the
// wrong place or not at all is seen.
inline void PaintPattern(std::uint32_t seed = 0) {
  std::uint8_t* p = ScreenMemory();
  for (int i = 0; i < ScreenBytes() / 2; ++i) {
    std::uint32_t v = (static_cast<std::uint32_t>(i) + seed) * 2654435761u;
    p[2 * i] = static_cast<std::uint8_t>('!' + (v >> 8) % 90);
    p[2 * i + 1] = static_cast<std::uint8_t>(1 + (v >> 20) % 0x7E);
  }
}

// Gives back the heap blocks of windows a test left open.
inline void ReleaseOpenWindows() {
  for (int slot = 1; slot <= WindowStack.OpenCount; ++slot) {
    const WindowRecord& w = WindowStack.Slots[slot];
    if (w.SaveBuffer) HeapFree(w.SaveBuffer, w.SaveSize);
  }
  WindowStack.OpenCount = 0;
}

inline bool SameRecord(const WindowRecord& a, const WindowRecord& b) {
  return a.Top == b.Top && a.Left == b.Left && a.Rows == b.Rows && a.Cols == b.Cols &&
         a.Bottom == b.Bottom && a.Right == b.Right && a.InteriorAttr == b.InteriorAttr &&
         a.BorderAttr == b.BorderAttr && a.FrameStyle == b.FrameStyle && a.Name == b.Name &&
         a.SavedCursorRow == b.SavedCursorRow && a.SavedCursorCol == b.SavedCursorCol &&
         a.Modes == b.Modes && a.SaveLeft == b.SaveLeft && a.SaveCols == b.SaveCols &&
         a.SaveRows == b.SaveRows && a.SaveSize == b.SaveSize && a.SaveBuffer == b.SaveBuffer;
}

// The whole stack, to see that a refused operation changed nothing of it.
struct StackImage {
  std::vector<WindowRecord> Slots;
  WindowRecord Current;
  std::uint8_t OpenCount, NewModes, ExplodeDelay;
};
inline StackImage TakeStack() {
  StackImage image{{},
                   WindowStack.Current,
                   WindowStack.OpenCount,
                   WindowStack.NewModes,
                   WindowStack.ExplodeDelay};
  for (int slot = 0; slot <= WindowStack.OpenCount; ++slot)
    image.Slots.push_back(WindowStack.Slots[slot]);
  return image;
}
inline bool SameStack(const StackImage& a, const StackImage& b) {
  if (a.OpenCount != b.OpenCount || a.NewModes != b.NewModes || a.ExplodeDelay != b.ExplodeDelay ||
      !SameRecord(a.Current, b.Current))
    return false;
  for (std::size_t i = 0; i < a.Slots.size(); ++i)
    if (!SameRecord(a.Slots[i], b.Slots[i])) return false;
  return true;
}

// What the error box leaves in the host's record: its tone, and nothing else.
inline std::vector<TestEvent> ErrorBoxEvents(int boxes = 1) {
  std::vector<TestEvent> events;
  for (int i = 0; i < boxes; ++i) {
    events.push_back({TestEventKind::ToneOn, 100});
    events.push_back({TestEventKind::Wait, 30});
    events.push_back({TestEventKind::ToneOff, 0});
  }
  return events;
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnVga();
    StartTestHost();
    ConsoleStart();
    DetectVideo();
    SetHeapBudget(DefaultHeapBudget);
    InitWindows(15, true);
    TestHost.Events.clear();
  }
  void TearDown() override {
    ReleaseOpenWindows();
    SetHeapBudget(DefaultHeapBudget);
  }
};

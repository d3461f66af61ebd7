// Arbitrary sequences of window operations: opens with any geometry that lies
// on the screen, any style, attributes and modes, console writes, titles,
// clears, accesses and closes, on screens of several sizes. Properties:
//   - no crash and no undefined behaviour (the sanitizers watch);
//   - the console's cursor stays inside the top window;
//   - nothing is written into text memory beyond the visible page;
//   - the heap accounts for exactly one block per open window that saves;
//   - closing every window gives back the screen as it was when the first
//     of them opened (the base window's own writes are the screen's).
// Two things the toolkit leaves to its caller break the last two properties
// by design: a permanent window can never be closed, and a title longer than
// its border is not clipped (it runs on over the screen, past its end too).
// Byte 0, bit 7 allows both; such an input is checked for the rest only.
//
// Input: byte 0 picks the machine (bits 0-2), byte 1 the heap budget, then
// one operation per byte followed by its operands.
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "pc/heap_testing.h"
#include "windows/windows.h"

namespace {

constexpr std::uint32_t HeapBudgets[] = {DefaultHeapBudget, 64 * 1024, 8 * 1024, 2000, 300, 0};

struct Geometry {
  std::uint8_t Top, Left, Rows, Cols;
};

// Any window that lies wholly on the screen.
Geometry OnScreen(FuzzBytes& in) {
  const unsigned rows = VideoInfo.ScreenRows, cols = VideoInfo.ScreenCols;
  Geometry g;
  g.Top = static_cast<std::uint8_t>(in.Between(1, rows));
  g.Left = static_cast<std::uint8_t>(in.Between(1, cols));
  g.Rows = static_cast<std::uint8_t>(in.Between(1, rows - g.Top + 1));
  g.Cols = static_cast<std::uint8_t>(in.Between(1, cols - g.Left + 1));
  return g;
}

// An attribute, or now and then -1: characters only.
std::int16_t Attribute(FuzzBytes& in) {
  std::uint8_t value = in.Byte();
  return value == 0xFF ? std::int16_t{-1} : std::int16_t{value};
}

std::uint8_t Name(FuzzBytes& in) {
  return static_cast<std::uint8_t>(in.Byte() % 40);
}

// The cursor stands in the top window's interior; a window without a frame,
// or too small for an interior, takes output in its whole area.
bool CursorInTopWindow() {
  const std::uint8_t row = CursorRow(), col = CursorCol();
  const WindowRecord& top = WindowStack.Current;
  const bool framed = top.FrameStyle >= 1 && top.FrameStyle <= 14 && top.Rows >= 3 && top.Cols >= 3;
  const unsigned inset = framed ? 1 : 0;
  return row >= top.Top + inset && row + inset <= top.Bottom && col >= top.Left + inset &&
         col + inset <= top.Right;
}

std::uint32_t SavingWindows() {
  std::uint32_t count = 0;
  for (unsigned slot = 1; slot <= WindowStack.OpenCount; ++slot)
    if (WindowStack.Slots[slot].SaveBuffer != nullptr) ++count;
  return count;
}

// What the fuzzer leaves open is given back, as a run's end would.
void ReleaseWindows() {
  for (unsigned slot = 1; slot <= WindowStack.OpenCount; ++slot) {
    WindowRecord& window = WindowStack.Slots[slot];
    if (window.SaveBuffer) HeapFree(window.SaveBuffer, window.SaveSize);
    window.SaveBuffer = nullptr;
  }
  WindowStack.OpenCount = 0;
}

void Operate(FuzzBytes& in, bool loose) {
  switch (in.Byte() % 10) {
    case 0:
    case 1: {
      Geometry g = OnScreen(in);
      std::int16_t interior = Attribute(in);
      std::int16_t border = Attribute(in);
      std::uint8_t style = static_cast<std::uint8_t>(in.Byte() % 17);
      OpenWindow(g.Top, g.Left, g.Rows, g.Cols, interior, border, style, Name(in));
      break;
    }
    case 2:
      CloseWindow();
      break;
    case 3:
      ConsoleWrite(in.Text(200));
      break;
    case 4: {
      static constexpr std::uint8_t Borders[] = {TitleTopBorder, TitleBottomBorder, 0, 6};
      static constexpr std::uint8_t Placements[] = {TitleLeft, TitleRight, TitleCentred, 0, 10};
      std::uint8_t border = Borders[in.Byte() % 4];
      std::uint8_t placement = Placements[in.Byte() % 5];
      std::string_view text = in.Text(100);
      // Kept inside the border: corner and edge cell stay at each end.
      const unsigned room = WindowStack.Current.Cols > 4 ? WindowStack.Current.Cols - 4u : 0u;
      if (!loose && text.size() > room) text = text.substr(0, room);
      WindowTitle(border, placement, text);
      break;
    }
    case 5:
      ClearWindow();
      break;
    case 6:
    case 7:
      AccessWindow(Name(in));
      break;
    case 8: {
      std::uint8_t modes = in.Byte() & 0x1F;
      if (!loose) modes &= static_cast<std::uint8_t>(~ModePermanent);
      SetWindowModes(modes);
      break;
    }
    case 9:
      ConsoleSetAttr(in.Byte());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  FuzzBytes in{data, size};
  const std::uint8_t setup = in.Byte();
  const bool loose = (setup & 0x80) != 0;
  FreshMachine(FuzzProfiles[(setup & 7) % (sizeof FuzzProfiles / sizeof FuzzProfiles[0])]);
  SetHeapBudget(HeapBudgets[in.Byte() % (sizeof HeapBudgets / sizeof HeapBudgets[0])]);
  InitWindows(static_cast<std::int16_t>(in.Byte()), (in.Byte() & 1) != 0);

  const std::uint8_t* memory = TextMemory();
  const std::vector<std::uint8_t> beyond(memory + ScreenBytes(), memory + TextMemoryBytes);
  std::vector<std::uint8_t> firstScreen(memory, memory + ScreenBytes());

  while (!in.Exhausted()) {
    Operate(in, loose);
    FUZZ_CHECK(WindowStack.OpenCount <= MaxWindows, "at most 30 windows are open");
    FUZZ_CHECK(CursorInTopWindow(), "the cursor stays inside the top window");
    FUZZ_CHECK(HeapBlocksOut() == SavingWindows(), "one heap block per open window that saves");
    // With no window open the base window's output is the screen itself.
    if (WindowStack.OpenCount == 0) firstScreen.assign(memory, memory + ScreenBytes());
  }

  while (WindowStack.OpenCount > 0 && !(WindowStack.Current.Modes & ModePermanent)) CloseWindow();
  if (!loose) {
    FUZZ_CHECK(std::memcmp(memory + ScreenBytes(), beyond.data(), beyond.size()) == 0,
               "no write lands beyond the visible page");
    FUZZ_CHECK(WindowStack.OpenCount == 0, "every window closes");
    FUZZ_CHECK(std::memcmp(memory, firstScreen.data(), firstScreen.size()) == 0,
               "closing every window gives back the first screen");
    FUZZ_CHECK(HeapBlocksOut() == 0 && HeapBytesInUse() == 0, "every block goes back to the heap");
  }
  ReleaseWindows();
  return 0;
}

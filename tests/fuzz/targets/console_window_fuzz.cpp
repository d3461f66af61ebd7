// Arbitrary bytes written through the console into arbitrary text windows,
// on screens of several sizes. Properties after every operation:
//   - no cell outside the text window changes, and nothing beyond the
//     visible page;
//   - the cursor stands inside the text window;
//   - a text window that does not lie on the screen is refused and the old
//     one stays;
//   - a clear leaves the window blank in the text attribute, the cursor at
//     its top left.
//
// Input: byte 0 picks the machine, then one operation per byte followed by
// its operands.
#include <cstring>
#include <vector>

#include "console/console_testing.h"
#include "fuzz_support.h"
#include "video/video.h"

namespace {

struct TextWindow {
  unsigned Left, Top, Right, Bottom;
  bool Holds(unsigned row, unsigned col) const {
    return row >= Top && row <= Bottom && col >= Left && col <= Right;
  }
};

std::uint8_t* Cell(unsigned row, unsigned col) {
  return TextMemory() + ((row - 1) * VideoInfo.ScreenCols + (col - 1)) * 2;
}

// Every cell outside the window as it was, compared a row piece at a time.
bool UnchangedOutside(const TextWindow& window, const std::uint8_t* before) {
  const std::uint8_t* now = TextMemory();
  const std::size_t rowBytes = VideoInfo.ScreenCols * 2u;
  for (unsigned row = 1; row <= VideoInfo.ScreenRows; ++row) {
    const std::size_t start = (row - 1) * rowBytes;
    if (row < window.Top || row > window.Bottom) {
      if (std::memcmp(now + start, before + start, rowBytes) != 0) return false;
      continue;
    }
    const std::size_t left = (window.Left - 1) * 2u, right = window.Right * 2u;
    if (std::memcmp(now + start, before + start, left) != 0) return false;
    if (std::memcmp(now + start + right, before + start + right, rowBytes - right) != 0)
      return false;
  }
  return true;
}

// A coordinate that lies near the screen's edges as often as inside it.
std::uint8_t Coordinate(FuzzBytes& in, unsigned size) {
  std::uint8_t pick = in.Byte();
  switch (pick & 3) {
    case 0:
      return static_cast<std::uint8_t>(1 + (pick >> 2) % size);
    case 1:
      return static_cast<std::uint8_t>(size - (pick >> 2) % 3);
    case 2:
      return static_cast<std::uint8_t>(1 + (pick >> 2) % 3);
    default:
      return in.Byte();  // anything, the screen's edge and beyond included
  }
}

void Operate(FuzzBytes& in, TextWindow& window) {
  const unsigned rows = VideoInfo.ScreenRows, cols = VideoInfo.ScreenCols;
  switch (in.Byte() % 8) {
    case 0: {
      std::uint8_t left = Coordinate(in, cols), top = Coordinate(in, rows);
      std::uint8_t right = Coordinate(in, cols), bottom = Coordinate(in, rows);
      ConsoleSetWindow(left, top, right, bottom);
      if (left >= 1 && top >= 1 && left <= right && top <= bottom && right <= cols &&
          bottom <= rows)
        window = {left, top, right, bottom};
      break;
    }
    case 1:
    case 2:
      ConsoleWrite(in.Text(300));
      break;
    case 3:
      ConsoleWriteChar(static_cast<char>(in.Byte()));
      break;
    case 4: {
      long long number = 0;
      for (int i = 0; i < 8; ++i)
        number = static_cast<long long>(static_cast<unsigned long long>(number) << 8 | in.Byte());
      ConsoleWriteNumber(number);
      break;
    }
    case 5:
      ConsoleNewLine();
      break;
    case 6: {
      ConsoleClear();
      bool blank = true;
      for (unsigned row = window.Top; row <= window.Bottom; ++row)
        for (unsigned col = window.Left; col <= window.Right; ++col)
          blank = blank && Cell(row, col)[0] == ' ' && Cell(row, col)[1] == ConsoleAttr();
      FUZZ_CHECK(blank, "a clear leaves the window blank in the text attribute");
      FUZZ_CHECK(CursorRow() == window.Top && CursorCol() == window.Left,
                 "a clear puts the cursor at the window's top left");
      break;
    }
    case 7:
      switch (in.Byte() % 3) {
        case 0:
          ConsoleSetAttr(in.Byte());
          break;
        case 1:
          ConsoleSetRetraceWait((in.Byte() & 1) != 0);
          break;
        default: {
          // The cursor moved by the video layer, as the toolkit does, inside the window.
          unsigned row = window.Top + in.Byte() % (window.Bottom - window.Top + 1);
          unsigned col = window.Left + in.Byte() % (window.Right - window.Left + 1);
          GotoRowCol(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col));
          break;
        }
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  FuzzBytes in{data, size};
  FreshMachine(FuzzProfiles[in.Byte() % (sizeof FuzzProfiles / sizeof FuzzProfiles[0])]);
  // Every cell different from its neighbours, so that a stray write shows.
  std::uint8_t* memory = TextMemory();
  for (std::size_t i = 0; i < ScreenBytes(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + 1);
  ConsoleSetWindow(1, 1, VideoInfo.ScreenCols, VideoInfo.ScreenRows);
  TextWindow window{1, 1, VideoInfo.ScreenCols, VideoInfo.ScreenRows};

  const std::vector<std::uint8_t> beyond(memory + ScreenBytes(), memory + TextMemoryBytes);
  std::vector<std::uint8_t> before(memory, memory + ScreenBytes());
  while (!in.Exhausted()) {
    Operate(in, window);
    FUZZ_CHECK(UnchangedOutside(window, before.data()), "no write outside the text window");
    FUZZ_CHECK(window.Holds(CursorRow(), CursorCol()), "the cursor stays inside the text window");
    before.assign(memory, memory + ScreenBytes());
  }
  FUZZ_CHECK(std::memcmp(memory + ScreenBytes(), beyond.data(), beyond.size()) == 0,
             "no write lands beyond the visible page");
  return 0;
}

// The console's screen half: its text window, attribute and the BIOS cursor.
#include "console/console.h"

#include <algorithm>
#include <cstring>

#include "console/console_echo.h"
#include "console/console_screen.h"
#include "console/console_testing.h"
#include "host/host.h"
#include "pc/machine.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace {

struct ConsoleRecord {
  std::uint8_t Left = 1, Top = 1, Right = 80, Bottom = 25;  // text window, 1-based, absolute
  std::uint8_t Attr = 7;                                    // text attribute
  bool RetraceWait = false;                                 // own writes wait for retrace
  unsigned WritesSinceCheck = 0;                            // writes since the last frame check
  FixedText<255> Question;  // text written since the window was set or the last answer read
};
ConsoleRecord Console;

// Reading the clock on every write would cost more than the write; a few
// dozen writes pass in well under a frame.
constexpr unsigned WritesPerFrameCheck = 16;

void CountWrite() {
  if (++Console.WritesSinceCheck >= WritesPerFrameCheck) {
    Console.WritesSinceCheck = 0;
    HostPresentIfDue();
  }
}

void PutCell(const TextScreenShape& screen, CursorPosition at, std::uint8_t glyph) {
  if (at.Row < 1 || at.Row > screen.Rows || at.Col < 1 || at.Col > screen.Cols) return;
  std::uint8_t* cell = TextCellAt(screen, at.Row, at.Col);
  // An adapter that snows takes the write only in a retrace.
  if (Console.RetraceWait) AwaitRetrace();
  cell[0] = glyph;
  cell[1] = Console.Attr;
  if (Console.RetraceWait) EnableInterrupts();
}

// The part of the text window that lies on the screen, for block operations.
struct Span {
  unsigned Left, Top, Right, Bottom;
  bool Empty;
};
Span WindowOnScreen(const TextScreenShape& screen) {
  Span span{Console.Left, Console.Top, Console.Right, Console.Bottom, false};
  if (span.Right > screen.Cols) span.Right = screen.Cols;
  if (span.Bottom > screen.Rows) span.Bottom = screen.Rows;
  span.Empty = span.Left > span.Right || span.Top > span.Bottom;
  return span;
}

// Blank cells go in eight at a time: the new bottom line of every scroll is one row of them.
void FillRow(const TextScreenShape& screen, const Span& span, unsigned row) {
  std::uint8_t* cell = TextCellAt(screen, row, span.Left);
  const unsigned cells = span.Right - span.Left + 1;
  std::uint8_t blanks[16];
  for (unsigned i = 0; i < 16; i += 2) {
    blanks[i] = ' ';
    blanks[i + 1] = Console.Attr;
  }
  unsigned done = 0;
  for (; done + 8 <= cells; done += 8) std::memcpy(cell + 2 * done, blanks, 16);
  for (; done < cells; ++done) std::memcpy(cell + 2 * done, blanks, 2);
}

void ScrollWindowUp(const TextScreenShape& screen) {
  Span span = WindowOnScreen(screen);
  if (span.Empty) return;
  std::size_t bytes = (span.Right - span.Left + 1) * 2;
  for (unsigned row = span.Top; row < span.Bottom; ++row) {
    std::memmove(TextCellAt(screen, row, span.Left), TextCellAt(screen, row + 1, span.Left), bytes);
  }
  FillRow(screen, span, span.Bottom);
}

void LineFeed(const TextScreenShape& screen, CursorPosition& cursor) {
  if (cursor.Row + 1 > Console.Bottom) {
    ScrollWindowUp(screen);
    cursor.Row = Console.Bottom;
  } else {
    ++cursor.Row;
  }
}

// A glyph at the cursor; the cursor moves on and, past the window's right
// edge, at once to the start of the next line.
void PutGlyph(const TextScreenShape& screen, CursorPosition& cursor, std::uint8_t glyph) {
  PutCell(screen, cursor, glyph);
  if (++cursor.Col > Console.Right) {
    cursor.Col = Console.Left;
    LineFeed(screen, cursor);
  }
}

// BEL, BS, LF and CR: the bytes that act instead of showing a glyph.
bool IsConsoleControl(std::uint8_t byte) {
  return byte <= 13 && (byte == 7 || byte == 8 || byte == 10 || byte == 13);
}

void PutByte(const TextScreenShape& screen, CursorPosition& cursor, std::uint8_t byte) {
  switch (byte) {
    case 7:
      HostBell();
      break;
    case 8:
      if (cursor.Col > Console.Left) --cursor.Col;
      break;
    case 10:
      LineFeed(screen, cursor);
      break;
    case 13:
      cursor.Col = Console.Left;
      break;
    default:
      PutGlyph(screen, cursor, byte);
      break;
  }
}

}  // namespace

void ConsoleStart() {
  std::uint8_t mode = PeekByte(BiosDataSegment, BiosVideoMode);
  if (mode > 3 && mode != 7) {
    Registers registers;
    registers.AX = 0x0003;
    VideoBios(registers);
  }
  TextScreenShape screen = CurrentTextScreen();
  Console = ConsoleRecord{};
  Console.Right = screen.Cols;
  Console.Bottom = screen.Rows;
}

void ConsoleClear() {
  TextScreenShape screen = CurrentTextScreen();
  Span span = WindowOnScreen(screen);
  if (!span.Empty) {
    for (unsigned row = span.Top; row <= span.Bottom; ++row) FillRow(screen, span, row);
  }
  SetBiosCursor({Console.Top, Console.Left});
  CountWrite();
}

void ConsoleSetWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                      std::uint8_t bottom) {
  TextScreenShape screen = CurrentTextScreen();
  if (left < 1 || top < 1 || left > right || top > bottom || right > screen.Cols ||
      bottom > screen.Rows) {
    return;
  }
  Console.Left = left;
  Console.Top = top;
  Console.Right = right;
  Console.Bottom = bottom;
  Console.Question.Assign("");
  SetBiosCursor({top, left});
}

void ConsoleSetAttr(std::uint8_t attribute) {
  Console.Attr = attribute;
}

void ConsoleSetForeground(std::uint8_t colour) {
  Console.Attr = static_cast<std::uint8_t>((Console.Attr & 0xF0) | (colour & 0x0F));
}

std::uint8_t ConsoleAttr() {
  return Console.Attr;
}

ConsoleWindowRecord ConsoleWindow() {
  return {Console.Left, Console.Top, Console.Right, Console.Bottom, Console.RetraceWait};
}

void ConsoleSetRetraceWait(bool on) {
  Console.RetraceWait = on;
}

void ConsoleWrite(std::string_view text) {
  if (Console.Question.Length < sizeof Console.Question.Chars) Console.Question.Append(text);
  TextScreenShape screen = CurrentTextScreen();
  CursorPosition cursor = BiosCursor();
  const std::uint8_t attribute = Console.Attr;
  const unsigned lastCol = Console.Right < screen.Cols ? Console.Right : screen.Cols;
  const bool direct = !Console.RetraceWait;
  std::size_t next = 0;
  while (next < text.size()) {
    // Glyphs that end before the row's last column need neither a wrap nor a
    // check per cell: they go into the text memory in one loop. The last
    // column, control bytes and retrace-timed writes take the byte path.
    if (direct && cursor.Row >= 1 && cursor.Row <= screen.Rows && cursor.Col >= 1 &&
        cursor.Col < lastCol) {
      std::uint8_t* cell = TextCellAt(screen, cursor.Row, cursor.Col);
      const std::size_t stop = std::min<std::size_t>(text.size(), next + (lastCol - cursor.Col));
      const std::size_t from = next;
      for (; next < stop; ++next, cell += 2) {
        const auto byte = static_cast<std::uint8_t>(text[next]);
        if (IsConsoleControl(byte)) break;
        cell[0] = byte;
        cell[1] = attribute;
      }
      cursor.Col += static_cast<unsigned>(next - from);
      if (next == text.size()) break;
    }
    PutByte(screen, cursor, static_cast<std::uint8_t>(text[next++]));
  }
  SetBiosCursor(cursor);
  CountWrite();
}

void ConsoleWriteChar(char c) {
  ConsoleWrite(std::string_view(&c, 1));
}

void ConsoleWriteNumber(long long number) {
  char digits[24];
  int length = 0;
  // Built from the magnitude as unsigned, so that the most negative number works too.
  unsigned long long magnitude = number < 0 ? 0ull - static_cast<unsigned long long>(number)
                                            : static_cast<unsigned long long>(number);
  do {
    digits[sizeof digits - 1 - length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (number < 0) digits[sizeof digits - 1 - length++] = '-';
  ConsoleWrite(std::string_view(digits + sizeof digits - length, length));
}

void ConsoleNewLine() {
  ConsoleWrite("\r\n");
}

void ConsoleWriteName(std::string_view name) {
  // Most names are printable ASCII, which the plain write puts as they are.
  bool plain = true;
  for (char c : name) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) return ConsoleWrite(name);
  TextScreenShape screen = CurrentTextScreen();
  CursorPosition cursor = BiosCursor();
  for (std::size_t at = 0; at < name.size();) {
    std::uint8_t glyph = static_cast<std::uint8_t>(name[at]);
    const std::size_t length = glyph >= 0x80 ? Utf8SequenceAt(name, at) : 1;
    if (length > 1 && !UnicodeToCp437(Utf8CharacterAt(name, at, length), glyph)) glyph = '?';
    PutGlyph(screen, cursor, glyph);
    at += length == 0 ? 1 : length;
  }
  SetBiosCursor(cursor);
  CountWrite();
}

std::string_view ConsoleQuestion() {
  return Console.Question.View();
}

void ConsoleForgetQuestion() {
  Console.Question.Assign("");
}

void ConsoleEchoGlyph(std::uint8_t glyph) {
  TextScreenShape screen = CurrentTextScreen();
  CursorPosition cursor = BiosCursor();
  PutGlyph(screen, cursor, glyph);
  SetBiosCursor(cursor);
  CountWrite();
}

void ConsoleEraseBack() {
  TextScreenShape screen = CurrentTextScreen();
  CursorPosition cursor = BiosCursor();
  if (cursor.Col > Console.Left) {
    --cursor.Col;
  } else if (cursor.Row > Console.Top) {
    --cursor.Row;
    cursor.Col = Console.Right;
  } else {
    return;
  }
  PutCell(screen, cursor, ' ');
  SetBiosCursor(cursor);
  CountWrite();
}

// Presenting the emulated text screen: each frame hands curses only the cells
// that changed since the last one, and curses writes them in one update.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console_screen.h"
#include "host/host.h"
#include "terminal/curses_calls.h"
#include "terminal/terminal_host.h"
#include "text/cp437.h"

TerminalOutputCounts TerminalOutput;

namespace {

// PC colour numbers in the order of the curses colours.
constexpr short CursesColourOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct FrameRecord {
  std::uint8_t Shadow[256][255][2];  // every cell as the terminal shows it
  bool Valid;                        // Shadow matches the terminal
  unsigned ScreenRows, ScreenCols;   // emulated screen of the last frame
  int TermRows, TermCols;            // terminal size of the last frame
  int Top, Left;                     // where the screen's first cell stands on the terminal
  int CursorVisibility;              // as last given to curs_set; -1 before the first
  bool Unicode;                      // the locale can show every glyph
  bool Colour;                       // the terminal has colours and may use them
  bool SixteenColours;               // bright foregrounds as colours, not as bold
  bool PairZeroWhiteOnBlack;         // pair 0 stands for light grey on black
  short PairOf[128];                 // pair of each colour combination; -1 not yet made
  short NextPair;                    // the next pair number to make
};
FrameRecord Frame;

// Pairs are made as combinations appear: 16 x 8 of them do not fit the
// classic pair numbers of every terminal, and most runs use a handful.
short PairFor(short foreground, short background) {
  if (Frame.PairZeroWhiteOnBlack && foreground == COLOR_WHITE && background == COLOR_BLACK)
    return 0;
  if (Frame.NextPair >= *Curses.ColourPairs) return 0;
  Curses.init_pair(Frame.NextPair, foreground, background);
  return Frame.NextPair++;
}

void LookOf(std::uint8_t attribute, attr_t& look, short& pair) {
  unsigned foreground = attribute & 0x0F;
  unsigned background = (attribute >> 4) & 0x07;
  look = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  if (!Frame.Colour) {
    if (foreground & 8) look |= A_BOLD;
    if (background > (foreground & 7)) look |= A_REVERSE;
    return;
  }
  short cursesForeground = CursesColourOf[foreground & 7];
  if (foreground & 8) {
    if (Frame.SixteenColours) {
      cursesForeground = static_cast<short>(cursesForeground + 8);
    } else {
      look |= A_BOLD;
    }
  }
  unsigned key = (Frame.SixteenColours ? foreground : foreground & 7) * 8 + background;
  if (Frame.PairOf[key] < 0)
    Frame.PairOf[key] = PairFor(cursesForeground, CursesColourOf[background]);
  pair = Frame.PairOf[key];
}

void DrawCell(std::uint8_t glyph, std::uint8_t attribute) {
  wchar_t text[2] = {Frame.Unicode ? static_cast<wchar_t>(Cp437ToUnicode[glyph])
                                   : static_cast<wchar_t>(Cp437ToAscii(glyph)),
                     0};
  attr_t look;
  short pair;
  LookOf(attribute, look, pair);
  cchar_t cell;
  Curses.setcchar(&cell, text, look, pair, nullptr);
  Curses.wadd_wch(*Curses.StandardScreen, &cell);
  ++TerminalOutput.CellsWritten;
}

// A cursor whose start line lies in the upper half of its cell is a block.
bool CursorIsBlock() {
  std::uint16_t shape = PeekWord(BiosDataSegment, BiosCursorShape);
  unsigned start = HighByte(shape) & 0x1F;
  unsigned end = LowByte(shape) & 0x1F;
  return start > end || start * 2 <= end;
}

// The longest of the notice's wordings that fits the terminal's width, so
// that a narrow one still reads whole what it lacks.
void DrawSmallTerminalNotice(int row, int cols, const TextScreenShape& screen) {
  const std::string has = std::to_string(*Curses.Cols) + " x " + std::to_string(*Curses.Lines);
  const std::string needs = std::to_string(screen.Cols) + " x " + std::to_string(screen.Rows);
  std::string text;
  for (const std::string& wording :
       {" The terminal is " + has + "; karvello needs " + needs +
            ". Enlarge it to see the whole screen.",
        " The terminal is " + has + "; karvello needs " + needs + ". Enlarge it.",
        " The terminal is " + has + "; karvello needs " + needs + ".",
        " Terminal " + has + "; needs " + needs + ".", " Needs " + needs, " " + needs}) {
    text = wording;
    if (text.size() <= static_cast<std::size_t>(cols)) break;
  }
  WINDOW* window = *Curses.StandardScreen;
  Curses.wattrset(window, A_REVERSE | A_BOLD);
  Curses.wmove(window, row, 0);
  for (int col = 0; col < cols; ++col) {
    Curses.waddch(window, static_cast<std::size_t>(col) < text.size()
                              ? static_cast<unsigned char>(text[static_cast<std::size_t>(col)])
                              : ' ');
  }
  Curses.wattrset(window, A_NORMAL);
}

// The NO_COLOR convention: set and not empty, the terminal's own colours stay
// and the screen takes the monochrome look.
bool ColoursAllowed() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || noColour[0] == '\0';
}

}  // namespace

void StartFrames(bool unicode) {
  Frame.Valid = false;
  Frame.ScreenRows = Frame.ScreenCols = 0;
  Frame.TermRows = Frame.TermCols = 0;
  Frame.Unicode = unicode;
  Frame.CursorVisibility = -1;
  Frame.Colour = ColoursAllowed() && Curses.has_colors() && Curses.start_color() == OK;
  Frame.PairZeroWhiteOnBlack = false;
  Frame.SixteenColours = false;
  if (Frame.Colour) {
    Frame.PairZeroWhiteOnBlack = Curses.assume_default_colors(COLOR_WHITE, COLOR_BLACK) == OK;
    Frame.SixteenColours = *Curses.Colours >= 16 && *Curses.ColourPairs >= 129;
  }
  std::fill(std::begin(Frame.PairOf), std::end(Frame.PairOf), static_cast<short>(-1));
  Frame.NextPair = 1;
}

// The next frame repaints every cell.
static void InvalidateFrame() {
  Frame.Valid = false;
  Curses.clearok(*Curses.CurrentScreen, TRUE);
}

void PresentFrame() {
  // While drawing is held back, a frame would show the screen short of it.
  if (HostFramesHeld()) return;
  TextScreenShape screen = CurrentTextScreen();
  WINDOW* window = *Curses.StandardScreen;
  const int termRows = *Curses.Lines, termCols = *Curses.Cols;
  if (screen.Rows != Frame.ScreenRows || screen.Cols != Frame.ScreenCols ||
      termRows != Frame.TermRows || termCols != Frame.TermCols) {
    Curses.werase(window);
    Frame.Valid = false;
    Frame.ScreenRows = screen.Rows;
    Frame.ScreenCols = screen.Cols;
    Frame.TermRows = termRows;
    Frame.TermCols = termCols;
    // A larger terminal shows the screen in its middle.
    Frame.Top = std::max(0, (termRows - screen.Rows) / 2);
    Frame.Left = std::max(0, (termCols - screen.Cols) / 2);
  }
  bool small = termRows < screen.Rows || termCols < screen.Cols;
  unsigned rows =
      std::min<unsigned>(screen.Rows, static_cast<unsigned>(termRows - (small ? 1 : 0)));
  unsigned cols = std::min<unsigned>(screen.Cols, static_cast<unsigned>(termCols));
  bool changed = !Frame.Valid;

  for (unsigned row = 0; row < rows; ++row) {
    const std::uint8_t* cells = TextCellAt(screen, row + 1, 1);
    std::uint8_t(*shown)[2] = Frame.Shadow[row];
    if (Frame.Valid && std::memcmp(cells, shown, cols * 2) == 0) continue;
    unsigned next = cols;  // where the curses cursor stands after the last cell drawn
    for (unsigned col = 0; col < cols; ++col) {
      std::uint8_t glyph = cells[col * 2], attribute = cells[col * 2 + 1];
      if (Frame.Valid && shown[col][0] == glyph && shown[col][1] == attribute) continue;
      if (col != next)
        Curses.wmove(window, Frame.Top + static_cast<int>(row), Frame.Left + static_cast<int>(col));
      DrawCell(glyph, attribute);
      next = col + 1;
      shown[col][0] = glyph;
      shown[col][1] = attribute;
      changed = true;
    }
  }
  if (small && !Frame.Valid) DrawSmallTerminalNotice(termRows - 1, termCols, screen);
  Frame.Valid = true;

  CursorPosition cursor = BiosCursor();
  int visibility = 0;
  if (CursorShown() && cursor.Row <= rows && cursor.Col <= cols)
    visibility = CursorIsBlock() ? 2 : 1;
  if (visibility != Frame.CursorVisibility) {
    if (Curses.curs_set(visibility) == ERR && visibility == 2) Curses.curs_set(1);
    Frame.CursorVisibility = visibility;
    changed = true;
  }
  if (visibility) {
    const int cursorRow = Frame.Top + static_cast<int>(cursor.Row - 1);
    const int cursorCol = Frame.Left + static_cast<int>(cursor.Col - 1);
    int y, x;
    getyx(window, y, x);
    if (y != cursorRow || x != cursorCol) changed = true;
    Curses.wmove(window, cursorRow, cursorCol);
  }
  if (!changed) return;
  Curses.wnoutrefresh(window);
  Curses.doupdate();
  ++TerminalOutput.Frames;
}

void RepaintAfterResize() {
  InvalidateFrame();
  PresentFrame();
}

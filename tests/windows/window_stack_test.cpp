// The window stack: the base window, opening and closing, modes, the 30-window
// limit, the cursor and console following the current window, and windows
// that reach past the screen.
#include <string>

#include "console/console.h"
#include "console/console_testing.h"
#include "pc/heap_testing.h"
#include "support/machine_profiles.h"
#include "windows/window_error_box.h"
#include "windows/window_fixture.h"

namespace {

using StackTest = WindowsTest;

// SetUp has already run InitWindows once on a blank screen, so the pattern and the moved cursor
// are there to make the effects of this second call visible.
TEST_F(StackTest, InitWindowsMakesTheWholeScreenTheBaseWindow) {
  PaintPattern();
  GotoRowCol(7, 9);
  InitWindows(15, true);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(CellAt(r, c), (Cell{' ', 15}));
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(WindowStack.OpenCount, 0);
  const WindowRecord& base = WindowStack.Current;
  // Current and its slot are separate records that must agree. Slot 0 belongs to the base window
  // and is not counted, which is why OpenCount is 0 just above.
  EXPECT_TRUE(SameRecord(base, WindowStack.Slots[0]));
  EXPECT_EQ(base.Top, 1);
  EXPECT_EQ(base.Left, 1);
  EXPECT_EQ(base.Rows, 25);
  EXPECT_EQ(base.Bottom, 25);
  EXPECT_EQ(base.Cols, 80);
  EXPECT_EQ(base.Right, 80);
  // The base window has nothing beneath it to put back, so it is permanent and holds no buffer.
  // CloseWindow's refusal in the next test goes with this.
  EXPECT_EQ(base.Modes, ModePermanent);
  EXPECT_EQ(base.FrameStyle, 0);
  EXPECT_EQ(base.SaveBuffer, nullptr);
  EXPECT_EQ(ConsoleAttr(), 15);

  PaintPattern();
  InitWindows(0x1E, false);
  // PaintPattern draws characters from '!' upwards and never a space, so this cell can equal a
  // blank only if InitWindows cleared the screen. With seed 0 the first cell is '!' with attribute
  // 1.
  EXPECT_NE(CellAt(1, 1), (Cell{' ', 0x1E}));  // not cleared
  EXPECT_EQ(ConsoleAttr(), 0x1E);
}

TEST_F(StackTest, ClosingTheBaseWindowIsRefusedAndChangesNothing) {
  PaintPattern();
  GotoRowCol(3, 4);
  const ScreenImage screen = TakeScreen();
  const StackImage stack = TakeStack();
  // The error box takes this key to end its wait. The empty queue checked at the end shows that
  // the box really read it.
  TestHostQueueKeys("x");
  CloseWindow();
  EXPECT_EQ(TakeScreen(), screen);
  EXPECT_TRUE(SameStack(TakeStack(), stack));
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 4);
  EXPECT_EQ(TestHost.Events, ErrorBoxEvents());
  EXPECT_TRUE(TestHost.Keys.empty());
}

TEST_F(StackTest, ClosingAWindowGivesBackEveryCellItCovered) {
  PaintPattern();
  const ScreenImage before = TakeScreen();
  OpenWindow(1, 1, 8, 80, 15, 31, 3, 2);
  EXPECT_EQ(CellAt(1, 1), (Cell{0xC9, 31}));
  // Row 9 is the first row below the window. Its first byte lies at 8 rows * 80 cells * 2 bytes =
  // 8 * 160 = 1280 in the picture, and it must still show the pattern.
  EXPECT_EQ(CellAt(9, 1), (Cell{before[8 * 160], before[8 * 160 + 1]}));
  CloseWindow();
  EXPECT_EQ(TakeScreen(), before);
  EXPECT_EQ(WindowStack.OpenCount, 0);
}

// Opening a window has to store the cursor of the one it covers, and closing has to bring back
// that position together with the console attribute. A is left at 6,17 and must get it back, while
// B's own 12,30 is dropped with B.
TEST_F(StackTest, TheCursorComesBackWhenAWindowCloses) {
  OpenWindow(3, 3, 10, 40, 15, 31, 3, 1);  // A
  EXPECT_EQ(CursorRow(), 4);               // first interior cell
  EXPECT_EQ(CursorCol(), 4);
  GotoRowCol(6, 17);
  OpenWindow(8, 20, 10, 40, 0x1F, 31, 3, 2);  // B
  EXPECT_EQ(CursorRow(), 9);
  EXPECT_EQ(CursorCol(), 21);
  GotoRowCol(12, 30);
  CloseWindow();
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(CursorCol(), 17);
  EXPECT_EQ(ConsoleAttr(), 15);
  CloseWindow();
  // The base window's cursor was at 1,1, where InitWindows put it, when A was opened.
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorCol(), 1);
}

// Tops run from 1 to 20 and lefts from 2 to 31, so the lowest row used is 24 and the rightmost
// column 31 + 30 - 1 = 60. No window is cut to the screen, and the names 1 to 30 record the order
// of opening.
TEST_F(StackTest, TheThirtyFirstWindowIsRefused) {
  for (int i = 1; i <= 30; ++i)
    OpenWindow(std::uint8_t(i % 20 + 1), std::uint8_t(i + 1), 5, 30, 15, 31, 2, std::uint8_t(i));
  ASSERT_EQ(WindowStack.OpenCount, 30);
  GotoRowCol(9, 44);
  const ScreenImage screen = TakeScreen();
  const StackImage stack = TakeStack();
  const std::uint32_t heap = HeapLargestFree();
  TestHost.Events.clear();
  OpenWindow(1, 1, 5, 5, 15, 31, 3, 31);
  EXPECT_EQ(TestHost.Events, ErrorBoxEvents());
  EXPECT_TRUE(SameStack(TakeStack(), stack));
  EXPECT_EQ(TakeScreen(), screen);
  // A refused open must not keep a heap block, nor leave the free space split up.
  EXPECT_EQ(HeapLargestFree(), heap);
  EXPECT_EQ(CursorRow(), 9);
  EXPECT_EQ(CursorCol(), 44);
  // Windows close from the top down, so the names count back from 30. Each buffer holds what lay
  // beneath its window, and one wrong restore would leave something other than the blank screen
  // checked below.
  for (int i = 30; i >= 1; --i) {
    ASSERT_EQ(WindowStack.Current.Name, i);
    CloseWindow();
  }
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(CellAt(r, c), (Cell{' ', 15}));
}

TEST_F(StackTest, SetWindowModesStoresWhatAWindowKeeps) {
  struct Case {
    std::uint8_t Given, Stored;
  };
  // Bit 5 is dropped, and when both shadow bits are given the 0x04 one gives way to 0x08, though
  // it stays when given alone. So 0xFF loses 0x20 and 0x04 and becomes 0xDB, and 0x3E becomes
  // 0x1A.
  for (Case k : {Case{0x00, 0x00}, Case{0x0C, 0x08}, Case{0x20, 0x00}, Case{0x04, 0x04},
                 Case{0x13, 0x13}, Case{0xC0, 0xC0}, Case{0xFF, 0xDB}, Case{0x3E, 0x1A}}) {
    SetWindowModes(k.Given);
    EXPECT_EQ(WindowStack.NewModes, k.Stored) << int(k.Given);
  }
}

TEST_F(StackTest, ModesAsSetWithoutSetWindowModesAreStoredTheSameWay) {
  // Writing the field directly bypasses SetWindowModes, so OpenWindow has to reduce the value
  // itself: 0x2C becomes 0x08. SaveLeft stays at the window's own column because a right shadow
  // adds no columns on the left.
  WindowStack.NewModes = 0x2C;  // bit 5 and both shadows
  OpenWindow(5, 10, 6, 20, 15, 31, 3, 4);
  EXPECT_EQ(WindowStack.Current.Modes, ModeShadowRight);
  EXPECT_EQ(WindowStack.Current.SaveLeft, 10);
}

TEST_F(StackTest, UnframedWindowStartsAtItsOwnTopLeftCell) {
  // Style 0 and the styles 15 and 255 all give no frame, so there is no border for the cursor to
  // step inside.
  for (std::uint8_t style : {0, 15, 255}) {
    OpenWindow(6, 12, 5, 20, 0x2F, 31, style, 4);
    EXPECT_EQ(CursorRow(), 6);
    EXPECT_EQ(CursorCol(), 12);
    EXPECT_EQ(WindowStack.Current.SavedCursorRow, 6);
    EXPECT_EQ(WindowStack.Current.SavedCursorCol, 12);
    CloseWindow();
  }
}

TEST_F(StackTest, WindowWithAShadowSavesAndGivesBackItsShadowCells) {
  for (std::uint8_t modes : {ModeShadowLeft, ModeShadowRight}) {
    PaintPattern();
    const ScreenImage before = TakeScreen();
    SetWindowModes(modes);
    OpenWindow(5, 10, 6, 20, 15, 31, 3, 4);
    // The shadow adds one row below and two columns at the side: 6 + 1 = 7 rows, 20 + 2 = 22
    // columns, and 7 * 22 * 2 = 308 bytes. Without them in the buffer, closing would leave the
    // shadow on the screen.
    EXPECT_EQ(WindowStack.Current.SaveRows, 7);
    EXPECT_EQ(WindowStack.Current.SaveCols, 22);
    EXPECT_EQ(WindowStack.Current.SaveSize, 7 * 22 * 2);
    CloseWindow();
    EXPECT_EQ(TakeScreen(), before);
  }
}

TEST_F(StackTest, PermanentWindowTakesNoHeapAndCannotBeClosed) {
  PaintPattern();
  const std::uint32_t heap = HeapLargestFree();
  SetWindowModes(ModePermanent);
  OpenWindow(5, 10, 6, 20, 15, 31, 3, 4);
  EXPECT_EQ(HeapLargestFree(), heap);
  EXPECT_EQ(WindowStack.Current.SaveBuffer, nullptr);
  // The window still takes a slot. With no buffer there is nothing to restore from, so the close
  // below is refused; TearDown skips its null buffer.
  EXPECT_EQ(WindowStack.OpenCount, 1);
  const ScreenImage screen = TakeScreen();
  const StackImage stack = TakeStack();
  TestHost.Events.clear();
  CloseWindow();
  EXPECT_EQ(TestHost.Events, ErrorBoxEvents());
  EXPECT_TRUE(SameStack(TakeStack(), stack));
  EXPECT_EQ(TakeScreen(), screen);
}

// The fixed mode keeps a window from being brought to the top, but it has a save buffer like an
// ordinary window and so can be closed.
TEST_F(StackTest, FixedWindowClosesNormally) {
  PaintPattern();
  const ScreenImage before = TakeScreen();
  SetWindowModes(ModeFixed);
  OpenWindow(5, 10, 6, 20, 15, 31, 3, 4);
  CloseWindow();
  EXPECT_EQ(TakeScreen(), before);
  EXPECT_EQ(WindowStack.OpenCount, 0);
}

TEST_F(StackTest, ExplodePauseFollowsTheMachineModel) {
  struct Case {
    std::uint8_t Model, Delay;
  };
  for (Case k : {Case{0xFC, 18}, Case{0xF8, 18}, Case{0xFE, 12}, Case{0xFF, 12}, Case{0xFD, 12},
                 Case{0xF9, 12}, Case{0x00, 12}}) {
    // InitWindows derives the pause from the model, so the model has to be set before the call.
    VideoInfo.MachineModel = k.Model;
    InitWindows(15, false);
    EXPECT_EQ(WindowStack.ExplodeDelay, k.Delay) << std::hex << int(k.Model);
  }
}

// Every edge of a window is moved onto the screen, keeping at least one row
// and one column; nothing is ever written outside the screen's cells.
TEST_F(StackTest, WindowsReachingOffTheScreenAreCutToIt) {
  struct Case {
    std::uint8_t Top, Left, Rows, Cols, Modes;
    int ExpTop, ExpLeft, ExpRows, ExpCols, SaveLeft, SaveRows, SaveCols;
  };
  // The first case would span rows 20 to 29 and columns 70 to 89; cut at 25 and 80 it keeps 6 rows
  // and 11 columns. In the second, edges 0 to 4 become 1 to 4. The shadow cases cut the saved area
  // too: a left shadow at column 2 has room for one of its two columns, giving 10 + 1 = 11.
  const Case cases[] = {
      {20, 70, 10, 20, 0, 20, 70, 6, 11, 70, 6, 11},
      {0, 0, 5, 5, 0, 1, 1, 4, 4, 1, 4, 4},
      {30, 90, 5, 5, 0, 25, 80, 1, 1, 80, 1, 1},
      {250, 250, 10, 10, 0, 25, 80, 1, 1, 80, 1, 1},  // 8-bit edges that would wrap
      {10, 10, 0, 0, 0, 10, 10, 1, 1, 10, 1, 1},
      {1, 1, 255, 255, 0, 1, 1, 25, 80, 1, 25, 80},
      {24, 1, 2, 80, ModeShadowRight, 24, 1, 2, 80, 1, 2, 80},
      {5, 1, 5, 10, ModeShadowLeft, 5, 1, 5, 10, 1, 6, 10},
      {5, 2, 5, 10, ModeShadowLeft, 5, 2, 5, 10, 1, 6, 11},
      {5, 70, 5, 10, ModeShadowRight, 5, 70, 5, 10, 70, 6, 11},
  };
  for (const Case& k : cases) {
    PaintPattern(k.Top);
    const ScreenImage before = TakeScreen();
    SetWindowModes(k.Modes);
    OpenWindow(k.Top, k.Left, k.Rows, k.Cols, 15, 31, 3, 4);
    const WindowRecord& w = WindowStack.Current;
    EXPECT_EQ(w.Top, k.ExpTop);
    EXPECT_EQ(w.Left, k.ExpLeft);
    EXPECT_EQ(w.Rows, k.ExpRows);
    EXPECT_EQ(w.Cols, k.ExpCols);
    EXPECT_EQ(w.Bottom, k.ExpTop + k.ExpRows - 1);
    EXPECT_EQ(w.Right, k.ExpLeft + k.ExpCols - 1);
    EXPECT_EQ(w.SaveLeft, k.SaveLeft);
    EXPECT_EQ(w.SaveRows, k.SaveRows);
    EXPECT_EQ(w.SaveCols, k.SaveCols);
    EXPECT_GE(CursorRow(), w.Top);
    EXPECT_LE(CursorRow(), w.Bottom);
    EXPECT_GE(CursorCol(), w.Left);
    EXPECT_LE(CursorCol(), w.Right);
    const ScreenImage open = TakeScreen();
    // The screen is 25 * 80 * 2 = 4000 bytes, and TakeScreen copies 512 more. Those must stay
    // unchanged while the window is open.
    EXPECT_TRUE(std::equal(open.begin() + 4000, open.end(), before.begin() + 4000));
    // Clearing makes a second write through the cut window. Closing restores the saved area and
    // nothing else, so a cell cleared outside it would show in the comparison below.
    ClearWindow();
    CloseWindow();
    EXPECT_EQ(TakeScreen(), before) << int(k.Top) << "," << int(k.Left);
  }
}

TEST_F(StackTest, ErrorBoxWithAnUnknownCodeShowsNothing) {
  PaintPattern();
  const ScreenImage screen = TakeScreen();
  TestHostQueueKeys("ab");
  for (std::uint8_t code : {0, 4, 255}) {
    WindowErrorBox(code);
    EXPECT_EQ(TakeScreen(), screen);
  }
  // An unknown code must return before the tone and before the key wait, so both queued keys are
  // still there.
  EXPECT_TRUE(TestHost.Events.empty());
  EXPECT_EQ(TestHost.Keys.size(), 2u);
}

TEST_F(StackTest, NotEnoughHeapAtOpenWindowChangesNothing) {
  OpenWindow(3, 3, 10, 40, 0x1E, 31, 3, 1);
  GotoRowCol(6, 9);
  PaintPattern();
  const ScreenImage screen = TakeScreen();
  const StackImage stack = TakeStack();
  // The window needs 8 * 80 * 2 = 1280 bytes. The budget counts the first window's buffer as well,
  // so bytes in use are added, leaving 1279 free.
  SetHeapBudget(HeapBytesInUse() + 8 * 80 * 2 - 1);
  TestHost.Events.clear();
  OpenWindow(1, 1, 8, 80, 15, 31, 3, 2);
  EXPECT_EQ(TestHost.Events, ErrorBoxEvents());
  EXPECT_TRUE(SameStack(TakeStack(), stack));
  EXPECT_EQ(TakeScreen(), screen);
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(CursorCol(), 9);
  EXPECT_EQ(ConsoleAttr(), 0x1E);
  // A permanent window needs no heap and opens all the same.
  SetWindowModes(ModePermanent);
  OpenWindow(1, 1, 8, 80, 15, 31, 3, 2);
  EXPECT_EQ(WindowStack.OpenCount, 2);
  // One byte more and the window opens.
  SetWindowModes(0);
  // The permanent window took no heap, so the bytes in use are as before and exactly 1280 are now
  // free.
  SetHeapBudget(HeapBytesInUse() + 8 * 80 * 2);
  OpenWindow(1, 1, 8, 80, 15, 31, 3, 3);
  EXPECT_EQ(WindowStack.OpenCount, 3);
}

TEST_F(StackTest, ErrorBoxForTooManyWindows) {
  PaintPattern();
  const ScreenImage before = TakeScreen();
  ErrorBoxRecord box;
  // Showing and removing are called separately here, so the cells can be examined while the box is
  // up.
  ASSERT_TRUE(ShowErrorBox(2, box));
  const std::string text = "Too many Windows! Press a key";
  ASSERT_EQ(text.size(), 29u);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // The box is the text with two blanks on each side, 29 + 4 = 33 columns, and three rows with
      // the text in the middle one. Centred on 80 columns it leaves 23 on the left and starts at
      // column 24.
      const bool inBox = r >= 12 && r <= 14 && c >= 24 && c <= 56;
      const int i = ((r - 1) * 80 + c - 1) * 2;
      if (!inBox) {
        ASSERT_EQ(CellAt(r, c), (Cell{before[i], before[i + 1]})) << r << "," << c;
        continue;
      }
      const bool inText = r == 13 && c >= 26 && c < 26 + 29;
      const std::uint8_t ch = inText ? static_cast<std::uint8_t>(text[c - 26]) : ' ';
      ASSERT_EQ(CellAt(r, c), (Cell{ch, 240})) << r << "," << c;
    }
  RemoveErrorBox(box);
  EXPECT_EQ(TakeScreen(), before);
}

TEST_F(StackTest, ErrorBoxesOfTheThreeCodes) {
  struct Case {
    std::uint8_t Code;
    std::string Text;
    int Left, Right;  // the box's columns on 80
  };
  // The widths are the text lengths plus 4: 34 gives 38 columns (22 to 59), 29 gives 33, and 28
  // gives 32 (25 to 56).
  const Case cases[] = {{1, "Not enough Heap space! Press a key", 22, 59},
                        {2, "Too many Windows! Press a key", 24, 56},
                        {3, "Fixed/Perm Mode! Press a key", 25, 56}};
  for (const Case& k : cases) {
    PaintPattern(k.Code);
    ErrorBoxRecord box;
    ASSERT_TRUE(ShowErrorBox(k.Code, box));
    // The pattern contains no spaces, so a blank cell just outside either edge would mean that the
    // box is too wide or misplaced.
    EXPECT_NE(CellAt(12, k.Left - 1), (Cell{' ', 240}));
    EXPECT_EQ(CellAt(14, k.Left), (Cell{' ', 240}));
    EXPECT_EQ(CellAt(14, k.Right), (Cell{' ', 240}));
    EXPECT_NE(CellAt(14, k.Right + 1), (Cell{' ', 240}));
    EXPECT_EQ(TextAt(13, k.Left + 2, static_cast<int>(k.Text.size())), k.Text);
    EXPECT_EQ(TextAt(13, k.Right - 1, 2), "  ");
    RemoveErrorBox(box);
  }
}

// The box waits for a key that gives a character: an extended key's leading 0
// is passed over and its scan code ends the wait; what follows stays queued.
TEST_F(StackTest, ErrorBoxWaitsForOneKey) {
  PaintPattern();
  const ScreenImage before = TakeScreen();
  GotoRowCol(4, 5);
  // The explicit length 2 is needed because the leading zero byte would otherwise end the string,
  // and neither it nor the 'H' would be queued.
  TestHostQueueKeys(std::string("\0H", 2) + "z");
  WindowErrorBox(1);
  EXPECT_EQ(TestHost.Keys, std::deque<std::uint8_t>{'z'});
  EXPECT_EQ(TestHost.Events, ErrorBoxEvents());
  EXPECT_EQ(TakeScreen(), before);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorCol(), 5);
}

TEST_F(StackTest, ErrorBoxOnANarrowScreenStaysOnIt) {
  // This repeats the fixture's start-up for another machine. DetectVideo has to come before
  // InitWindows and the cell helpers, which depend on the screen size it finds.
  PowerOnAs(MachineProfile::CgaMode1);
  StartTestHost();
  ConsoleStart();
  DetectVideo();
  InitWindows(7, true);
  ASSERT_EQ(VideoInfo.ScreenCols, 40);
  PaintPattern();
  const ScreenImage before = TakeScreen();
  ErrorBoxRecord box;
  ASSERT_TRUE(ShowErrorBox(1, box));  // 38 columns: 2 to 39
  EXPECT_EQ(CellAt(12, 2), (Cell{' ', 240}));
  EXPECT_EQ(CellAt(12, 39), (Cell{' ', 240}));
  EXPECT_EQ(TextAt(13, 4, 34), "Not enough Heap space! Press a key");
  RemoveErrorBox(box);
  EXPECT_EQ(TakeScreen(), before);
}

}  // namespace

namespace {

// Console output goes into the current window's text window: the interior of
// a framed window, the whole of an unframed one, and the whole of a framed
// one too small for an interior.
TEST_F(StackTest, ConsoleOutputLandsInTheCurrentWindow) {
  struct Case {
    std::uint8_t Top, Left, Rows, Cols, Style;
    int FirstRow, FirstCol, Width;  // the text window's first row, column and width
  };
  // The framed 8 by 80 window has its interior at 2,2 with width 80 - 2 = 78. Two rows or two
  // columns are used up by the frame, so the last two cases fall back to the whole window, and
  // style 77 has no frame at all.
  for (Case k : {Case{1, 1, 8, 80, 3, 2, 2, 78}, Case{6, 12, 5, 20, 0, 6, 12, 20},
                 Case{6, 12, 5, 20, 77, 6, 12, 20}, Case{5, 5, 2, 10, 3, 5, 5, 10},
                 Case{5, 5, 6, 2, 2, 5, 5, 2}}) {
    PaintPattern(k.Cols);
    const ScreenImage before = TakeScreen();
    OpenWindow(k.Top, k.Left, k.Rows, k.Cols, 0x2E, 31, k.Style, 4);
    // The text is two characters longer than the first row, so "bc" has to wrap to the text
    // window's first column on the next row. This checks its left and right edges together.
    const std::string text = std::string(static_cast<std::size_t>(k.Width), 'a') + "bc";
    ConsoleWrite(text);
    EXPECT_EQ(TextAt(k.FirstRow, k.FirstCol, k.Width),
              text.substr(0, static_cast<std::size_t>(k.Width)));
    EXPECT_EQ(TextAt(k.FirstRow + 1, k.FirstCol, 2), "bc") << int(k.Style) << " " << int(k.Rows);
    EXPECT_EQ(CellAt(k.FirstRow, k.FirstCol).Attr, 0x2E);
    CloseWindow();
    EXPECT_EQ(TakeScreen(), before);
  }
}

TEST_F(StackTest, AnotherActivePageKeepsTheConsoleTextWindow) {
  // The page is changed after InitWindows and before OpenWindow. The window still sets the
  // attribute and cursor, but the console's text window is left alone.
  PokeByte(BiosDataSegment, BiosActivePage, 1);
  OpenWindow(5, 10, 6, 20, 0x2E, 31, 3, 4);
  EXPECT_EQ(ConsoleAttr(), 0x2E);
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(CursorCol(), 11);
  // The text window is still the whole screen: the text runs on past the
  // window's right edge instead of wrapping inside it.
  const std::string text(30, 'p');
  ConsoleWrite(text);
  // The window ends at column 29, while the 30 characters from column 11 reach column 40 on the
  // same row.
  EXPECT_EQ(TextAt(6, 11, 30), text);
  CloseWindow();
  PokeByte(BiosDataSegment, BiosActivePage, 0);
}

}  // namespace

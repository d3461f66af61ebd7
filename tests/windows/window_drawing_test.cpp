// Frames, shadows, the exploding boxes, titles and clearing, read back from
// the emulated text memory.
#include "windows/window_drawing.h"

#include <string>

#include "console/console.h"
#include "windows/window_fixture.h"

namespace {

using DrawingTest = WindowsTest;

// Bounds are 1-based screen rows and columns, and both ends belong to the region, so {2, 7, 1, 1}
// is the six cells of column 1 from row 2 to row 7.
struct Region {
  int Top, Bottom, Left, Right;
  std::uint8_t Char, Attr;
};

// Checks every cell of the rectangle against the one region that holds it.
void ExpectRegions(int top, int left, int rows, int cols, const std::vector<Region>& regions) {
  for (int r = top; r < top + rows; ++r)
    for (int c = left; c < left + cols; ++c) {
      // The count makes the list a tiling of the rectangle. Without it a cell that no region holds
      // would pass unchecked, and a cell held twice would hide a mistake in the list itself.
      int hits = 0;
      for (const Region& g : regions)
        if (r >= g.Top && r <= g.Bottom && c >= g.Left && c <= g.Right) {
          ++hits;
          EXPECT_EQ(CellAt(r, c), (Cell{g.Char, g.Attr})) << "row " << r << " col " << c;
        }
      // ASSERT returns from this function only, so the calling test still runs the checks that
      // follow the call.
      ASSERT_EQ(hits, 1) << "row " << r << " col " << c;
    }
}

TEST_F(DrawingTest, DoubleFrameOf8By80CellByCell) {
  DrawFrame(1, 1, 8, 80, 15, 31, 3);
  ExpectRegions(1, 1, 8, 80,
                {{1, 1, 1, 1, 0xC9, 31},
                 {1, 1, 80, 80, 0xBB, 31},
                 {8, 8, 1, 1, 0xC8, 31},
                 {8, 8, 80, 80, 0xBC, 31},
                 {1, 1, 2, 79, 0xCD, 31},
                 {8, 8, 2, 79, 0xCD, 31},
                 {2, 7, 1, 1, 0xBA, 31},
                 {2, 7, 80, 80, 0xBA, 31},
                 {2, 7, 2, 79, ' ', 15}});
  // Row 9 lies just below the frame and still has the blanks that InitWindows(15, true) left there
  // in SetUp, so a frame one row too tall fails here.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(CellAt(9, c), (Cell{' ', 15}));
}

TEST_F(DrawingTest, StyleZeroAndStylesBeyondTheTableFillTheWholeRectangle) {
  for (std::uint8_t style : {0, 15, 200, 255}) {
    // SetUp and each earlier pass leave exactly the blanks expected below. Without a fresh pattern
    // a DrawFrame that drew nothing would pass.
    PaintPattern(style);
    DrawFrame(1, 1, 8, 80, 15, 31, style);
    // These styles have no border: the edge cells get the blank and the interior's attribute 15 as
    // well, and the border attribute 31 appears nowhere.
    ExpectRegions(1, 1, 8, 80, {{1, 8, 1, 80, ' ', 15}});
  }
}

TEST_F(DrawingTest, FramesOfOneRowOrColumnDrawNothing) {
  struct Case {
    std::uint8_t Rows, Cols, Style;
  };
  // A frame needs at least two rows and two columns, and this rule comes before the style. Styles
  // without a border fill a larger rectangle, yet 1 by 80 with style 0 and 1 by 10 with style 99
  // must leave the screen alone.
  for (Case k : {Case{1, 10, 3}, Case{10, 1, 3}, Case{1, 1, 0}, Case{1, 80, 0}, Case{25, 1, 0},
                 Case{0, 10, 2}, Case{10, 0, 14}, Case{1, 10, 99}}) {
    PaintPattern();
    const ScreenImage before = TakeScreen();
    DrawFrame(5, 5, k.Rows, k.Cols, 15, 31, k.Style);
    EXPECT_EQ(TakeScreen(), before)
        << int(k.Rows) << "x" << int(k.Cols) << " style " << int(k.Style);
  }
}

TEST_F(DrawingTest, FramePositionsOfTheStyles) {
  struct Case {
    std::uint8_t Style;
    // The top and bottom row of a 2 by 5 frame. With only two rows there are no sides and no
    // interior, so these ten cells are the whole picture.
    std::vector<std::uint8_t> Rows[2];
  };
  const Case cases[] = {
      {2, {{0xDA, 0xC4, 0xC4, 0xC4, 0xBF}, {0xC0, 0xC4, 0xC4, 0xC4, 0xD9}}},
      {9, {{0xDC, 0xDC, 0xDC, 0xDC, 0xDC}, {0xDF, 0xDF, 0xDF, 0xDF, 0xDF}}},
      {8, {{0xDE, 0xDF, 0xDF, 0xDF, 0xDD}, {0xDE, 0xDC, 0xDC, 0xDC, 0xDD}}},
  };
  for (const Case& k : cases) {
    DrawFrame(3, 7, 2, 5, 15, 0x4E, k.Style);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c)
        EXPECT_EQ(CellAt(3 + r, 7 + c), (Cell{k.Rows[r][c], 0x4E})) << "style " << int(k.Style);
  }
  // The sides of a taller frame take positions 3 (left) and 4 (right).
  DrawFrame(3, 7, 3, 3, 15, 0x4E, 9);
  // Style 9 has different characters on its two sides, so a left and right that were swapped would
  // show here.
  EXPECT_EQ(CellAt(4, 7).Char, 0xDD);
  EXPECT_EQ(CellAt(4, 9).Char, 0xDE);
  EXPECT_EQ(CellAt(4, 8), (Cell{' ', 15}));
}

TEST_F(DrawingTest, FrameReachingPastTheScreenDrawsOnlyItsCellsOnTheScreen) {
  PaintPattern();
  const ScreenImage before = TakeScreen();
  DrawFrame(20, 70, 10, 20, 15, 31, 3);  // rows 20 to 29, columns 70 to 89
  EXPECT_EQ(CellAt(20, 70), (Cell{0xC9, 31}));
  // The frame keeps its full size and is only cut off at the screen's edge. Its right side belongs
  // at column 89 and its bottom line at row 29, so column 80 shows the top line instead of a
  // corner, and row 25 shows a side and interior instead of a bottom line. OpenWindow differs: it
  // shrinks the window to the screen first, and the frame then closes.
  EXPECT_EQ(CellAt(20, 80), (Cell{0xCD, 31}));
  EXPECT_EQ(CellAt(25, 70), (Cell{0xBA, 31}));
  EXPECT_EQ(CellAt(25, 80), (Cell{' ', 15}));
  // Nothing wraps into the next rows' first columns, nor past the last cell.
  const ScreenImage after = TakeScreen();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      if (r >= 20 && c >= 70) continue;
      // A cell is two bytes, character then attribute. Row 21, column 1 gives (20 * 80 + 0) * 2 =
      // 3200, which is also where column 81 of row 20 would land if the top line wrapped.
      const int i = ((r - 1) * 80 + c - 1) * 2;
      ASSERT_EQ(after[i], before[i]) << r << "," << c;
      ASSERT_EQ(after[i + 1], before[i + 1]) << r << "," << c;
    }
  // The page is 25 * 80 * 2 = 4000 bytes; what follows is the extra memory TakeScreen copies,
  // where row 26 of the frame would land.
  EXPECT_TRUE(std::equal(after.begin() + 4000, after.end(), before.begin() + 4000));
}

TEST_F(DrawingTest, ExplodeBoxesOfAn8By80Window) {
  WindowRecord w{};
  w.Top = 1, w.Left = 1, w.Rows = 8, w.Cols = 80, w.Bottom = 8, w.Right = 80;
  ExplodeStepsRecord steps;
  ExplodeSteps(w, steps);
  // Each box is {Top, Left, Bottom, Right}. A step moves the sides out by four columns and the top
  // and bottom by one row, and each edge stops at the window's own. The right edge runs 44, 48 and
  // so on to 80; the left runs 36, 32 and so on to 4, then takes 1, because 0 would be outside.
  const CellRect expected[] = {{3, 36, 5, 44}, {2, 32, 6, 48}, {1, 28, 7, 52}, {1, 24, 8, 56},
                               {1, 20, 8, 60}, {1, 16, 8, 64}, {1, 12, 8, 68}, {1, 8, 8, 72},
                               {1, 4, 8, 76},  {1, 1, 8, 80}};
  // This is fatal because the loop reads ten boxes whatever the count says.
  ASSERT_EQ(steps.Count, 10);
  for (int i = 0; i < 10; ++i) {
    const CellRect& b = steps.Boxes[i];
    const CellRect& e = expected[i];
    EXPECT_TRUE(b.Top == e.Top && b.Left == e.Left && b.Bottom == e.Bottom && b.Right == e.Right)
        << "box " << i + 1 << ": rows " << b.Top << "-" << b.Bottom << " cols " << b.Left << "-"
        << b.Right;
  }
}

// Every box of any window lies inside the window, and the last is the window.
TEST_F(DrawingTest, ExplodeBoxesKeepInsideTheWindowWhateverItsShape) {
  // Widths go 1, 4, 7 up to 79, so the full width of 80 is left to the test above.
  for (int rows = 1; rows <= 25; ++rows)
    for (int cols = 1; cols <= 80; cols += 3) {
      WindowRecord w{};
      w.Top = 1, w.Left = 1, w.Rows = std::uint8_t(rows), w.Cols = std::uint8_t(cols);
      w.Bottom = std::uint8_t(rows), w.Right = std::uint8_t(cols);
      ExplodeStepsRecord steps;
      ExplodeSteps(w, steps);
      // The last box is read at Count - 1 below, so a count of zero has to stop the test here.
      ASSERT_GE(steps.Count, 1);
      for (int i = 0; i < steps.Count; ++i) {
        const CellRect& b = steps.Boxes[i];
        ASSERT_TRUE(b.Top >= 1 && b.Left >= 1 && b.Bottom <= rows && b.Right <= cols &&
                    b.Top <= b.Bottom && b.Left <= b.Right)
            << rows << "x" << cols << " box " << i;
      }
      const CellRect& last = steps.Boxes[steps.Count - 1];
      EXPECT_TRUE(last.Top == 1 && last.Left == 1 && last.Bottom == rows && last.Right == cols);
    }
  // With Rows and Cols both zero there is no cell to show, and the result is no box at all rather
  // than one of a single cell.
  WindowRecord empty{};
  empty.Top = 5, empty.Left = 5;
  ExplodeStepsRecord steps;
  ExplodeSteps(empty, steps);
  EXPECT_EQ(steps.Count, 0);
}

TEST_F(DrawingTest, ExplodeEndsWithTheSameScreenAsTheFrame) {
  PaintPattern();
  SetWindowModes(ModeExplode);
  OpenWindow(3, 10, 9, 50, 0x1E, 0x1F, 4, 7);
  const ScreenImage exploded = TakeScreen();
  // The close has to bring the pattern back, because the plain window opens over the same cells
  // and the two whole screens are compared.
  CloseWindow();
  SetWindowModes(0);
  OpenWindow(3, 10, 9, 50, 0x1E, 0x1F, 4, 7);
  EXPECT_EQ(TakeScreen(), exploded);
}

TEST_F(DrawingTest, ExplodingWindowOfOneRowTouchesNoRowAboveIt) {
  PaintPattern();
  const ScreenImage before = TakeScreen();
  SetWindowModes(ModeExplode);
  OpenWindow(10, 10, 1, 30, 0x1E, 0x1F, 3, 7);
  EXPECT_EQ(TakeScreen(), before);  // a frame of one row is not drawn
  CloseWindow();
  EXPECT_EQ(TakeScreen(), before);
}

// Only the bounds of the Kept regions are used, so their character and attribute are left at 0;
// the expected cells are read from the screen before the window opens.
struct ShadowCase {
  std::uint8_t Modes;
  std::vector<Region> Blank;  // attribute 0
  std::vector<Region> Kept;   // as the screen showed
};

TEST_F(DrawingTest, ShadowsAndTheCellsTheyLeave) {
  // The window: rows 5 to 10, columns 10 to 29.
  const ShadowCase cases[] = {
      {ModeShadowRight,
       {{6, 10, 30, 31, ' ', 0}, {11, 11, 12, 31, ' ', 0}},
       {{5, 5, 30, 31, 0, 0}, {11, 11, 10, 11, 0, 0}}},
      {ModeShadowLeft,
       {{6, 10, 8, 9, ' ', 0}, {11, 11, 8, 27, ' ', 0}},
       {{5, 5, 8, 9, 0, 0}, {11, 11, 28, 29, 0, 0}}},
  };
  for (const ShadowCase& k : cases) {
    PaintPattern();
    const ScreenImage before = TakeScreen();
    // The cells are collected region by region, row by row. The loop after the open walks the same
    // order, so a single running index pairs each cell with its earlier value.
    std::vector<Cell> kept;
    for (const Region& g : k.Kept)
      for (int r = g.Top; r <= g.Bottom; ++r)
        for (int c = g.Left; c <= g.Right; ++c) kept.push_back(CellAt(r, c));
    SetWindowModes(k.Modes);
    const std::uint32_t freeBefore = HeapLargestFree();
    OpenWindow(5, 10, 6, 20, 15, 31, 3, 4);
    // The shadow adds one row below and two columns at one side: 6 + 1 rows by 20 + 2 columns, two
    // bytes a cell, 308 bytes. A left shadow also moves the saved area's start from column 10 to
    // 8. The corner cells the shadow skips are saved too.
    EXPECT_EQ(WindowStack.Current.SaveSize, 7 * 22 * 2);
    EXPECT_EQ(WindowStack.Current.SaveLeft, k.Modes == ModeShadowLeft ? 8 : 10);
    for (const Region& g : k.Blank)
      for (int r = g.Top; r <= g.Bottom; ++r)
        for (int c = g.Left; c <= g.Right; ++c)
          EXPECT_EQ(CellAt(r, c), (Cell{' ', 0})) << r << "," << c;
    std::size_t i = 0;
    for (const Region& g : k.Kept)
      for (int r = g.Top; r <= g.Bottom; ++r)
        for (int c = g.Left; c <= g.Right; ++c) EXPECT_EQ(CellAt(r, c), kept[i++]) << r << "," << c;
    CloseWindow();
    EXPECT_EQ(TakeScreen(), before);
    EXPECT_EQ(HeapLargestFree(), freeBefore);
  }
}

TEST_F(DrawingTest, ShadowsAtTheScreenEdgesAreCut) {
  struct Case {
    std::uint8_t Modes, Top, Left, Rows, Cols;
  };
  // In order: no column free at the left, one free at the left, none at the right (61 + 20 - 1 =
  // 80), one at the right, no row below (20 + 6 - 1 = 25), and a window that fills the screen and
  // has room for no shadow.
  for (Case k : {Case{ModeShadowLeft, 3, 1, 5, 20}, Case{ModeShadowLeft, 3, 2, 5, 20},
                 Case{ModeShadowRight, 3, 61, 5, 20}, Case{ModeShadowRight, 3, 60, 5, 20},
                 Case{ModeShadowRight, 20, 10, 6, 20}, Case{ModeShadowLeft, 1, 1, 25, 80}}) {
    PaintPattern(k.Left);
    const ScreenImage before = TakeScreen();
    SetWindowModes(k.Modes);
    OpenWindow(k.Top, k.Left, k.Rows, k.Cols, 15, 31, 3, 4);
    const WindowRecord& w = WindowStack.Current;
    EXPECT_GE(w.SaveLeft, 1);
    EXPECT_LE(w.SaveLeft + w.SaveCols - 1, 80);
    EXPECT_LE(w.Top + w.SaveRows - 1, 25);
    // The left shadow's row below a window at column 1 still runs from column 1.
    if (k.Modes == ModeShadowLeft && k.Left == 1 && k.Rows < 25) {
      EXPECT_EQ(CellAt(k.Top + k.Rows, 1), (Cell{' ', 0}));
    }
    const ScreenImage open = TakeScreen();
    EXPECT_TRUE(std::equal(open.begin() + 4000, open.end(), before.begin() + 4000));
    CloseWindow();
    EXPECT_EQ(TakeScreen(), before) << int(k.Left);
  }
}

TEST_F(DrawingTest, TitlesOnBothBorders) {
  struct Case {
    std::uint8_t Left, Cols, Style, Border, Placement;
    std::string Text;
    // The first cell the text should take. Left placement starts two columns in from the window's
    // edge, and right placement ends two columns before it: 80 - 2 - 3 + 1 = 76 for "abc".
    // Centring adds half the spare width, rounded down: eleven characters on 80 start at 1 + 69 /
    // 2 = 35.
    int Row, Col;
  };
  // The window's rows are 4 to 9.
  const Case cases[] = {
      {1, 80, 3, TitleBottomBorder, TitleRight, "abc", 9, 76},
      {1, 80, 3, 9, TitleRight, "abc", 4, 76},  // any border but 5 is the top
      {1, 80, 3, TitleTopBorder, TitleLeft, "Title", 4, 3},
      {11, 30, 3, TitleTopBorder, TitleLeft, "Title", 4, 13},
      {11, 30, 3, TitleBottomBorder, TitleRight, "Title", 9, 34},
      {1, 80, 3, TitleTopBorder, TitleCentred, "0123456789", 4, 36},
      {1, 80, 3, TitleBottomBorder, TitleCentred, "01234567890", 9, 35},
      {1, 80, 3, TitleTopBorder, 0, "0123456789", 4, 36},  // any placement but 8 and 9 centres
      {11, 30, 0, TitleTopBorder, TitleCentred, "mid", 4, 24},
      {11, 30, 0, TitleBottomBorder, TitleLeft, "low", 9, 13},
  };
  for (const Case& k : cases) {
    PaintPattern();
    OpenWindow(4, k.Left, 6, k.Cols, 15, 0x1B, k.Style, 4);
    const ScreenImage before = TakeScreen();
    WindowTitle(k.Border, k.Placement, k.Text);
    const int n = static_cast<int>(k.Text.size());
    EXPECT_EQ(TextAt(k.Row, k.Col, n), k.Text) << k.Text;
    // The title takes the border's attributes and leaves every other cell.
    const ScreenImage after = TakeScreen();
    for (std::size_t i = 0; i < after.size(); ++i) {
      const int cell = static_cast<int>(i / 2);
      const bool inTitle =
          cell >= (k.Row - 1) * 80 + k.Col - 1 && cell < (k.Row - 1) * 80 + k.Col - 1 + n;
      // Only the character byte of a title cell may change. Its attribute byte, at the odd index,
      // falls through to the comparison, which is how the test sees that the border's attribute
      // stays.
      if (inTitle && i % 2 == 0) continue;
      ASSERT_EQ(after[i], before[i]) << k.Text << " byte " << i;
    }
    CloseWindow();
  }
}

TEST_F(DrawingTest, TitleLongerThanTheScreenStopsAtItsLastCell) {
  PaintPattern();
  OpenWindow(20, 1, 6, 80, 15, 31, 3, 4);
  const ScreenImage before = TakeScreen();
  WindowTitle(TitleBottomBorder, TitleLeft, std::string(200, 'T'));
  EXPECT_EQ(TextAt(25, 3, 78), std::string(78, 'T'));
  const ScreenImage after = TakeScreen();
  EXPECT_TRUE(std::equal(after.begin() + 4000, after.end(), before.begin() + 4000));
  // A centred title longer than the screen starts before the first cell.
  CloseWindow();
  OpenWindow(1, 1, 6, 80, 15, 31, 3, 4);
  // The 101 characters are centred from column -10, since (80 - 101) / 2 rounds down to -11. The
  // eleven before the first cell are dropped; of the other 90, 80 fill row 1 and ten run on into
  // row 2, ending with the "!".
  WindowTitle(TitleTopBorder, TitleCentred, std::string(100, 'C') + "!");
  EXPECT_EQ(TextAt(1, 1, 80), std::string(80, 'C'));
  EXPECT_EQ(TextAt(2, 1, 10), std::string(9, 'C') + "!");
}

TEST_F(DrawingTest, ClearWindowBlanksTheInteriorOnly) {
  PaintPattern();
  OpenWindow(4, 11, 6, 30, 0x1E, 0x1B, 3, 4);
  WindowTitle(TitleTopBorder, TitleCentred, "Top");
  // Opening the window already left blanks of 0x1E inside, so the interior is dirtied, and the
  // cursor moved off its first cell, to make the clearing and the homing visible.
  FillRect(5, 12, 4, 28, 0x70, 'x');
  GotoRowCol(7, 20);
  ClearWindow();
  for (int r = 5; r <= 8; ++r)
    for (int c = 12; c <= 39; ++c) ASSERT_EQ(CellAt(r, c), (Cell{' ', 0x1E}));
  EXPECT_EQ(TextAt(4, 24, 3), "Top");
  EXPECT_EQ(CellAt(4, 11), (Cell{0xC9, 0x1B}));
  EXPECT_EQ(CellAt(9, 40), (Cell{0xBC, 0x1B}));
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorCol(), 12);
}

TEST_F(DrawingTest, ClearWindowOfAWindowWithoutFrame) {
  for (std::uint8_t style : {0, 15}) {
    PaintPattern();
    OpenWindow(4, 11, 6, 30, 0x1E, 0x1B, style, 4);
    // Without a border the interior is the whole window, so the fill and the check below cover the
    // edge cells too.
    FillRect(4, 11, 6, 30, 0x70, 'x');
    ClearWindow();
    for (int r = 4; r <= 9; ++r)
      for (int c = 11; c <= 40; ++c) ASSERT_EQ(CellAt(r, c), (Cell{' ', 0x1E}));
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(CursorCol(), 11);
    CloseWindow();
  }
}

TEST_F(DrawingTest, ClearWindowOfAFrameTooSmallForAnInterior) {
  PaintPattern();
  OpenWindow(4, 11, 2, 30, 0x1E, 0x1B, 3, 4);
  const ScreenImage before = TakeScreen();
  // Two rows are both border, so there is nothing to clear. The cursor goes to the window's own
  // top left cell, as there is no interior cell for it.
  ClearWindow();
  EXPECT_EQ(TakeScreen(), before);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorCol(), 11);
}

}  // namespace

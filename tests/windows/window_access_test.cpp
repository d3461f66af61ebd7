// Bringing a covered window to the top: the pieces of the exchange, the
// examples of three overlapping windows and of a wholly covered one, the
// windows that stay where they are, and the heap running short.
#include "windows/window_access.h"

#include <string>

#include "console/console_testing.h"
#include "pc/heap_testing.h"
#include "windows/window_drawing.h"
#include "windows/window_fixture.h"

namespace {

using AccessTest = WindowsTest;

using Cells = std::vector<std::uint8_t>;

Cells ReadArea(int top, int left, int rows, int cols) {
  Cells cells;
  for (int r = top; r < top + rows; ++r)
    for (int c = left; c < left + cols; ++c) {
      const Cell cell = CellAt(r, c);
      cells.push_back(cell.Char);
      cells.push_back(cell.Attr);
    }
  return cells;
}

Cells BufferOf(const WindowRecord& w) {
  return Cells(w.SaveBuffer, w.SaveBuffer + w.SaveSize);
}

// Cells of a picture of the whole screen taken over one area.
Cells AreaOf(const ScreenImage& screen, int top, int left, int rows, int cols) {
  Cells cells;
  for (int r = top; r < top + rows; ++r)
    for (int c = left; c < left + cols; ++c) {
      const int i = ((r - 1) * 80 + c - 1) * 2;
      cells.push_back(screen[i]);
      cells.push_back(screen[i + 1]);
    }
  return cells;
}

// Opens a framed window and fills its interior with its own letter, so that
// every window's picture differs from every other's and from the pattern.
void OpenLettered(std::uint8_t top, std::uint8_t left, std::uint8_t rows, std::uint8_t cols,
                  char letter) {
  OpenWindow(top, left, rows, cols, 0x1E, 0x1B, 3, static_cast<std::uint8_t>(letter));
  FillRect(static_cast<std::uint8_t>(top + 1), static_cast<std::uint8_t>(left + 1),
           static_cast<std::uint8_t>(rows - 2), static_cast<std::uint8_t>(cols - 2), 0x1E, letter);
}

std::string StackNames() {
  std::string names;
  for (int slot = 1; slot <= WindowStack.OpenCount; ++slot)
    names += static_cast<char>(WindowStack.Slots[slot].Name);
  return names;
}

TEST_F(AccessTest, SpanOverlapTable) {
  struct Case {
    std::uint8_t S1, L1, S2, L2;
    SpanRecord Expected;
  };
  const Case cases[] = {
      {1, 10, 5, 11, {5, 1, 6}},        {5, 11, 1, 10, {1, 5, 6}}, {1, 5, 6, 5, {0, 0, 0}},
      {6, 5, 1, 5, {0, 0, 0}},          {1, 5, 5, 1, {5, 1, 1}},   {10, 3, 1, 40, {1, 10, 3}},
      {1, 255, 200, 100, {200, 1, 56}}, {3, 0, 1, 10, {0, 0, 0}},  {7, 4, 7, 4, {1, 1, 4}},
  };
  for (const Case& k : cases) {
    const SpanRecord got = SpanOverlap(k.S1, k.L1, k.S2, k.L2);
    EXPECT_EQ(got.Length, k.Expected.Length)
        << int(k.S1) << "," << int(k.L1) << " " << int(k.S2) << "," << int(k.L2);
    if (k.Expected.Length) {
      EXPECT_EQ(got.PosIn1, k.Expected.PosIn1);
      EXPECT_EQ(got.PosIn2, k.Expected.PosIn2);
    }
  }
}

TEST_F(AccessTest, FindRunTable) {
  struct Case {
    std::vector<std::uint8_t> Bytes;
    std::uint16_t Count;
    std::uint8_t Value;
    std::uint16_t Skip, Run;
  };
  const Case cases[] = {
      {{1, 1, 2, 2, 2, 1}, 6, 2, 2, 3},
      {{1, 1, 2, 2, 2, 1}, 6, 9, 6, 0},
      {{1, 1, 2, 2, 2, 1}, 2, 2, 2, 0},
      {{1, 1, 2, 2, 2, 1}, 4, 2, 2, 2},
      {{2, 2}, 2, 2, 0, 2},
      {{}, 0, 1, 0, 0},
      {{3, 1, 3}, 3, 3, 0, 1},
  };
  for (const Case& k : cases) {
    const RunRecord got = FindRun(k.Bytes.data(), k.Count, k.Value);
    EXPECT_EQ(got.Skip, k.Skip);
    EXPECT_EQ(got.Run, k.Run);
  }
}

TEST_F(AccessTest, SwapCellsExchangesWholeCells) {
  std::uint8_t a[] = {1, 2, 3, 4, 5, 6};
  std::uint8_t b[] = {9, 8, 7, 6, 5, 4};
  SwapCells(a, b, 0);
  EXPECT_EQ(a[0], 1);
  SwapCells(a, b, 2);
  EXPECT_EQ(Cells(a, a + 6), (Cells{9, 8, 7, 6, 5, 6}));
  EXPECT_EQ(Cells(b, b + 6), (Cells{1, 2, 3, 4, 5, 4}));
}

TEST_F(AccessTest, WindowsThatDoNotOverlapSwapWithoutChangingACell) {
  OpenWindow(1, 1, 8, 80, 15, 31, 3, 2);
  GotoRowCol(4, 10);
  OpenWindow(9, 1, 17, 80, 10, 31, 3, 3);
  ConsoleWrite("first line");
  const std::uint8_t entriesRow = CursorRow(), entriesCol = CursorCol();
  const ScreenImage screen = TakeScreen();
  const Cells bannerBuffer = BufferOf(WindowStack.Slots[1]);

  AccessWindow(2);
  EXPECT_EQ(TakeScreen(), screen);
  EXPECT_EQ(StackNames(), std::string("\3\2"));
  EXPECT_TRUE(SameRecord(WindowStack.Current, WindowStack.Slots[2]));
  EXPECT_EQ(BufferOf(WindowStack.Current), bannerBuffer);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorCol(), 10);
  EXPECT_EQ(ConsoleAttr(), 15);
  ConsoleWrite("hi");  // lands in the banner window, at its cursor
  EXPECT_EQ(TextAt(4, 10, 2), "hi");
  EXPECT_EQ(CellAt(4, 10).Attr, 15);

  AccessWindow(3);
  EXPECT_EQ(StackNames(), std::string("\2\3"));
  EXPECT_EQ(CursorRow(), entriesRow);
  EXPECT_EQ(CursorCol(), entriesCol);
  EXPECT_EQ(ConsoleAttr(), 10);
  EXPECT_TRUE(TestHost.Events.empty());
  EXPECT_EQ(HeapBlocksOut(), 2u);
}

TEST_F(AccessTest, TopWindowOrUnknownNameChangesNothingNotEvenTheCursor) {
  OpenWindow(1, 1, 8, 80, 15, 31, 3, 2);
  OpenWindow(9, 1, 17, 80, 10, 31, 3, 3);
  GotoRowCol(20, 33);
  const ScreenImage screen = TakeScreen();
  const StackImage stack = TakeStack();
  const Cells buffer = BufferOf(WindowStack.Current);
  for (std::uint8_t name : {3, 0, 7, 255}) {
    AccessWindow(name);
    EXPECT_TRUE(SameStack(TakeStack(), stack)) << int(name);
    EXPECT_EQ(TakeScreen(), screen);
    EXPECT_EQ(CursorRow(), 20);
    EXPECT_EQ(CursorCol(), 33);
  }
  EXPECT_EQ(BufferOf(WindowStack.Current), buffer);
  EXPECT_TRUE(TestHost.Events.empty());
}

TEST_F(AccessTest, ThreeOverlappingWindowsPQR) {
  PaintPattern();
  const ScreenImage original = TakeScreen();
  OpenLettered(1, 1, 10, 40, 'P');  // rows 1-10, columns 1-40
  const Cells pictureP = ReadArea(1, 1, 10, 40);
  OpenLettered(5, 20, 11, 41, 'Q');  // rows 5-15, columns 20-60
  OpenLettered(8, 30, 13, 41, 'R');  // rows 8-20, columns 30-70
  const ScreenImage before = TakeScreen();
  const Cells bufferR = BufferOf(WindowStack.Slots[3]);

  // The owner map: Q's slot over rows 5 to 10, columns 20 to 40 of P, even
  // where R covers them too; P's own slot everywhere else.
  std::vector<std::uint8_t> map(10 * 40, 1);
  AccessWork.Target = 1;
  AccessWork.OwnerMap = map.data();
  MarkOverlap(3);
  MarkOverlap(2);
  AccessWork.OwnerMap = nullptr;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 40; ++c)
      ASSERT_EQ(map[(r - 1) * 40 + (c - 1)], (r >= 5 && c >= 20) ? 2 : 1) << r << "," << c;
  const OverlapRecord& q = AccessWork.Overlap[2];
  const OverlapRecord& r = AccessWork.Overlap[3];
  EXPECT_EQ((std::vector<int>{q.RowInTarget, q.RowInOther, q.RowCount, q.ColInTarget, q.ColInOther,
                              q.ColCount}),
            (std::vector<int>{5, 1, 6, 20, 1, 21}));
  EXPECT_EQ((std::vector<int>{r.RowInTarget, r.RowInOther, r.RowCount, r.ColInTarget, r.ColInOther,
                              r.ColCount}),
            (std::vector<int>{8, 1, 3, 30, 1, 11}));

  AccessWindow('P');
  EXPECT_EQ(StackNames(), "QRP");
  EXPECT_EQ(ReadArea(1, 1, 10, 40), pictureP);
  const ScreenImage after = TakeScreen();
  for (int row = 1; row <= 25; ++row)
    for (int col = 41; col <= 80; ++col) {
      const int i = ((row - 1) * 80 + col - 1) * 2;
      ASSERT_EQ(after[i], before[i]);
      ASSERT_EQ(after[i + 1], before[i + 1]);
    }
  // Q's buffer holds beneath P where P covered it: the pattern, all over.
  EXPECT_EQ(BufferOf(WindowStack.Slots[1]), AreaOf(original, 5, 20, 11, 41));
  EXPECT_EQ(BufferOf(WindowStack.Slots[2]), bufferR);
  // P's buffer: the screen before, with P's visible cells now what lay beneath P.
  Cells expectedP = AreaOf(before, 1, 1, 10, 40);
  const Cells beneathP = AreaOf(original, 1, 1, 10, 40);
  for (int row = 1; row <= 10; ++row)
    for (int col = 1; col <= 40; ++col)
      if (!(row >= 5 && col >= 20))
        for (int b = 0; b < 2; ++b)
          expectedP[((row - 1) * 40 + col - 1) * 2 + b] =
              beneathP[((row - 1) * 40 + col - 1) * 2 + b];
  EXPECT_EQ(BufferOf(WindowStack.Current), expectedP);
  EXPECT_EQ(HeapBlocksOut(), 3u);  // the work block is given back

  // Closing P shows Q and R as they were, over what lay beneath P.
  ScreenImage withoutP = before;
  for (int row = 1; row <= 10; ++row)
    for (int col = 1; col <= 40; ++col)
      if (!(row >= 5 && col >= 20))
        for (int b = 0; b < 2; ++b)
          withoutP[((row - 1) * 80 + col - 1) * 2 + b] =
              original[((row - 1) * 80 + col - 1) * 2 + b];
  CloseWindow();  // P
  EXPECT_EQ(TakeScreen(), withoutP);
  CloseWindow();  // R
  CloseWindow();  // Q
  EXPECT_EQ(TakeScreen(), original);
}

TEST_F(AccessTest, WhollyCoveredWindowComesFromTheBufferAboveIt) {
  PaintPattern();
  const ScreenImage original = TakeScreen();
  OpenLettered(5, 10, 6, 21, 'T');  // rows 5-10, columns 10-30
  const Cells pictureT = ReadArea(5, 10, 6, 21);
  OpenLettered(3, 5, 10, 36, 'W');  // rows 3-12, columns 5-40
  const ScreenImage before = TakeScreen();
  AccessWindow('T');
  EXPECT_EQ(StackNames(), "WT");
  EXPECT_EQ(ReadArea(5, 10, 6, 21), pictureT);
  EXPECT_EQ(BufferOf(WindowStack.Current), AreaOf(before, 5, 10, 6, 21));
  // W's buffer held T's picture over T's area; it now holds what lay beneath T.
  EXPECT_EQ(BufferOf(WindowStack.Slots[1]), AreaOf(original, 3, 5, 10, 36));
  CloseWindow();
  EXPECT_EQ(TakeScreen(), before);
  CloseWindow();
  EXPECT_EQ(TakeScreen(), original);
}

TEST_F(AccessTest, TheUpperOfTwoWindowsWithTheSameNameComesUp) {
  OpenLettered(1, 1, 5, 20, 'A');
  WindowStack.Current.Name = WindowStack.Slots[1].Name = 5;
  OpenLettered(1, 30, 5, 20, 'B');
  WindowStack.Current.Name = WindowStack.Slots[2].Name = 5;
  OpenLettered(10, 1, 5, 20, 'C');
  EXPECT_EQ(FindWindow(5), 2);
  AccessWindow(5);
  EXPECT_EQ(WindowStack.Slots[1].Left, 1);
  EXPECT_EQ(WindowStack.Slots[2].Name, 'C');
  EXPECT_EQ(WindowStack.Current.Left, 30);
}

TEST_F(AccessTest, FixedAndPermanentTargetsStayWhereTheyAre) {
  for (std::uint8_t modes : {ModeFixed, ModePermanent}) {
    SetWindowModes(modes);
    OpenLettered(1, 1, 10, 40, 'F');
    SetWindowModes(0);
    OpenLettered(5, 20, 11, 41, 'Q');
    GotoRowCol(7, 22);
    const ScreenImage screen = TakeScreen();
    const StackImage stack = TakeStack();
    AccessWindow('F');
    EXPECT_TRUE(SameStack(TakeStack(), stack));
    EXPECT_EQ(TakeScreen(), screen);
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(CursorCol(), 22);
    EXPECT_TRUE(TestHost.Events.empty());
    ReleaseOpenWindows();
    InitWindows(15, true);
  }
}

// A permanent window keeps no buffer, so where it covers the target the
// target's picture is kept nowhere: the access leaves everything as it is.
// One that does not cover the target moves down like any other.
TEST_F(AccessTest, PermanentWindowAboveTheTarget) {
  PaintPattern();
  OpenLettered(1, 1, 10, 40, 'T');
  SetWindowModes(ModePermanent);
  OpenLettered(5, 20, 11, 41, 'P');
  SetWindowModes(0);
  OpenLettered(18, 1, 5, 20, 'U');
  GotoRowCol(19, 3);
  const ScreenImage screen = TakeScreen();
  const StackImage stack = TakeStack();
  AccessWindow('T');
  EXPECT_TRUE(SameStack(TakeStack(), stack));
  EXPECT_EQ(TakeScreen(), screen);
  EXPECT_EQ(CursorRow(), 19);
  EXPECT_EQ(CursorCol(), 3);
  EXPECT_TRUE(TestHost.Events.empty());

  ReleaseOpenWindows();
  InitWindows(15, true);
  OpenLettered(1, 1, 10, 40, 'T');
  SetWindowModes(ModePermanent);
  OpenLettered(12, 1, 5, 40, 'P');
  SetWindowModes(0);
  const ScreenImage apart = TakeScreen();
  AccessWindow('T');
  EXPECT_EQ(StackNames(), "PT");
  EXPECT_EQ(TakeScreen(), apart);
  CloseWindow();
  EXPECT_EQ(WindowStack.Current.Name, 'P');
}

TEST_F(AccessTest, ExplodingTargetIsDrawnAgainWithItsPauses) {
  PaintPattern();
  const ScreenImage original = TakeScreen();
  SetWindowModes(ModeExplode);
  OpenLettered(1, 1, 8, 80, 'E');
  const Cells pictureE = ReadArea(1, 1, 8, 80);
  SetWindowModes(0);
  OpenLettered(5, 20, 10, 30, 'Q');
  TestHost.Events.clear();
  AccessWindow('E');
  EXPECT_EQ(ReadArea(1, 1, 8, 80), pictureE);
  ExplodeStepsRecord steps;
  ExplodeSteps(WindowStack.Current, steps);
  EXPECT_EQ(TestHost.Events,
            std::vector<TestEvent>(steps.Count, TestEvent{TestEventKind::Wait, 18}));
  CloseWindow();
  CloseWindow();
  EXPECT_EQ(TakeScreen(), original);

  // Uncovered, it shows its effect all the same, and ends as it was.
  SetWindowModes(ModeExplode);
  OpenLettered(1, 1, 8, 80, 'E');
  SetWindowModes(0);
  OpenLettered(10, 1, 8, 80, 'F');
  const ScreenImage apart = TakeScreen();
  TestHost.Events.clear();
  AccessWindow('E');
  EXPECT_EQ(TestHost.Events.size(), steps.Count);
  EXPECT_EQ(TakeScreen(), apart);

  // With the snow check the writes keep the display's pace and no pause is made.
  VideoInfo.SnowCheck = true;
  TestHost.Events.clear();
  OpenLettered(12, 1, 8, 80, 'G');
  AccessWindow('E');
  EXPECT_TRUE(TestHost.Events.empty());
  VideoInfo.SnowCheck = false;
}

TEST_F(AccessTest, NotEnoughHeapForTheWorkBlockChangesNothing) {
  struct Case {
    std::uint8_t Top;  // of the window over the target: 5 overlaps it, 12 does not
  };
  for (Case k : {Case{5}, Case{12}}) {
    PaintPattern(k.Top);
    OpenLettered(1, 1, 10, 40, 'T');
    OpenLettered(k.Top, 20, 8, 41, 'Q');
    GotoRowCol(static_cast<std::uint8_t>(k.Top + 2), 25);
    const ScreenImage screen = TakeScreen();
    const StackImage stack = TakeStack();
    const Cells bufferT = BufferOf(WindowStack.Slots[1]);
    const Cells bufferQ = BufferOf(WindowStack.Slots[2]);
    const std::uint32_t need = 10 * 40 * 2 * 3 / 2;
    SetHeapBudget(HeapBytesInUse() + need - 1);
    TestHost.Events.clear();
    AccessWindow('T');
    EXPECT_EQ(TestHost.Events, ErrorBoxEvents());
    EXPECT_TRUE(SameStack(TakeStack(), stack));
    EXPECT_EQ(TakeScreen(), screen);
    EXPECT_EQ(BufferOf(WindowStack.Slots[1]), bufferT);
    EXPECT_EQ(BufferOf(WindowStack.Slots[2]), bufferQ);
    EXPECT_EQ(CursorRow(), k.Top + 2);
    EXPECT_EQ(CursorCol(), 25);
    EXPECT_EQ(ConsoleAttr(), 0x1E);
    ConsoleWrite("x");  // the console still writes into Q at its cursor
    EXPECT_EQ(CellAt(k.Top + 2, 25), (Cell{'x', 0x1E}));

    SetHeapBudget(HeapBytesInUse() + need);
    TestHost.Events.clear();
    AccessWindow('T');
    EXPECT_TRUE(TestHost.Events.empty());
    EXPECT_EQ(StackNames(), "QT");
    ReleaseOpenWindows();
    SetHeapBudget(DefaultHeapBudget);
    InitWindows(15, true);
  }
}

}  // namespace

/*
 * Checks writing, filling, saving and restoring of screen cells on an 80-column VGA, then the
 * cursor functions. Several screen tests build the expected image of the whole text segment by
 * hand and compare all of it, so a stray write fails just as a missing one does. Rows and columns
 * count from 1 and a cell is a character byte followed by its attribute, which puts a cell at
 * ((row - 1) * 80 + column - 1) * 2. The cursor tests compare the functions with the BIOS data
 * area, where positions count from 0.
 */
#include <cstring>
#include <string>
#include <vector>

#include "video_fixture.h"

namespace {

// Gives each test a freshly started VGA, where the snow check is off, and a painted screen to
// compare against.
class ScreenAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    StartMachine(MachineProfile::Vga);
    PaintPattern();
  }
};

TEST_F(ScreenAccess, WriteAtEmptyTextWritesNothing) {
  const TextImage before = TakeTextSegment();
  WriteAt(5, 10, 0x1E, "");
  WriteAt(5, 10, -1, "");
  WriteCentered(5, 1, 80, 0x1E, "");
  EXPECT_EQ(TakeTextSegment(), before);
}

TEST_F(ScreenAccess, WriteAtAttributes) {
  struct Case {
    std::int16_t Attribute;
    bool KeepsAttributes;
    std::uint8_t Stored;
  };
  // From 0 upwards the low byte is stored: 256 is 100h and gives 0, 1FFh gives FFh. Any negative
  // value keeps the attributes already on the screen, and Stored is then not looked at.
  const Case cases[] = {{0x1E, false, 0x1E}, {0, false, 0}, {256, false, 0},  {0x1FF, false, 0xFF},
                        {-1, true, 0},       {-2, true, 0}, {-32768, true, 0}};
  for (const Case& c : cases) {
    // Painting again removes the HELLO of the previous case, which would otherwise let a write
    // that did nothing pass.
    PaintPattern(c.Attribute);
    const std::string before = AttrsAt(3, 20, 5);
    WriteAt(3, 20, c.Attribute, "HELLO");
    EXPECT_EQ(TextAt(3, 20, 5), "HELLO") << c.Attribute;
    if (c.KeepsAttributes)
      EXPECT_EQ(AttrsAt(3, 20, 5), before) << c.Attribute;
    else
      EXPECT_EQ(AttrsAt(3, 20, 5), std::string(5, static_cast<char>(c.Stored))) << c.Attribute;
  }
}

TEST_F(ScreenAccess, WriteAtTouchesOnlyItsCells) {
  TextImage expected = TakeTextSegment();
  WriteAt(2, 3, 0x70, "abc");
  // Row 2, column 3 is byte (80 + 2) * 2 = 164.
  const std::size_t at = ((2 - 1) * 80 + (3 - 1)) * 2;
  for (int i = 0; i < 3; ++i) {
    expected[at + 2 * i] = static_cast<std::uint8_t>("abc"[i]);
    expected[at + 2 * i + 1] = 0x70;
  }
  EXPECT_EQ(TakeTextSegment(), expected);
}

TEST_F(ScreenAccess, TextPastTheLastColumnGoesOnInTheNextRow) {
  // Text is not clipped at the right edge. Cells follow one another in memory, so the one after
  // column 80 is column 1 of the next row, with or without an attribute.
  WriteAt(4, 79, 0x07, "XYZ");
  EXPECT_EQ(TextAt(4, 79, 2), "XY");
  EXPECT_EQ(CellAt(5, 1), (Cell{'Z', 0x07}));
  WriteAt(6, 80, -1, "PQ");
  EXPECT_EQ(CellAt(6, 80).Char, 'P');
  EXPECT_EQ(CellAt(7, 1).Char, 'Q');
}

TEST_F(ScreenAccess, TextLongerThan255IsCut) {
  const std::string text(300, 'W');
  WriteAt(1, 1, 0x07, text);
  EXPECT_EQ(TextAt(1, 1, 255), std::string(255, 'W'));
  // 255 cells are three rows of 80 and 15 more, so the first cell left alone is column 16 of row
  // 4. The check relies on the pattern having no W there.
  EXPECT_NE(CellAt(4, 16).Char, 'W');  // cell 256
}

TEST_F(ScreenAccess, WriteCenteredStartColumn) {
  struct Case {
    int Left, Right, Length, StartCol;
  };
  // The start is (Left + Right + 1 - Length) / 2 rounded down, so an odd spare column ends up on
  // the right: for 11 characters in 1 to 80, 71 / 2 gives 35, with 34 columns free before the text
  // and 35 after it.
  const Case cases[] = {
      {1, 80, 10, 36}, {1, 80, 11, 35}, {1, 80, 80, 1}, {1, 80, 1, 40},
      {10, 20, 3, 14}, {10, 21, 3, 14}, {5, 5, 1, 5},   {1, 80, 0, 41},
  };
  for (const Case& c : cases) {
    PaintPattern(c.Length);
    TextImage expected = TakeTextSegment();
    for (int k = 0; k < c.Length; ++k) {
      const std::size_t at = ((9 - 1) * 80 + (c.StartCol - 1 + k)) * 2;
      expected[at] = '#';
      expected[at + 1] = 0x4F;
    }
    WriteCentered(9, c.Left, c.Right, 0x4F, std::string(c.Length, '#'));
    EXPECT_EQ(TakeTextSegment(), expected) << c.Left << ".." << c.Right << " length " << c.Length;
  }
}

TEST_F(ScreenAccess, WriteCenteredWiderThanItsSpanStartsLeftOfIt) {
  // Columns 1 to 10, 20 characters: starts at column -4, that is row 1 column 76.
  WriteCentered(2, 1, 10, 0x07, "ABCDEFGHIJKLMNOPQRST");
  // Columns -4 to 0 are the five cells before row 2, so five letters land in row 1 and the other
  // fifteen in row 2.
  EXPECT_EQ(TextAt(1, 76, 5), "ABCDE");
  EXPECT_EQ(TextAt(2, 1, 15), "FGHIJKLMNOPQRST");
  // 21 characters: (12 - 21) / 2 rounds down to column -5, that is row 3 column 75.
  WriteCentered(4, 1, 10, 0x07, "abcdefghijklmnopqrstu");
  // Rounding toward zero would start at column -4 and leave only five letters in row 3.
  EXPECT_EQ(TextAt(3, 75, 6), "abcdef");
  EXPECT_EQ(TextAt(4, 1, 15), "ghijklmnopqrstu");
}

TEST_F(ScreenAccess, FillRect) {
  struct Case {
    int Row, Col, Rows, Cols;
    std::int16_t Attribute;
  };
  const Case cases[] = {
      {1, 1, 25, 80, 0x1F},  {3, 4, 5, 6, 0x20},  {3, 4, 5, 6, -1},    {25, 80, 1, 1, 0x07},
      {10, 70, 2, 11, 0x30}, {1, 1, 0, 80, 0x1F}, {1, 1, 25, 0, 0x1F}, {7, 7, 0, 0, -1},
  };
  for (const Case& c : cases) {
    PaintPattern(c.Row * 7 + c.Cols);
    TextImage expected = TakeTextSegment();
    // With no rows or no columns these loops do nothing, and the expected image stays the painted
    // one.
    for (int r = 0; r < c.Rows; ++r)
      for (int k = 0; k < c.Cols; ++k) {
        const std::size_t at = ((c.Row - 1 + r) * 80 + (c.Col - 1 + k)) * 2;
        expected[at] = '*';
        // As in WriteAt, a negative attribute changes the characters only.
        if (c.Attribute >= 0) expected[at + 1] = static_cast<std::uint8_t>(c.Attribute);
      }
    FillRect(c.Row, c.Col, c.Rows, c.Cols, c.Attribute, '*');
    EXPECT_EQ(TakeTextSegment(), expected)
        << c.Row << "," << c.Col << " " << c.Rows << "x" << c.Cols;
  }
}

TEST_F(ScreenAccess, SaveRectRestoreRectRoundTrip) {
  struct Case {
    int Row, Col, Rows, Cols;
  };
  const Case cases[] = {
      {1, 1, 25, 80}, {5, 10, 3, 7}, {25, 1, 1, 80}, {1, 80, 25, 1}, {12, 30, 1, 1}};
  for (const Case& c : cases) {
    PaintPattern(c.Rows);
    const TextImage original = TakeTextSegment();
    // The two extra bytes have room for one cell, so a copy that runs one cell too far overwrites
    // the last EEh.
    std::vector<std::uint8_t> buffer(c.Rows * c.Cols * 2 + 2, 0xEE);
    SaveRect(c.Row, c.Col, c.Rows, c.Cols, buffer.data());
    EXPECT_EQ(buffer.back(), 0xEE) << "wrote past the buffer";
    // The buffer holds the cells row after row without gaps.
    for (int r = 0; r < c.Rows; ++r)
      ASSERT_EQ(
          std::memcmp(buffer.data() + r * c.Cols * 2, CellPointer(c.Row + r, c.Col), c.Cols * 2),
          0);
    EXPECT_EQ(TakeTextSegment(), original) << "saving changed the screen";
    // Without this wipe a RestoreRect that did nothing would pass, as the screen would still hold
    // the original.
    FillRect(1, 1, 25, 80, 0x00, ' ');
    TextImage expected = TakeTextSegment();
    // Only the saved rectangle comes back; the cells around it must stay wiped.
    for (int r = 0; r < c.Rows; ++r) {
      const std::size_t at = ((c.Row - 1 + r) * 80 + c.Col - 1) * 2;
      std::memcpy(expected.data() + at, original.data() + at, c.Cols * 2);
    }
    RestoreRect(c.Row, c.Col, c.Rows, c.Cols, buffer.data());
    EXPECT_EQ(TakeTextSegment(), expected)
        << c.Row << "," << c.Col << " " << c.Rows << "x" << c.Cols;
  }
}

TEST_F(ScreenAccess, SaveAndRestoreOfNoRowsOrColumnsTouchNothing) {
  const TextImage before = TakeTextSegment();
  std::uint8_t buffer[4] = {1, 2, 3, 4};
  SaveRect(3, 3, 0, 5, buffer);
  SaveRect(3, 3, 5, 0, buffer);
  RestoreRect(3, 3, 0, 5, buffer);
  RestoreRect(3, 3, 5, 0, buffer);
  EXPECT_EQ(TakeTextSegment(), before);
  EXPECT_EQ(buffer[0], 1);
}

// Masking interrupts and reading the status port are the cost of the snow check. With it off, none
// of these operations may do either.
TEST_F(ScreenAccess, AccessesWithoutSnowCheckLeaveInterruptsAlone) {
  std::uint8_t buffer[2 * 80 * 25];
  WriteAt(1, 1, 7, "text");
  WriteAt(1, 1, -1, "text");
  FillRect(1, 1, 25, 80, 7, ' ');
  SaveRect(1, 1, 25, 80, buffer);
  RestoreRect(1, 1, 25, 80, buffer);
  EXPECT_EQ(Pc.Events.InterruptDisables, 0u);
  EXPECT_EQ(Pc.StatusReads, 0u);
}

TEST(Cursor, GotoRowColAndReadBack) {
  StartMachine();
  struct Case {
    int Row, Col;
  };
  for (const Case& c : {Case{1, 1}, Case{25, 80}, Case{12, 40}, Case{1, 80}}) {
    GotoRowCol(c.Row, c.Col);
    EXPECT_EQ(CursorRow(), c.Row);
    EXPECT_EQ(CursorCol(), c.Col);
    EXPECT_EQ(PeekByte(BiosDataSegment, 0x50), c.Col - 1);  // page 0: column, then row
    EXPECT_EQ(PeekByte(BiosDataSegment, 0x51), c.Row - 1);
  }
}

TEST(Cursor, FollowsTheActivePage) {
  StartMachine();
  GotoRowCol(3, 4);
  // Each page has its own position, two bytes from 50h on, so page 2 is at 50h + 2 * 2 = 54h.
  PokeByte(BiosDataSegment, BiosActivePage, 2);
  GotoRowCol(10, 20);
  EXPECT_EQ(PeekByte(BiosDataSegment, 0x54), 19);
  EXPECT_EQ(PeekByte(BiosDataSegment, 0x55), 9);
  EXPECT_EQ(CursorRow(), 10);
  EXPECT_EQ(CursorCol(), 20);
  PokeByte(BiosDataSegment, BiosActivePage, 0);
  // Moving the cursor on page 2 has left the position of page 0 as it was.
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 4);
}

TEST(Cursor, ShapeBits) {
  struct Case {
    std::uint16_t Before;
    std::uint16_t Hidden;  // after HideCursor
    std::uint16_t Shown;   // after HideCursor, then ShowCursor
  };
  // The high byte is the start line. Hiding sets its bit 5 and clears bit 6, so 0Bh becomes 2Bh
  // and 46h becomes 26h; showing clears bit 5 again. The end line in the low byte is kept
  // throughout.
  const Case cases[] = {
      {0x0607, 0x2607, 0x0607}, {0x0B0C, 0x2B0C, 0x0B0C},
      {0x000D, 0x200D, 0x000D}, {0x4607, 0x2607, 0x0607},  // bit 6 of the start line is lost
      {0x2607, 0x2607, 0x0607},                            // already hidden
      {0x6607, 0x2607, 0x0607},
  };
  for (const Case& c : cases) {
    StartMachine();
    PokeWord(BiosDataSegment, BiosCursorShape, c.Before);
    HideCursor();
    EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorShape), c.Hidden) << std::hex << c.Before;
    EXPECT_FALSE(CursorShown());
    ShowCursor();
    EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorShape), c.Shown) << std::hex << c.Before;
    EXPECT_TRUE(CursorShown());
  }
}

// Hiding is a state and not a count, so one ShowCursor undoes both calls. The second HideCursor
// still goes to the BIOS, which makes three calls of function 01h.
TEST(Cursor, HideTwiceThenShowOnceIsVisible) {
  StartMachine();
  HideCursor();
  HideCursor();
  ShowCursor();
  EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorShape), 0x0607);
  EXPECT_TRUE(CursorShown());
  EXPECT_EQ(Pc.Events.VideoCalls[0x01], 3u);  // through the BIOS, not around it
}

}  // namespace

// The console's screen half: text window, wrap, scroll, controls, attribute,
// and the one cursor it shares with the video layer.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "console/console.h"
#include "console/console_testing.h"
#include "pc/machine.h"
#include "support/machine_profiles.h"
#include "support/test_host.h"
#include "video/video.h"

namespace {

// Drives the console's output calls and reads the result back from text memory, the cursor and the
// host's event list. SetUp powers on a VGA machine, starts the host and then the console, and only
// then lays marker dots over the 80 by 25 screen; a test sets a window, writes, and compares cells
// and cursor. Machine and console are shared state, so the tests for other displays power on again
// and repeat the two start calls in the same order.
struct ConsoleOutput : ::testing::Test {
  void SetUp() override {
    PowerOnVga();
    StartTestHost();
    ConsoleStart();
    // Every cell a dot in attribute 07h, so that a stray write shows.
    for (std::uint8_t row = 1; row <= 25; ++row) {
      for (std::uint8_t col = 1; col <= 80; ++col)
        PokeWord(ColourTextSegment, Offset(row, col), 0x072E);
    }
  }
  // Rows and columns count from 1 and a cell takes two bytes, character first, then attribute. Row
  // 3, column 5 is (2 * 80 + 4) * 2 = 328. The 80 is fixed, so this holds for 80-column screens
  // only.
  static std::uint16_t Offset(unsigned row, unsigned col) {
    return static_cast<std::uint16_t>(((row - 1) * 80 + (col - 1)) * 2);
  }
  static std::uint8_t Row() { return CursorRow(); }
  static std::uint8_t Col() { return CursorCol(); }
  // Every cell outside the rectangle still a dot in 07h.
  static void ExpectUntouchedOutside(unsigned left, unsigned top, unsigned right, unsigned bottom) {
    for (unsigned row = 1; row <= 25; ++row) {
      for (unsigned col = 1; col <= 80; ++col) {
        if (row >= top && row <= bottom && col >= left && col <= right) continue;
        // The bounds are inclusive. A fatal assertion leaves only this helper, so one stray scroll
        // reports its first bad cell instead of hundreds, and the calling test goes on.
        ASSERT_EQ(PeekWord(ColourTextSegment, Offset(row, col)), 0x072E)
            << "row " << row << " col " << col;
      }
    }
  }
};

TEST_F(ConsoleOutput, WrapsAtTheRightEdgeAndScrollsOnlyTheWindow) {
  ConsoleSetWindow(5, 3, 9, 5);  // 5 columns, 3 rows
  ConsoleSetAttr(0x1E);
  EXPECT_EQ(Row(), 3);
  EXPECT_EQ(Col(), 5);
  ConsoleWrite("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // 26 letters in 5 columns make six lines. The wraps after O, T and Y each happen on the bottom
  // row and scroll, so three lines are lost and P to Z remain.
  EXPECT_EQ(TestScreenText(3, 5, 5), "PQRST");
  EXPECT_EQ(TestScreenText(4, 5, 5), "UVWXY");
  EXPECT_EQ(TestScreenText(5, 5, 5), "Z    ");
  // The four cells after Z were never written as text; they have 1Eh because the scroll fills its
  // new line in the current attribute.
  for (std::uint8_t col = 5; col <= 9; ++col) EXPECT_EQ(TestScreenAttr(5, col), 0x1E);
  EXPECT_EQ(Row(), 5);
  EXPECT_EQ(Col(), 6);
  ExpectUntouchedOutside(5, 3, 9, 5);
}

TEST_F(ConsoleOutput, AFullLineWrapsAtOnceSoANewLineAfterItLeavesAnEmptyLine) {
  ConsoleSetWindow(5, 3, 9, 6);
  ConsoleWrite("ABCDE");
  // The cursor moves as soon as E fills column 9, not when the next character comes, so the new
  // line below starts from row 4 and goes to row 5.
  EXPECT_EQ(Row(), 4);
  EXPECT_EQ(Col(), 5);
  ConsoleNewLine();
  EXPECT_EQ(Row(), 5);
  EXPECT_EQ(Col(), 5);
  ConsoleWrite("F");
  EXPECT_EQ(TestScreenText(3, 5, 5), "ABCDE");
  // The dots survive: moving down without a scroll writes nothing to the line passed over.
  EXPECT_EQ(TestScreenText(4, 5, 5), ".....");
  EXPECT_EQ(TestScreenText(5, 5, 1), "F");
}

TEST_F(ConsoleOutput, ANewLineOnTheLastLineScrollsTheWindowInTheTextAttribute) {
  ConsoleSetWindow(2, 10, 79, 11);  // the two-line interior of a notice
  ConsoleSetAttr(0x4E);
  ConsoleWrite("first");
  ConsoleNewLine();
  ConsoleWrite("second");
  ConsoleNewLine();
  // The seventh cell is the marker dot that stood after "second" on row 11 and moved up with it.
  EXPECT_EQ(TestScreenText(10, 2, 7), "second.");
  EXPECT_EQ(TestScreenText(11, 2, 78), std::string(78, ' '));
  EXPECT_EQ(TestScreenAttr(11, 2), 0x4E);
  EXPECT_EQ(TestScreenAttr(11, 79), 0x4E);
  EXPECT_EQ(Row(), 11);
  EXPECT_EQ(Col(), 2);
  ExpectUntouchedOutside(2, 10, 79, 11);
}

TEST_F(ConsoleOutput, ControlBytesActAsOnThePcConsoleAndAllOthersAreGlyphs) {
  ConsoleSetWindow(11, 5, 20, 7);
  ConsoleWrite("ab\acd");
  EXPECT_EQ(TestScreenText(5, 11, 5), "abcd.");
  // Fatal, because the next line indexes the list.
  ASSERT_EQ(TestHost.Events.size(), 1u);
  EXPECT_EQ(TestHost.Events[0], (TestEvent{TestEventKind::Bell, 0}));

  ConsoleWrite("\bX");  // back one, no erase
  EXPECT_EQ(TestScreenText(5, 11, 5), "abcX.");
  // The cursor is at column 15, so four of the six backspaces reach column 11 and the other two do
  // nothing.
  ConsoleWrite("\b\b\b\b\b\bY");  // stops at the window's left edge
  EXPECT_EQ(TestScreenText(5, 11, 5), "YbcX.");
  ConsoleWrite("\rZ");
  EXPECT_EQ(TestScreenText(5, 11, 2), "Zb");
  ConsoleWrite("\nQ");  // down, same column
  EXPECT_EQ(TestScreenText(6, 11, 3), ".Q.");

  // The length is given because the text holds a zero byte. The seven glyphs start at column 13,
  // where Q left the cursor, and end at 19, one short of the wrap.
  ConsoleWrite(std::string_view("\x1b[2J\x00\xff\x7f", 7));
  EXPECT_EQ(TestScreenText(6, 13, 7), std::string("\x1b[2J\x00\xff\x7f", 7));
  ExpectUntouchedOutside(11, 5, 20, 7);
}

TEST_F(ConsoleOutput, LineFeedsAtTheBottomScrollAndKeepTheColumn) {
  ConsoleSetWindow(1, 1, 10, 2);
  // The first line feed only moves to row 2; the other two scroll, pushing out "abc" and then the
  // dots of row 2. Column 4 is kept throughout, so d lands there.
  ConsoleWrite("abc\n\n\nd");
  EXPECT_EQ(TestScreenText(1, 1, 4), "    ");
  EXPECT_EQ(TestScreenText(2, 1, 4), "   d");
}

TEST_F(ConsoleOutput, ClearFillsOnlyTheWindowAndHomesTheCursor) {
  ConsoleSetWindow(30, 12, 40, 14);
  ConsoleSetAttr(0x70);
  ConsoleWrite("some text");
  ConsoleClear();
  for (std::uint8_t row = 12; row <= 14; ++row) {
    EXPECT_EQ(TestScreenText(row, 30, 11), std::string(11, ' '));
    EXPECT_EQ(TestScreenAttr(row, 30), 0x70);
    EXPECT_EQ(TestScreenAttr(row, 40), 0x70);
  }
  EXPECT_EQ(Row(), 12);
  EXPECT_EQ(Col(), 30);
  ExpectUntouchedOutside(30, 12, 40, 14);
}

TEST_F(ConsoleOutput, AWindowOffTheScreenOrInsideOutIsRefused) {
  ConsoleSetWindow(10, 10, 20, 12);
  GotoRowCol(11, 15);
  struct Case {
    std::uint8_t Left, Top, Right, Bottom;
  };
  const Case refused[] = {{0, 1, 10, 10}, {1, 0, 10, 10},  {1, 1, 81, 25},
                          {1, 1, 80, 26}, {20, 1, 19, 25}, {1, 9, 80, 8}};
  for (const Case& window : refused) {
    ConsoleSetWindow(window.Left, window.Top, window.Right, window.Bottom);
    // Accepting a window homes the cursor to its corner, so an unmoved cursor shows that the call
    // had no effect.
    EXPECT_EQ(Row(), 11);
    EXPECT_EQ(Col(), 15);
  }
  ConsoleWrite("1234567");  // wraps at column 20 of the window that stayed
  EXPECT_EQ(TestScreenText(11, 15, 7), "123456.");
  EXPECT_EQ(TestScreenText(12, 10, 2), "7.");
}

TEST_F(ConsoleOutput, ForegroundAloneKeepsBackgroundAndBlink) {
  ConsoleSetAttr(0x9E);
  ConsoleSetForeground(3);
  // The high nibble 9 (blink and background 1) stays, and the low nibble E becomes 3.
  EXPECT_EQ(ConsoleAttr(), 0x93);
  ConsoleSetForeground(0x1A);  // only bits 0 to 3 count
  EXPECT_EQ(ConsoleAttr(), 0x9A);
  ConsoleWrite("x");
  EXPECT_EQ(TestScreenAttr(1, 1), 0x9A);
}

TEST_F(ConsoleOutput, NumbersAreDecimalWithoutFill) {
  struct Case {
    long long Number;
    const char* Text;
  };
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {32767, "32767"},
                        {-1, "-1"},
                        {-32768, "-32768"},
                        {LLONG_MAX, "9223372036854775807"},
                        {LLONG_MIN, "-9223372036854775808"}};
  for (const Case& c : cases) {
    ConsoleClear();
    ConsoleWriteNumber(c.Number);
    std::string text = c.Text;
    // Reading one cell past the digits from column 1 catches padding on either side. The clear
    // before it makes that cell a space instead of a dot or a digit of a longer number.
    EXPECT_EQ(TestScreenText(1, 1, static_cast<std::uint8_t>(text.size() + 1)), text + " ")
        << c.Text;
  }
}

TEST_F(ConsoleOutput, ConsoleAndVideoLayerShareOneCursor) {
  ConsoleSetWindow(2, 10, 79, 24);
  GotoRowCol(12, 40);
  ConsoleWrite("here");
  EXPECT_EQ(TestScreenText(12, 40, 4), "here");
  EXPECT_EQ(CursorRow(), 12);
  EXPECT_EQ(CursorCol(), 44);
  WriteAt(12, 44, 0x0F, "!");  // the video layer writes where the console left off
  // WriteAt does not move the cursor, so the question mark replaces the exclamation mark in column
  // 44.
  ConsoleWrite("?");
  EXPECT_EQ(TestScreenText(12, 40, 5), "here?");
}

TEST_F(ConsoleOutput, TheCursorIsThatOfTheActivePage) {
  PokeByte(BiosDataSegment, BiosActivePage, 1);
  ConsoleSetWindow(1, 1, 80, 25);
  GotoRowCol(3, 7);
  ConsoleWrite("p1");
  // Each page has two bytes, so page 1 starts at +2. Two characters from column 7 leave the cursor
  // in column 9, stored as 8.
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosCursorPositions + 2), 8);  // page 1: column, row, 0-based
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosCursorPositions + 3), 2);
  EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorPositions), 0);  // page 0 untouched
  EXPECT_EQ(TestScreenText(3, 7, 2), "p1");
}

TEST_F(ConsoleOutput, MonochromeModeWritesTheMonochromeTextMemory) {
  PowerOnAs(MachineProfile::MdaMode7);
  StartTestHost();
  ConsoleStart();
  ConsoleWrite("mono");
  EXPECT_EQ(PeekByte(MonoTextSegment, 0), 'm');
  // Offset 6 is the fourth cell, the last letter of "mono".
  EXPECT_EQ(PeekByte(MonoTextSegment, 6), 'o');
  EXPECT_EQ(PeekByte(ColourTextSegment, 0), 0);
}

TEST_F(ConsoleOutput, FiftyLineScreenGivesTheWholeScreenAsWindow) {
  PowerOnAs(MachineProfile::Vga50);
  StartTestHost();
  ConsoleStart();
  GotoRowCol(50, 1);
  ConsoleWrite("bottom");
  ConsoleNewLine();  // scrolls the 50-line screen
  EXPECT_EQ(TestScreenText(49, 1, 6), "bottom");
}

TEST_F(ConsoleOutput, RetraceWaitChangesNothingOnScreenButWaitsForTheRetrace) {
  auto run = [](bool wait) {
    PowerOnAs(MachineProfile::CgaMode3);
    StartTestHost();
    ConsoleStart();
    ConsoleSetRetraceWait(wait);
    ConsoleSetWindow(3, 3, 12, 5);
    ConsoleSetAttr(0x2F);
    // 37 characters in 10 columns need four lines, one more than the window has, so both runs
    // cover wrapping and a scroll.
    ConsoleWrite("snow-free text that wraps and scrolls");
    // The 4000 bytes (80 * 25 * 2) are copied out because the next run powers the same memory on
    // again.
    return std::string(reinterpret_cast<const char*>(MemoryAt(ColourTextSegment, 0)), 4000);
  };
  std::string plain = run(false);
  // Saved before the second run, which changes the same counter.
  std::uint32_t readsWithout = Pc.StatusReads;
  std::string timed = run(true);
  EXPECT_EQ(plain, timed);
  EXPECT_EQ(readsWithout, 0u);
  EXPECT_GT(Pc.StatusReads, 0u);
  // Interrupts must be on again once the timed writes are done.
  EXPECT_TRUE(Pc.InterruptsEnabled);
}

}  // namespace

// `karvello history` on a real terminal: tmux at 80 x 25, keys with
// send-keys, the screen read back with capture-pane -e.
#include <gtest/gtest.h>

#include <string>

#include "history_fixture.h"
#include "support/program_harness.h"
#include "support/test_tools.h"
#include "support/tmux_pane.h"

namespace {

// Numbers of the 16-colour ANSI palette, where 8 to 15 are the bright ones: 11 is bright yellow,
// 15 bright white.
constexpr int AnsiBlue = 4, AnsiYellow = 11, AnsiWhite = 15;

// Takes row and column counted from 1, as the tests write them, and turns them into indexes from
// 0. A column past the row's end gives an empty string, since substr would throw there; a length
// past the end is merely cut.
std::u32string Text(const PaneScreen& screen, int row, int col, std::size_t length) {
  const std::u32string text = RowText(screen, static_cast<std::size_t>(row - 1));
  const std::size_t from = static_cast<std::size_t>(col - 1);
  return from < text.size() ? text.substr(from, length) : std::u32string();
}

// The line end after each row keeps a search from matching across two rows.
std::u32string AllText(const PaneScreen& screen) {
  std::u32string text;
  for (std::size_t row = 0; row < screen.size(); ++row) text += RowText(screen, row) + U"\n";
  return text;
}

// The size is checked before the row is read, so a poll that catches a pane with too few rows gets
// false and tries again.
bool Shows(const PaneScreen& screen, int row, const std::u32string& text) {
  return screen.size() >= static_cast<std::size_t>(row) &&
         RowText(screen, static_cast<std::size_t>(row - 1)).find(text) != std::u32string::npos;
}

// Two years of one call: 1991 from March, 1992 whole, each month its own
// traffic; 1992's messages out are largest in December.
std::string TwoYearLedger() {
  std::vector<LedgerLine> lines;
  for (int year : {1991, 1992})
    for (int m = year == 1991 ? 3 : 1; m <= 12; ++m)
      lines.push_back({"N0CALL",
                       std::to_string(year),
                       (m < 10 ? "0" : "") + std::to_string(m),
                       {{0, static_cast<std::uint64_t>(year - 1900) * m},
                        {4, static_cast<std::uint64_t>(m * m)},
                        {8, 1000000},
                        {17, 3}}});
  return LedgerBytes(lines);
}

class HistoryTerminal : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux"); }
  // Runs after a failed ASSERT too, so the shell and its sleep do not outlive the test.
  void TearDown() override { StopPane(pane); }

  // karvello history in the ledger's directory; its status lands in "status",
  // its standard error in "errors".
  void Start(const std::string& ledger, const std::string& environment = "", int cols = 80,
             int rows = 25) {
    WriteBytes(dir.File("N0CALL.VXR"), ledger);
    // The environment goes in unquoted, so that env reads it as NAME=VALUE assignments before the
    // program's name.
    StartHistory(environment + " '" + KARVELLO_BINARY + "' history", cols, rows);
  }
  void StartHistory(const std::string& command, int cols = 80, int rows = 25) {
    // The exit status is written to another name and then moved, so "status" appears only when its
    // content is complete. The sleep keeps the pane open after the program ends; without it the
    // terminal's state could not be asked for any more. A failed ASSERT here leaves only this
    // helper, and the test goes on to its first wait.
    ASSERT_TRUE(StartPane(pane,
                          "cd " + ShellQuote(dir.Path) + " && env " + command +
                              " 2>errors; echo $? > status.part; mv status.part status; sleep 60",
                          cols, rows));
  }
  bool WaitFor(int row, const std::u32string& text) {
    return WaitUntil([&] { return Shows(CapturePane(pane), row, text); }, 15000);
  }
  // The text becomes part of a tmux command line: names parted by spaces are separate keys, and a
  // literal string needs -l and its own quotes.
  void Keys(const std::string& keys) { Tmux(pane, "send-keys -t probe " + keys); }
  // Waits for the exit status first, because the cursor and the main screen are only sure to be
  // back once the program has ended. cursor_flag 1 is a visible cursor, alternate_on 0 the normal
  // screen.
  void ExpectEndsWellAndRestoresTheTerminal() {
    ASSERT_TRUE(WaitUntil([&] { return PathExists(dir.File("status")); }, 10000));
    EXPECT_EQ(ReadBytes(dir.File("status")), "0\n");
    EXPECT_EQ(PaneFormat(pane, "#{cursor_flag}"), "1");
    EXPECT_EQ(PaneFormat(pane, "#{alternate_on}"), "0");
  }

  TempDir dir;
  TmuxPane pane;
};

TEST_F(HistoryTerminal, TwoYearsMeasuresScaleAndQuit) {
  Start(TwoYearLedger());
  ASSERT_TRUE(WaitFor(2, U"Year 1992"));
  {
    // One capture serves the whole block, so its checks all look at the same moment.
    const PaneScreen screen = CapturePane(pane);
    EXPECT_EQ(Text(screen, 1, 25, 31), U"KARVELLO By TORMANE Version 2.0");
    EXPECT_EQ(Text(screen, 2, 2, 17), U"Ledger N0CALL.VXR");
    // 7176 / 6825 is 1.051, shown as +5%; January and February count for 1992 although 1991 has no
    // such months.
    EXPECT_EQ(Text(screen, 3, 2, 15), U"In 7176 +5%    ");  // 92 x 78 against 91 x 75
    EXPECT_TRUE(Shows(screen, 4, U" Messages in: linear scale, 0 to 1104 "));
    EXPECT_EQ(Text(screen, 9, 6, 69),
              U"Jan   Feb   Mar   Apr   May   Jun   Jul   Aug   Sep   Oct   Nov   Dec");
    // Months stand six columns apart from column 6, so December is at 6 + 6 x 11 = 72.
    EXPECT_EQ(Text(screen, 5, 72, 3), U"███");  // December fills the chart
    // The chart has four rows here, eight half cells: 92 / 1104 x 8 is 0.7, drawn as one.
    EXPECT_EQ(Text(screen, 8, 6, 3), U"▄▄▄");   // January: 92 of 1104, one half cell
    EXPECT_EQ(Text(screen, 12, 3, 12), U"Jan       92");
    EXPECT_EQ(Text(screen, 23, 3, 12), U"Dec     1104");
    // The squares of 1 to 12 add up to 650, and twelve months of 1000000 are shortened to 12M.
    EXPECT_EQ(Text(screen, 24, 3, 28), U"Total   7176     650     12M");
    EXPECT_TRUE(Shows(screen, 25, U"←→ Year   ↑↓ Measure   L Scale   Q Quit"));
    EXPECT_EQ(screen[0][0].Foreground, AnsiWhite);
    EXPECT_EQ(screen[0][0].Background, AnsiBlue);
    // Cells are indexed from 0: this is row 9, column 6, the J of Jan.
    EXPECT_EQ(screen[8][5].Foreground, AnsiYellow);
  }

  Keys("Left");
  ASSERT_TRUE(WaitFor(2, U"Year 1991"));
  {
    const PaneScreen screen = CapturePane(pane);
    // There is no 1990 to compare with, so the total is marked new instead of given a percentage.
    EXPECT_EQ(Text(screen, 3, 2, 12), U"In 6825 new ");
    EXPECT_EQ(Text(screen, 12, 3, 12), U"Jan        -");
    EXPECT_EQ(Text(screen, 14, 3, 12), U"Mar      273");
    // Dashes tell a month without records from one whose count is zero, which has a blank bar.
    EXPECT_EQ(Text(screen, 8, 6, 3), U"---");  // January 1991 has no records
  }

  Keys("Down");
  // The year stays 1991 when the measure changes; the scale's top is now December's 12 x 12.
  ASSERT_TRUE(WaitFor(4, U" Messages out: linear scale, 0 to 144 "));
  {
    const PaneScreen screen = CapturePane(pane);
    EXPECT_EQ(Text(screen, 5, 72, 3), U"███");  // December: 144
    // 6.7 rounds to seven half cells: three full rows and the lower half of the top one.
    EXPECT_EQ(Text(screen, 5, 66, 3), U"▄▄▄");  // November: 121 of 144, 6.7 half cells
    EXPECT_EQ(Text(screen, 7, 36, 3), U"   ");  // June: 36 of 144, two half cells
    EXPECT_EQ(Text(screen, 8, 36, 3), U"███");
  }

  Keys("l");
  ASSERT_TRUE(WaitFor(4, U" Messages out: logarithmic scale, 1 to 144 "));
  // One is added before the logarithm, so a count of 0 gives 0. June's 5.8 rounds to six half
  // cells, three full rows, and so reaches row 6 where the linear bar filled row 8 only.
  EXPECT_EQ(Text(CapturePane(pane), 6, 36, 3), U"███");  // June: log 37 / log 145, 5.8

  Keys("q");
  ExpectEndsWellAndRestoresTheTerminal();
  EXPECT_EQ(ReadBytes(dir.File("errors")), "");
}

TEST_F(HistoryTerminal, UnknownKeysAreDroppedWholeAndEscQuits) {
  Start(TwoYearLedger());
  ASSERT_TRUE(WaitFor(2, U"Year 1992"));
  const PaneScreen before = CapturePane(pane);
  // C-Left, F5 and Home arrive as several bytes that begin with Esc. Were such a sequence not
  // taken as one key, its Esc would quit or its later bytes would act as keys.
  Keys("C-Left F5 x Home");
  // A well-formed sequence that belongs to no key of the screen, sent byte for byte by -l.
  Keys("-l '\x1b[99~'");
  Keys("Right");  // no later year: nothing changes either
  // The condition is never true, so this is a plain pause: with no change expected there is
  // nothing to wait for, and an immediate capture could come before the keys took effect.
  WaitUntil([] { return false; }, 300);
  EXPECT_TRUE(AllText(CapturePane(pane)) == AllText(before));
  Keys("Escape");
  ExpectEndsWellAndRestoresTheTerminal();
}

TEST_F(HistoryTerminal, ALedgerWithSkippedLinesOpensAndNamesThemAfterTheScreen) {
  Start(TwoYearLedger() + "\"N0CALL\",\"hand edited\",-1\r\n");
  ASSERT_TRUE(WaitFor(2, U"Year 1992"));
  // Read while the screen is still open: text on standard error would land in the middle of the
  // drawing, so the message has to wait until q.
  EXPECT_EQ(ReadBytes(dir.File("errors")), "");  // nothing written under the screen
  Keys("q");
  ExpectEndsWellAndRestoresTheTerminal();
  EXPECT_EQ(ReadBytes(dir.File("errors")),
            "karvello: N0CALL.VXR: line 24: 3 fields, 23 expected\n");
}

TEST_F(HistoryTerminal, AnEmptyLedgerShowsANoticeAndQuitsAtAKey) {
  Start(std::string(ReportHeaderLine) + "\r\n");
  ASSERT_TRUE(WaitFor(12, U" NO HISTORY"));
  EXPECT_TRUE(Shows(CapturePane(pane), 13, U"The ledger holds no record."));
  EXPECT_TRUE(Shows(CapturePane(pane), 15, U"Press any key"));
  // No status yet shows that the program is waiting for the key and did not end on its own.
  EXPECT_FALSE(PathExists(dir.File("status")));
  Keys("x");
  ExpectEndsWellAndRestoresTheTerminal();
}

TEST_F(HistoryTerminal, ASmallTerminalGetsTheNoticeAndTheWholeScreenWhenItGrows) {
  Start(TwoYearLedger());
  ASSERT_TRUE(WaitFor(2, U"Year 1992"));
  // The screen never gets smaller than 80 x 24, which a smaller terminal is told.
  Tmux(pane, "resize-window -t probe -x 70 -y 20");
  // The notice stands in the terminal's own last row, here 20.
  ASSERT_TRUE(WaitFor(20, U"karvello needs 80 x 24. Enlarge it."));
  // Narrower, a shorter wording that still reads whole.
  Tmux(pane, "resize-window -t probe -x 45 -y 20");
  ASSERT_TRUE(WaitFor(20, U" Terminal 45 x 20; needs 80 x 24."));
  Tmux(pane, "resize-window -t probe -x 80 -y 25");
  ASSERT_TRUE(WaitFor(25, U"Q Quit"));
  // Waited for, not read at once, since the keys row can be back before the table is.
  EXPECT_TRUE(WaitFor(24, U"Total   7176"));
  Keys("q");
  ExpectEndsWellAndRestoresTheTerminal();
}

TEST_F(HistoryTerminal, NoColorDrawsTheSameScreenWithoutColours) {
  Start(TwoYearLedger(), "NO_COLOR=1");
  ASSERT_TRUE(WaitFor(2, U"Year 1992"));
  const PaneScreen screen = CapturePane(pane);
  // Shows that a chart was drawn at all; the colour loop alone would also pass on an empty
  // capture.
  EXPECT_EQ(Text(screen, 5, 72, 3), U"███");
  for (const auto& row : screen)
    for (const PaneCell& cell : row) {
      EXPECT_EQ(cell.Foreground, -1);
      EXPECT_EQ(cell.Background, -1);
    }
  Keys("q");
  ExpectEndsWellAndRestoresTheTerminal();
}

TEST_F(HistoryTerminal, ATerminalWithoutCursorAddressingGetsTheBulletin) {
  Start(TwoYearLedger(), "TERM=dumb");
  // No key is sent: without a screen the program has to end by itself.
  ASSERT_TRUE(WaitUntil([&] { return PathExists(dir.File("status")); }, 10000));
  EXPECT_EQ(ReadBytes(dir.File("status")), "0\n");
  const std::u32string text = AllText(CapturePane(pane));
  EXPECT_NE(text.find(U"1992"), std::u32string::npos) << "no bulletin";
  // A corner of a window frame would mean that the screen was drawn after all.
  EXPECT_EQ(text.find(U"╔"), std::u32string::npos);
}

// The screen takes the terminal's size: at 80 x 24 everything is there (the
// bars a row lower), and a wider, taller terminal gets more months, the
// year's number over the first month of each, and taller bars; the table
// and the keys keep to the bottom.
struct SizeCase {
  int Cols, Rows;
  // At 132 columns there is room for 21 months, 12 of 1992 and the last 9 of 1991, so the first is
  // April 1991.
  std::u32string FirstMonth;  // the chart's first month
};

void ExpectTheHistoryAtItsSize(const PaneScreen& screen, const SizeCase& c) {
  // The table is placed from the bottom: 24, 25 and 43 rows put tableTop at 9, 10 and 28, and the
  // chart gets what is left above the month names.
  const int tableTop = c.Rows - 15, namesRow = tableTop - 1;
  // 80 columns give 71 / 6 + 1 = 12 months with December at column 72, 132 give 21 with December
  // at 126.
  const int months = (c.Cols - 9) / 6 + 1, decemberCol = 6 + 6 * (months - 1);
  SCOPED_TRACE(std::to_string(c.Cols) + " x " + std::to_string(c.Rows));
  // Has to hold before rows are read by number below.
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(c.Rows));
  EXPECT_EQ(Text(screen, 1, (c.Cols - 31) / 2 + 1, 31), U"KARVELLO By TORMANE Version 2.0");
  EXPECT_TRUE(Shows(screen, 2, U"Year 1992"));
  EXPECT_EQ(Text(screen, 3, 2, 15), U"In 7176 +5%    ");
  EXPECT_TRUE(Shows(screen, 4, U" Messages in: linear scale, 0 to 1104 "));
  EXPECT_EQ(Text(screen, namesRow, 6, 3), c.FirstMonth);
  EXPECT_EQ(Text(screen, namesRow, decemberCol, 3), U"Dec");
  // December fills the chart from its first row down to the month names.
  for (int row = 5; row < namesRow; ++row)
    EXPECT_EQ(Text(screen, row, decemberCol, 3), U"███") << "row " << row;
  // January 1992 is the twelfth month from the right. Its bar is a twelfth of the chart: half a
  // cell where the chart has three or four rows, but with 22 rows nearly two cells, so the bottom
  // one is full. Both glyphs are therefore right.
  const std::u32string january = Text(screen, namesRow - 1, 6 + 6 * (months - 12), 3);
  EXPECT_TRUE(january == U"▄▄▄" || january == U"███") << "January 1992 has no bar";
  // With twelve months the chart holds one year and no year numbers are looked for.
  if (months > 12) {
    EXPECT_EQ(Text(screen, tableTop, 6, 6), U" 1991 ");
    EXPECT_EQ(Text(screen, tableTop, 6 + 6 * (months - 12), 6), U" 1992 ");
  }
  EXPECT_EQ(Text(screen, tableTop + 1, 3, 5), U"Month");
  EXPECT_EQ(Text(screen, tableTop + 2, 3, 12), U"Jan       92");
  EXPECT_EQ(Text(screen, c.Rows - 1, 3, 28), U"Total   7176     650     12M");
  EXPECT_TRUE(Shows(screen, c.Rows, U"←→ Year   ↑↓ Measure   L Scale   Q Quit"));
}

TEST_F(HistoryTerminal, TheScreenTakesTheTerminalsSize) {
  const SizeCase cases[] = {{80, 24, U"Jan"}, {80, 25, U"Jan"}, {132, 43, U"Apr"}};
  for (const SizeCase& c : cases) {
    Start(TwoYearLedger(), "", c.Cols, c.Rows);
    ASSERT_TRUE(WaitFor(c.Rows, U"Q Quit"));
    ExpectTheHistoryAtItsSize(CapturePane(pane), c);
    Keys("q");
    ExpectEndsWellAndRestoresTheTerminal();
    // The pane goes first, then its status file. A status left from this round would satisfy the
    // next round's wait at once, before its program had ended.
    StopPane(pane);
    std::remove(dir.File("status").c_str());
  }
}

TEST_F(HistoryTerminal, AResizeDrawsTheScreenAnewAtTheNewSize) {
  Start(TwoYearLedger(), "", 80, 24);
  ASSERT_TRUE(WaitFor(24, U"Q Quit"));
  for (const SizeCase& c : {SizeCase{132, 43, U"Apr"}, SizeCase{80, 25, U"Jan"}}) {
    Tmux(pane,
         "resize-window -t probe -x " + std::to_string(c.Cols) + " -y " + std::to_string(c.Rows));
    ASSERT_TRUE(WaitFor(c.Rows, U"Q Quit"));
    // The keys row alone does not prove that the chart is redrawn, so this also waits for the
    // month names, in row Rows - 16, to start with the right month.
    ASSERT_TRUE(WaitUntil([&] {
      const PaneScreen screen = CapturePane(pane);
      return Text(screen, c.Rows - 16, 6, 3) == c.FirstMonth;
    }));
    ExpectTheHistoryAtItsSize(CapturePane(pane), c);
  }
  Keys("q");
  ExpectEndsWellAndRestoresTheTerminal();
}

// The stations of a real xfbbd week, counted by a run that asks for them,
// on the history screen's S view, and back to the messages on S again.
TEST_F(HistoryTerminal, SShowsTheStationsThatARunCounted) {
  WriteBytes(dir.File("fbblog26.51"),
             ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/fbblog26.51"));
  // Has to come before the history is opened, as this run counts the sessions that the screen then
  // shows.
  ASSERT_EQ(RunProgram(dir.Path, "", "-q -s -c N0CALL -t fbb fbblog26.51").Status, 0);
  // Not Start, which would write a ledger of its own over N0CALL.VXR.
  StartHistory("'" KARVELLO_BINARY "' history --stations");
  ASSERT_TRUE(WaitFor(25, U"S Stations   Q Quit"));
  Keys("S");
  ASSERT_TRUE(WaitFor(4, U" Sessions by the hour they began: 0 to 4 "));
  {
    const PaneScreen screen = CapturePane(pane);
    // Three stations share four sessions: W1ABC has two, the others one each.
    EXPECT_TRUE(Shows(screen, 10, U" Stations 3 "));
    EXPECT_EQ(Text(screen, 11, 3, 76),
              U"Station       Sessions    Hours     Sent     Read   Fwd to Fwd from  Refused");
    EXPECT_EQ(Text(screen, 12, 3, 76),
              U"W1ABC                2      0.0        4        2        0        0        0");
    EXPECT_EQ(Text(screen, 14, 3, 76),
              U"K6BBS                1      0.0        0        0        1        2        1");
    // Hours stand three columns apart from column 5, so 05:00 is at 5 + 3 x 5 = 20.
    EXPECT_EQ(Text(screen, 5, 20, 2), U"██");  // all four sessions began at 05:00
  }
  Keys("S");
  ASSERT_TRUE(WaitFor(4, U" Messages in: "));
  Keys("q");
  ExpectEndsWellAndRestoresTheTerminal();
  EXPECT_EQ(ReadBytes(dir.File("errors")), "");
}

}  // namespace

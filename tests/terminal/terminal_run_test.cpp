// The whole program on a real terminal: tmux at 80 x 25, answered with
// send-keys, read back with capture-pane -e.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/packed_fixtures.h"
#include "support/program_harness.h"
#include "support/test_tools.h"
#include "support/tmux_pane.h"

namespace {

// PC colours as the terminal shows them (ANSI colour numbers).
constexpr int AnsiBlack = 0, AnsiRed = 1, AnsiMagenta = 5, AnsiCyan = 6, AnsiBlue = 4;
constexpr int AnsiLightGreen = 10, AnsiYellow = 11, AnsiLightBlue = 12, AnsiWhite = 15;

std::string Example(const std::string& name) {
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name);
}

void Put(const TmuxPane& pane, const std::string& name, const std::string& bytes) {
  WriteBytes(pane.Dir + name, bytes);
}

// The text of a screen row (1-based) from a 1-based column on.
std::u32string Text(const PaneScreen& screen, int row, int col, std::size_t length) {
  const std::u32string text = RowText(screen, static_cast<std::size_t>(row - 1));
  const std::size_t from = static_cast<std::size_t>(col - 1);
  return from < text.size() ? text.substr(from, length) : std::u32string();
}

const PaneCell& Cell(const PaneScreen& screen, int row, int col) {
  return screen.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(col - 1));
}

bool ScreenShows(const TmuxPane& pane, int row, int col, const std::u32string& text) {
  const PaneScreen screen = CapturePane(pane);
  return screen.size() >= static_cast<std::size_t>(row) &&
         Text(screen, row, col, text.size()) == text;
}

bool ScreenLacks(const TmuxPane& pane, const std::u32string& text) {
  const PaneScreen screen = CapturePane(pane);
  for (std::size_t row = 0; row < screen.size(); ++row) {
    if (RowText(screen, row).find(text) != std::u32string::npos) return false;
  }
  return true;
}

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux"); }
  void TearDown() override { StopPane(pane); }

  // Starts karvello in the pane; its exit status lands in the file "status".
  void Start() {
    ASSERT_TRUE(StartPane(
        pane, "'" KARVELLO_BINARY "'; echo $? > status.part; mv status.part status; sleep 60"));
  }
  // The same with environment settings and a redirection of its own.
  void StartWith(const std::string& environment, const std::string& redirection = "") {
    ASSERT_TRUE(StartPane(pane, "env " + environment + " '" KARVELLO_BINARY "'" + redirection +
                                    "; echo $? > status.part; mv status.part status; sleep 60"));
  }

  // The same run as nobody when the tests run as root, to whom a file's
  // permissions are no hindrance; the pane's directory is open to it.
  void StartUnprivileged() {
    const std::string prefix =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    ASSERT_TRUE(StartPane(pane, prefix +
                                    "'" KARVELLO_BINARY
                                    "'; echo $? > status.part; mv status.part status; sleep 60"));
    std::filesystem::permissions(pane.Dir, std::filesystem::perms::all);
  }

  // Whether the pane's rows, one after the other, hold the text: a line
  // longer than the pane goes on at the next row.
  bool PaneHolds(const std::u32string& text) {
    const PaneScreen screen = CapturePane(pane);
    std::u32string rows;
    for (std::size_t row = 0; row < screen.size(); ++row) rows += RowText(screen, row);
    return rows.find(text) != std::u32string::npos;
  }

  // The program has started and asks for the call; a loaded machine may take a while.
  void WaitForTheFirstQuestion() {
    ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 12, 6, U"What BBS Call ? "); }, 15000));
  }

  void Keys(const std::string& keys) { Tmux(pane, "send-keys -t probe " + keys); }

  // The status is 1 where a log or the list was missing or could not be read.
  void ExpectEndsWellAndRestoresTheTerminal(int status = 0) {
    ASSERT_TRUE(WaitUntil([&] { return PathExists(pane.Dir + "status"); }, 10000));
    EXPECT_EQ(ReadBytes(pane.Dir + "status"), std::to_string(status) + "\n");
    EXPECT_EQ(PaneFormat(pane, "#{cursor_flag}"), "1");
    EXPECT_EQ(PaneFormat(pane, "#{alternate_on}"), "0");
  }

  TmuxPane pane;
};

TEST_F(TerminalRun, DialogueLiveDisplayPauseColoursAndTheMissingFileNotice) {
  Start();
  Put(pane, "MBL313.LOG", Example("MBL313.LOG"));
  Put(pane, "m.lst", "MBL313.LOG\r\nMISSING.LOG\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  {
    const PaneScreen screen = CapturePane(pane);
    EXPECT_EQ(Text(screen, 1, 25, 31), U"KARVELLO By TORMANE Version 2.0");
    EXPECT_EQ(Text(screen, 9, 33, 15), U"BBS LOG ENTRIES");
    EXPECT_EQ(Text(screen, 25, 24, 34), U"Touch 'SPACE BAR' to  Stop Display");
    EXPECT_EQ(Text(screen, 11, 5, 2), U"╔═");
    EXPECT_EQ(Cell(screen, 1, 1).Foreground, AnsiWhite);
    EXPECT_EQ(Cell(screen, 1, 1).Background, AnsiBlue);
  }

  Keys("N0CALL Enter 4 Enter");
  ASSERT_TRUE(
      WaitUntil([&] { return ScreenShows(pane, 19, 6, U"What log type 1, 2, 3 or 5 ? "); }));
  Keys("3 Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 19, 6, U"What Log list ? "); }));
  EXPECT_TRUE(ScreenShows(pane, 15, 6, U"W0RLI (1), WA7MBL Auto (2), MBL313 (3), MBL512 (5)"));
  EXPECT_TRUE(ScreenShows(pane, 16, 6, U"FBB (6)"));
  EXPECT_TRUE(ScreenShows(pane, 17, 6, U"BPQ (7)"));

  // The space bar right behind the answer stops the display after the first line.
  Keys("m.lst Enter Space");
  ASSERT_TRUE(
      WaitUntil([&] { return ScreenShows(pane, 25, 24, U"Touch 'SPACE BAR' to Start Display"); }));
  {
    const PaneScreen screen = CapturePane(pane);
    EXPECT_EQ(Text(screen, 2, 2, 6), U"N0CALL");
    EXPECT_EQ(Text(screen, 2, 21, 10), U"MBL313.LOG");
    EXPECT_EQ(Text(screen, 2, 41, 4), U"Year");
    EXPECT_EQ(Text(screen, 2, 54, 4), U"1992");
    EXPECT_EQ(Text(screen, 2, 59, 5), U"Month");
    EXPECT_EQ(Text(screen, 2, 74, 2), U"03");
    EXPECT_EQ(Text(screen, 3, 2, 13), U"In_Bulletins ");
    EXPECT_EQ(Text(screen, 6, 21, 15), U"Yapp_downloads ");
    EXPECT_EQ(Text(screen, 7, 21, 11), U"Orig_Count ");
    EXPECT_EQ(Text(screen, 3, 16, 1), U"0");
    EXPECT_EQ(Cell(screen, 2, 41).Foreground, AnsiYellow);
    EXPECT_EQ(Cell(screen, 2, 54).Foreground, AnsiWhite);
    EXPECT_EQ(Cell(screen, 3, 16).Background, AnsiBlack);
    EXPECT_EQ(Text(screen, 10, 2, 12), U"C9203010700 ");
    EXPECT_EQ(Cell(screen, 10, 2).Foreground, AnsiYellow);
    EXPECT_EQ(PaneFormat(pane, "#{cursor_flag}"), "0");
  }

  // Any key resumes; the missing file's notice then holds the finished echo.
  Keys("x");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 11, 26, U"MISSING.LOG DOES NOT EXIST"); }));
  {
    const PaneScreen screen = CapturePane(pane);
    EXPECT_EQ(Text(screen, 25, 24, 34), U"Touch 'SPACE BAR' to  Stop Display");
    EXPECT_EQ(Cell(screen, 11, 26).Foreground, AnsiYellow);
    EXPECT_EQ(Cell(screen, 11, 26).Background, AnsiRed);
    // The echo of the file's lines, each in the colour of its kind.
    const int expected[] = {AnsiYellow,    AnsiWhite, AnsiWhite,      AnsiWhite,  AnsiWhite,
                            AnsiWhite,     AnsiWhite, AnsiWhite,      AnsiWhite,  AnsiLightBlue,
                            AnsiLightBlue, AnsiCyan,  AnsiLightGreen, AnsiMagenta};
    for (int i = 0; i < 14; ++i) {
      EXPECT_EQ(Cell(screen, 10 + i, 2).Foreground, expected[i]) << "echo line " << i + 1;
    }
    EXPECT_EQ(Text(screen, 3, 2, 13), U"In_Bulletins ");
    EXPECT_EQ(Text(screen, 3, 16, 1), U" ");  // labels only: a fresh tally
  }
  ASSERT_TRUE(WaitUntil([&] { return ScreenLacks(pane, U"DOES NOT EXIST"); }));
  ExpectEndsWellAndRestoresTheTerminal(1);
  EXPECT_NE(
      ReadBytes(pane.Dir + "N0CALL.VXR").find("\"N0CALL\",\"MBL313.LOG\",\"MBL313\",1992,03,"),
      std::string::npos);
}

// A LinBPQ log by the menu's 7, with no year asked: its first record, a read
// header of several lines, is echoed on its row with each bare CR a space.
TEST_F(TerminalRun, ABpqRecordIsEchoedOnItsRow) {
  Start();
  Put(pane, "log_260130_BBS.txt",
      "260130 00:00:01 >K1ABC     From: G1ABC\rTo: ALL\rType/Status: BN\r\r\r\n"
      "260130 00:00:01 >K1ABC     \r\r[End of Message #10 from G1ABC]\r\n");
  Put(pane, "b.lst", "log_260130_BBS.txt\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL Enter 7 Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 17, 6, U"What Log list ? "); }));
  Keys("b.lst Enter Space");
  ASSERT_TRUE(
      WaitUntil([&] { return ScreenShows(pane, 25, 24, U"Touch 'SPACE BAR' to Start Display"); }));
  {
    const PaneScreen screen = CapturePane(pane);
    EXPECT_EQ(Text(screen, 2, 54, 4), U"2026");
    EXPECT_EQ(Text(screen, 2, 74, 2), U"01");
    EXPECT_EQ(Text(screen, 10, 2, 62),
              U"260130 00:00:01 >K1ABC     From: G1ABC To: ALL Type/Status: BN");
    EXPECT_EQ(Text(screen, 10, 64, 4), U"    ");  // its last CRs, and the row's rest
    EXPECT_EQ(Cell(screen, 10, 2).Foreground, AnsiWhite);
  }
  Keys("x");
  ExpectEndsWellAndRestoresTheTerminal();
  EXPECT_NE(ReadBytes(pane.Dir + "N0CALL.VXR")
                .find("\"N0CALL\",\"log_260130_BBS.txt\",\"BPQ\",2026,01,0,0,0,0,1,0,"),
            std::string::npos);
}

TEST_F(TerminalRun, UnrecognizedEntryNoticeComesAndGoes) {
  Start();
  Put(pane, "W0RLI.LOG", Example("W0RLI.LOG"));
  Put(pane, "w.lst", "W0RLI.LOG\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL Enter 1 Enter w.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 10, 31, U" UNRECOGNIZED ENTRY"); }));
  {
    const PaneScreen screen = CapturePane(pane);
    EXPECT_EQ(Text(screen, 11, 2, 15), U"M9112041300FX W");
    EXPECT_EQ(Cell(screen, 11, 2).Foreground, AnsiYellow);
    EXPECT_EQ(Cell(screen, 11, 2).Background, AnsiRed);
  }
  ASSERT_TRUE(WaitUntil([&] { return ScreenLacks(pane, U"UNRECOGNIZED ENTRY"); }));
  ExpectEndsWellAndRestoresTheTerminal();
}

// Lines held between frames leave the banner as drawing each line would: a
// line of one to three characters dates the tally in the year "19", "199" or
// "1991" (M91 writes 1991) and no month, and the year is written over the
// last one without filling, so "19" after "1991" leaves 1991 on the screen.
TEST_F(TerminalRun, HeldLinesLeaveTheYearAsDrawingEachLineDoes) {
  Start();
  std::string log;
  for (int i = 0; i < 20; ++i) log += "X\r\n";
  log += "M91\r\nX\r\nY\r\n";
  Put(pane, "SHORT.LOG", log);
  Put(pane, "s.lst", "SHORT.LOG\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL Enter 3 Enter s.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 10, 31, U" UNRECOGNIZED ENTRY"); }));
  const std::u32string row = RowText(CapturePane(pane), 1);  // row 2
  std::string shown;
  for (char32_t c : row) shown += c < 0x80 ? static_cast<char>(c) : '?';
  EXPECT_NE(row.find(U"Year         1991"), std::u32string::npos) << shown;
  // Of its 23 lines, one carries an MBL313 date: a log of another kind.
  ExpectEndsWellAndRestoresTheTerminal(1);
}

TEST_F(TerminalRun, MissingListIsSaidInTheEntriesWindow) {
  Start();
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL Enter 1 Enter nothere.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 10, 2, U"List DOES NOT EXIST"); }));
  EXPECT_EQ(Cell(CapturePane(pane), 10, 2).Foreground, AnsiLightGreen);
  ExpectEndsWellAndRestoresTheTerminal(1);
  EXPECT_FALSE(PathExists(pane.Dir + "N0CALL.VXR"));
  EXPECT_TRUE(WaitUntil([&] {
    return PaneHolds(U"karvello: nothere.lst does not exist, 0 records appended to N0CALL.VXR");
  }));
}

// Keys that curses under this TERM does not know must not leave their bytes
// in an answer: the report is named exactly as typed.
struct KeysInAnswers : TerminalRun, ::testing::WithParamInterface<const char*> {};

TEST_P(KeysInAnswers, ExtendedAndUnknownKeysLeaveNothingInTheAnswer) {
  StartWith(std::string("TERM=") + GetParam());
  Put(pane, "W0RLI.LOG", Example("W0RLI.LOG"));
  Put(pane, "w.lst", "W0RLI.LOG\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL C-Left S-F3 Home End M-a Enter");
  ASSERT_TRUE(
      WaitUntil([&] { return ScreenShows(pane, 16, 6, U"What log type 1, 2, 3 or 5 ? "); }));
  EXPECT_TRUE(ScreenShows(pane, 12, 6, U"What BBS Call ? N0CALL "));
  Keys("1 Enter w.lst Enter");
  ExpectEndsWellAndRestoresTheTerminal();
  std::vector<std::string> reports;
  for (const auto& entry : std::filesystem::directory_iterator(pane.Dir)) {
    if (entry.path().extension() == ".VXR") reports.push_back(entry.path().filename());
  }
  EXPECT_EQ(reports, std::vector<std::string>{"N0CALL.VXR"});
  EXPECT_NE(ReadBytes(pane.Dir + "N0CALL.VXR").find("\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1991,12,"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Terms, KeysInAnswers, ::testing::Values("screen", "xterm-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// A person at the keyboard of plain mode sees each question (and the menu)
// on standard error: on a terminal that cannot address its cursor, and when
// standard output is not the terminal.
struct PlainAtTheKeyboard : TerminalRun,
                            ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(PlainAtTheKeyboard, QuestionsAreShownBeforeEachAnswer) {
  StartWith(GetParam().first, GetParam().second);
  Put(pane, "MBL512.LOG", Example("MBL512.LOG"));
  Put(pane, "m.lst", "MBL512.LOG\r\n");
  auto paneHolds = [&](const std::u32string& text) { return !ScreenLacks(pane, text); };
  ASSERT_TRUE(WaitUntil([&] { return paneHolds(U"What BBS Call ? "); }, 15000));
  EXPECT_FALSE(paneHolds(U"What log type"));  // one question at a time
  EXPECT_FALSE(paneHolds(U"═"));              // no frame drawn
  Keys("N0CALL Enter");
  ASSERT_TRUE(WaitUntil([&] { return paneHolds(U"What log type 1, 2, 3 or 5 ? "); }));
  EXPECT_TRUE(paneHolds(U"W0RLI (1), WA7MBL Auto (2), MBL313 (3), MBL512 (5)"));
  EXPECT_TRUE(paneHolds(U"FBB (6)"));
  EXPECT_TRUE(paneHolds(U"BPQ (7)"));
  Keys("8 Enter");  // not on the menu: the menu and its question come again
  ASSERT_TRUE(WaitUntil([&] {
    const PaneScreen screen = CapturePane(pane);
    int questions = 0;
    for (std::size_t row = 0; row < screen.size(); ++row) {
      if (RowText(screen, row).find(U"What log type") != std::u32string::npos) ++questions;
    }
    return questions == 2;
  }));
  Keys("5 Enter");
  ASSERT_TRUE(WaitUntil([&] { return paneHolds(U"Which Year (19XX) ? "); }));
  Keys("1992 Enter");
  ASSERT_TRUE(WaitUntil([&] { return paneHolds(U"What Log list ? "); }));
  Keys("m.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return ReadBytes(pane.Dir + "status") != ""; }, 10000));
  EXPECT_EQ(ReadBytes(pane.Dir + "status"), "0\n");
  EXPECT_NE(ReadBytes(pane.Dir + "N0CALL.VXR").find("\"N0CALL\",\"MBL512.LOG\",\"MBL512\",1992,"),
            std::string::npos);
  if (PathExists(pane.Dir + "out.txt")) {
    EXPECT_EQ(ReadBytes(pane.Dir + "out.txt"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PlainAtTheKeyboard,
                         ::testing::Values(std::pair{"TERM=dumb", ""},
                                           std::pair{"TERM=tmux-256color", " > out.txt"}),
                         [](const auto& info) {
                           return std::string(*info.param.second ? "StdoutRedirected"
                                                                 : "DumbTerminal");
                         });

// curses is loaded once the program finds a terminal, not linked: the
// dynamic loader's own account of what it looked for.
TEST_F(TerminalRun, LoadsCursesForTheScreen) {
  StartWith("LD_DEBUG=libs LD_DEBUG_OUTPUT=loader");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  std::string loader;
  for (const auto& entry : std::filesystem::directory_iterator(pane.Dir)) {
    if (entry.path().filename().string().starts_with("loader.")) loader += ReadBytes(entry.path());
  }
  EXPECT_NE(loader.find("find library=libncursesw.so.6"), std::string::npos) << loader;
  EXPECT_NE(loader.find("find library=libtinfo.so.6"), std::string::npos) << loader;
}

// Without an ncursesw that loads, the run is the plain one at the keyboard,
// after one line that says why: here a libncursesw.so.6 found first through
// LD_LIBRARY_PATH that is no library at all, and one that lacks curses' calls.
struct WithoutCurses : TerminalRun, ::testing::WithParamInterface<bool> {};

TEST_P(WithoutCurses, TheRunIsPlainAfterOneLineThatSaysWhy) {
  const bool hollowLibrary = GetParam();
  const TempDir notALibrary;
  WriteBytes(notALibrary.Path + "/libncursesw.so.6", "not a library\n");
  const std::string libraries = hollowLibrary ? KARVELLO_HOLLOW_NCURSESW_DIR : notALibrary.Path;
  StartWith("LD_LIBRARY_PATH='" + libraries + "'");
  Put(pane, "W0RLI.LOG", Example("W0RLI.LOG"));
  Put(pane, "w.lst", "W0RLI.LOG\r\n");
  ASSERT_TRUE(WaitUntil([&] { return PaneHolds(U"What BBS Call ? "); }, 15000));
  const std::string reason = hollowLibrary ? ": undefined symbol: " : ": file too short";
  EXPECT_TRUE(PaneHolds(FromUtf8("karvello: no screen without ncursesw: " + libraries +
                                 "/libncursesw.so.6" + reason)));
  EXPECT_TRUE(ScreenLacks(pane, U"═"));  // no frame drawn
  Keys("N0CALL Enter");
  ASSERT_TRUE(WaitUntil([&] { return PaneHolds(U"What log type 1, 2, 3 or 5 ? "); }));
  Keys("1 Enter");
  ASSERT_TRUE(WaitUntil([&] { return PaneHolds(U"What Log list ? "); }));
  Keys("w.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return PathExists(pane.Dir + "status"); }, 10000));
  EXPECT_EQ(ReadBytes(pane.Dir + "status"), "0\n");
  EXPECT_NE(ReadBytes(pane.Dir + "N0CALL.VXR").find("\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1991,12,"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Libraries, WithoutCurses, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "LibraryWithoutCursesCalls" : "NotALibrary");
});

// NO_COLOR: the whole program without a single colour on the screen.
TEST_F(TerminalRun, NoColourLeavesEveryCellInTheTerminalsOwnColours) {
  StartWith("NO_COLOR=1");
  Put(pane, "W0RLI.LOG", Example("W0RLI.LOG"));
  Put(pane, "w.lst", "W0RLI.LOG\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL Enter 1 Enter w.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 10, 31, U" UNRECOGNIZED ENTRY"); }));
  const PaneScreen screen = CapturePane(pane);
  for (std::size_t row = 0; row < screen.size(); ++row) {
    for (std::size_t col = 0; col < screen[row].size(); ++col) {
      EXPECT_EQ(screen[row][col].Foreground, -1) << "row " << row + 1 << " col " << col + 1;
      EXPECT_EQ(screen[row][col].Background, -1) << "row " << row + 1 << " col " << col + 1;
    }
  }
  EXPECT_TRUE(Cell(screen, 1, 25).Bold);  // the title, bright white
  EXPECT_EQ(Text(screen, 11, 2, 15), U"M9112041300FX W");
  ExpectEndsWellAndRestoresTheTerminal();
}

// The screen is gone once the terminal is put back: one line on the shell's
// screen says what the run did. A file that is there but cannot be opened
// has a notice of its own, with the reason, and is counted apart.
TEST_F(TerminalRun, TheClosingLineAndTheNoticeOfAFileThatCannotBeOpened) {
  StartUnprivileged();
  Put(pane, "MBL313.LOG", Example("MBL313.LOG"));
  Put(pane, "SECRET.LOG", Example("MBL313.LOG"));
  ASSERT_EQ(chmod((pane.Dir + "SECRET.LOG").c_str(), 0), 0);
  Put(pane, "m.lst", "MBL313.LOG\r\nSECRET.LOG\r\nMISSING.LOG\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL Enter 3 Enter m.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 11, 26, U"SECRET.LOG:"); }));
  {
    const PaneScreen screen = CapturePane(pane);
    EXPECT_EQ(Text(screen, 12, 26, 17), U"Permission denied");
    EXPECT_EQ(Cell(screen, 12, 26).Background, AnsiRed);
  }
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 11, 26, U"MISSING.LOG DOES NOT EXIST"); }));
  ExpectEndsWellAndRestoresTheTerminal(1);
  EXPECT_TRUE(WaitUntil([&] {
    return PaneHolds(
        U"karvello: 1 log file read, 1 missing, 1 unreadable, 1 record appended to N0CALL.VXR");
  }));
}

// -q leaves the shell's screen without the closing line; -v changes nothing
// of it on a terminal.
TEST_F(TerminalRun, QuietLeavesNoClosingLineAfterTheScreen) {
  for (const char* told : {"-q", "-v"}) {
    SCOPED_TRACE(told);
    TmuxPane run;
    ASSERT_TRUE(StartPane(run, "cp '" KARVELLO_SOURCE_DIR
                               "/examples/MBL313.LOG' . && '" KARVELLO_BINARY "' " +
                                   std::string(told) +
                                   " -c N0CALL -t 3 MBL313.LOG; echo $? > status.part; mv "
                                   "status.part status; echo ran-to-its-end; sleep 60"));
    ASSERT_TRUE(WaitUntil([&] { return PathExists(run.Dir + "status"); }, 15000));
    EXPECT_EQ(ReadBytes(run.Dir + "status"), "0\n");
    // What the run wrote is on the screen once what the shell wrote after it is.
    ASSERT_TRUE(WaitUntil([&] { return !ScreenLacks(run, U"ran-to-its-end"); }, 15000));
    const std::u32string line = U"karvello: 1 log file read, 1 record appended to N0CALL.VXR";
    EXPECT_EQ(ScreenLacks(run, line), std::string(told) == "-q");
  }
}

// Members that cannot be read (one encrypted, one whose CRC fails at its
// end) and an ARC archive get the unreadable-file notice with their reason
// and are counted apart, with no record; the members read count as log files.
TEST_F(TerminalRun, PackedLogsThatCannotBeReadAreNoticedAndCounted) {
  REQUIRE_TEST_TOOL(HaveCommand("zip") && HaveCommand("arc") && HaveCommand("7z"),
                    "zip, arc or 7z");
  Start();
  Put(pane, "MBL313.LOG", Example("MBL313.LOG"));
  Put(pane, "MBL512.LOG", Example("MBL512.LOG"));
  const std::string dir = ShellQuote(pane.Dir);
  ASSERT_EQ(std::system(("cd " + dir +
                         " && zip -q -0 L.ZIP MBL313.LOG && zip -q -P pw L.ZIP "
                         "MBL512.LOG && arc a OLD.ARC MBL313.LOG >/dev/null")
                            .c_str()),
            0);
  MakeStoredZip(pane.Dir + "/CRC.ZIP", {{"MBL313.LOG", Example("MBL313.LOG")}});
  FlipByte(pane.Dir + "/CRC.ZIP", 30 + 10 + 596 - 1);
  // A solid 7z spoilt in its first member: the two after it are not read.
  ASSERT_EQ(std::system(("cd " + dir +
                         " && cp MBL313.LOG A.LOG && cp MBL512.LOG B.LOG && "
                         "7z a -bd -mx=9 S.7z MBL313.LOG A.LOG B.LOG >/dev/null")
                            .c_str()),
            0);
  FlipByte(pane.Dir + "/S.7z", 60);
  Put(pane, "p.lst", "L.ZIP\r\nCRC.ZIP\r\nOLD.ARC\r\nS.7z\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL Enter 3 Enter p.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 11, 26, U"L.ZIP(MBL512.LOG):"); }));
  EXPECT_EQ(Text(CapturePane(pane), 12, 26, 9), U"encrypted");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 11, 26, U"CRC.ZIP(MBL313.LOG):"); }));
  EXPECT_EQ(Text(CapturePane(pane), 12, 26, 12), U"corrupt data");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 11, 26, U"OLD.ARC:"); }));
  EXPECT_EQ(Text(CapturePane(pane), 12, 26, 25), U"ARC: unpack it with arc x");
  // The name and what is not read wrap; the reason stays in view below them.
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 11, 26, U"not read:"); }));
  EXPECT_EQ(Text(CapturePane(pane), 12, 26, 12), U"corrupt data");
  ExpectEndsWellAndRestoresTheTerminal(1);
  EXPECT_TRUE(WaitUntil([&] {
    return PaneHolds(U"karvello: 1 log file read, 6 unreadable, 1 record appended to N0CALL.VXR");
  }));
}

// The same characters typed give the same bytes as in plain mode: under a
// UTF-8 locale the report is named in UTF-8, a list with a UTF-8 name is
// found and the screen shows the characters, while a character without a
// CP437 glyph (the euro sign) is refused; under the C locale every byte
// typed stands as it came, as plain mode takes it.
struct TypedUtf8 : TerminalRun, ::testing::WithParamInterface<const char*> {};

TEST_P(TypedUtf8, TheReportAndTheListAreNamedAsTyped) {
  const bool utf8 = std::string(GetParam()) != "C";
  StartWith(std::string("LC_ALL=") + GetParam());
  Put(pane, "MBL313.LOG", Example("MBL313.LOG"));
  Put(pane, "l\xC3\xB6g.lst", "MBL313.LOG\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Tmux(pane, "send-keys -t probe -l " + ShellQuote("CAF\xC3\xA9\xE2\x82\xAC"));
  Keys("Enter 3 Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 17, 6, U"What Log list ? "); }));
  if (utf8) {
    EXPECT_TRUE(ScreenShows(pane, 12, 6, U"What BBS Call ? CAF\u00e9 "));
  }
  Tmux(pane, "send-keys -t probe -l " + ShellQuote("l\xC3\xB6g.lst"));
  Keys("Enter");
  ExpectEndsWellAndRestoresTheTerminal();
  const std::string call = utf8 ? "CAF\xC3\xA9" : "CAF\xC3\xA9\xE2\x82\xAC";
  EXPECT_NE(ReadBytes(pane.Dir + call + ".VXR").find("\"" + call + "\",\"MBL313.LOG\",\"MBL313\","),
            std::string::npos);
  std::vector<std::string> reports;
  for (const auto& entry : std::filesystem::directory_iterator(pane.Dir)) {
    if (entry.path().extension() == ".VXR") reports.push_back(entry.path().filename());
  }
  EXPECT_EQ(reports, std::vector<std::string>{call + ".VXR"});
}

INSTANTIATE_TEST_SUITE_P(Locales, TypedUtf8, ::testing::Values("C.UTF-8", "C"),
                         [](const auto& info) {
                           return std::string(info.param) == "C" ? "C" : "Utf8";
                         });

// A counter of six digits keeps to its five columns: the next label stands
// whole while the " UNRECOGNIZED ENTRY" notice holds the screen.
TEST_F(TerminalRun, ASixDigitCounterLeavesTheNextLabelWhole) {
  Start();
  std::string log;
  for (int i = 0; i < 131918; ++i) log += "M9112010802SA WB0TAX ALL@USA\r\n";
  log += "M9112041300FX W0RLI             #1207 odd forward code\r\n";
  Put(pane, "BUSY.LOG", log);
  Put(pane, "b.lst", "BUSY.LOG\r\n");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Keys("N0CALL Enter 1 Enter b.lst Enter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 10, 31, U" UNRECOGNIZED ENTRY"); }, 20000));
  EXPECT_EQ(Text(CapturePane(pane), 3, 2, 33), U"In_Bulletins  131k In_Personals  ");
  ExpectEndsWellAndRestoresTheTerminal();
  EXPECT_NE(ReadBytes(pane.Dir + "N0CALL.VXR").find("\"BUSY.LOG\",\"W0RLI\",1991,12,131918,"),
            std::string::npos);
}

// A log that waits for its writer (a FIFO opens once one comes, a pipe reads
// once its bytes do) finds the screen shown: the banner with its labels and
// the entries window stand while the run waits.
TEST_F(TerminalRun, TheScreenStandsWhileALogWaitsForItsWriter) {
  struct Case {
    const char* Name;
    std::string Command;  // in the pane's directory: the log comes once "go" is there
    std::string LogName;  // as the record names it
  };
  const std::string karvello = "'" KARVELLO_BINARY "' -c N0CALL -t w0rli ";
  const Case cases[] = {
      {"a FIFO",
       "mkfifo LOG.FIFO; (while [ ! -e go ]; do sleep 0.05; done; cat W0RLI.LOG > LOG.FIFO) & " +
           karvello + "LOG.FIFO",
       "LOG.FIFO"},
      {"a pipe",
       "bash -c " +
           ShellQuote(karvello + "<(while [ ! -e go ]; do sleep 0.05; done; cat W0RLI.LOG)"),
       "/dev/fd/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TmuxPane waiting;
    ASSERT_TRUE(
        StartPane(waiting, c.Command + "; echo $? > status.part; mv status.part status; sleep 60"));
    Put(waiting, "W0RLI.LOG", Example("W0RLI.LOG"));
    ASSERT_TRUE(WaitUntil([&] { return ScreenShows(waiting, 2, 41, U"Year"); }, 15000));
    {
      const PaneScreen screen = CapturePane(waiting);
      EXPECT_EQ(Text(screen, 1, 25, 31), U"KARVELLO By TORMANE Version 2.0");
      EXPECT_EQ(Text(screen, 9, 33, 15), U"BBS LOG ENTRIES");
      EXPECT_EQ(Text(screen, 25, 24, 34), U"Touch 'SPACE BAR' to  Stop Display");
    }
    EXPECT_FALSE(PathExists(waiting.Dir + "status")) << "the run did not wait";
    Put(waiting, "go", "");
    ASSERT_TRUE(WaitUntil([&] { return PathExists(waiting.Dir + "status"); }, 10000));
    EXPECT_EQ(ReadBytes(waiting.Dir + "status"), "0\n");
    EXPECT_NE(ReadBytes(waiting.Dir + "N0CALL.VXR").find("\"" + c.LogName), std::string::npos);
  }
}

// Any terminal of at least 80 x 24: on 24 rows the entries window is a row
// shorter and every text of the screen is in view; a larger terminal shows
// the 80 x 25 screen in its middle.
TEST_F(TerminalRun, EveryTextOfTheScreenIsInViewOnTerminalsOfEachSize) {
  struct Case {
    int Cols, Rows;
    int Top, Left;  // where the screen's first cell stands, 0-based
    int ScreenRows;
  };
  const Case cases[] = {{80, 24, 0, 0, 24}, {80, 25, 0, 0, 25}, {132, 43, 9, 26, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Cols) + " x " + std::to_string(c.Rows));
    TmuxPane sized;
    ASSERT_TRUE(StartPane(
        sized, "'" KARVELLO_BINARY "'; echo $? > status.part; mv status.part status; sleep 60",
        c.Cols, c.Rows));
    std::string log;
    for (int i = 0; i < 30; ++i) log += "M9112010802SA line " + std::to_string(i) + "\r\n";
    Put(sized, "FULL.LOG", log + "M9112041300FX W0RLI odd forward code\r\n");
    Put(sized, "w.lst", "FULL.LOG\r\nMISSING.LOG\r\n");
    auto at = [&](int row, int col, const std::u32string& text) {
      return ScreenShows(sized, c.Top + row, c.Left + col, text);
    };
    ASSERT_TRUE(WaitUntil([&] { return at(12, 6, U"What BBS Call ? "); }, 15000));
    EXPECT_TRUE(at(1, 25, U"KARVELLO By TORMANE Version 2.0"));
    EXPECT_TRUE(at(9, 33, U"BBS LOG ENTRIES"));
    EXPECT_TRUE(at(c.ScreenRows, 24, U"Touch 'SPACE BAR' to  Stop Display"));
    EXPECT_TRUE(at(c.ScreenRows, 1, U"╚") && at(c.ScreenRows, 80, U"╝"));
    EXPECT_TRUE(at(20, 5, U"╚"));  // the dialogue's last row
    EXPECT_EQ(PaneFormat(sized, "#{cursor_x},#{cursor_y}"),
              std::to_string(c.Left + 21) + "," + std::to_string(c.Top + 11));
    Tmux(sized, "send-keys -t probe N0CALL Enter 1 Enter w.lst Enter");
    ASSERT_TRUE(WaitUntil([&] { return at(10, 31, U" UNRECOGNIZED ENTRY"); }, 10000));
    EXPECT_TRUE(at(2, 2, U"N0CALL             FULL.LOG            Year         1991 Month"));
    EXPECT_TRUE(at(3, 2, U"In_Bulletins  30"));
    EXPECT_TRUE(at(7, 2, U"Reject_Count  0    Orig_Count     0"));
    EXPECT_TRUE(at(11, 2, U"M9112041300FX W0RLI"));
    // The echo scrolls on the window's last interior row, above the border.
    EXPECT_TRUE(at(c.ScreenRows - 2, 2, U"M9112010802SA line 29"));
    EXPECT_TRUE(at(c.ScreenRows - 1, 2, std::u32string(78, U' ')));
    EXPECT_TRUE(at(c.ScreenRows, 24, U"Touch 'SPACE BAR' to  Stop Display"));
    ASSERT_TRUE(WaitUntil([&] { return at(11, 26, U"MISSING.LOG DOES NOT EXIST"); }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return PathExists(sized.Dir + "status"); }, 10000));
    EXPECT_EQ(ReadBytes(sized.Dir + "status"), "1\n");  // MISSING.LOG
  }
}

// Esc at any question leaves the run as Ctrl-C does: status 130, the
// terminal put back, no report. The dialogue's bottom border says so.
TEST_F(TerminalRun, EscAtEveryQuestionLeavesTheRun) {
  struct Case {
    const char* Keys;  // the answers before the question left
    int Row;           // where its question stands
    const char32_t* Question;
  };
  const Case cases[] = {
      {"", 12, U"What BBS Call ? "},
      {"N0CALL Enter", 16, U"What log type 1, 2, 3 or 5 ? "},
      {"N0CALL Enter 5 Enter", 17, U"Which Year (19XX) ? "},
      {"N0CALL Enter 5 Enter 92 Enter", 18, U"What Log list ? "},
      {"N0CALL Enter 1 Enter", 17, U"What Log list ? "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    TmuxPane run;
    ASSERT_TRUE(StartPane(
        run, "'" KARVELLO_BINARY "'; echo $? > status.part; mv status.part status; sleep 60"));
    ASSERT_TRUE(WaitUntil([&] { return ScreenShows(run, 12, 6, U"What BBS Call ? "); }, 15000));
    EXPECT_TRUE(ScreenShows(run, 20, 26, U"Esc or Ctrl-C leaves the run"));
    if (*c.Keys != '\0') Tmux(run, "send-keys -t probe " + std::string(c.Keys));
    ASSERT_TRUE(WaitUntil([&] { return ScreenShows(run, c.Row, 6, c.Question); }));
    Tmux(run, "send-keys -t probe Escape");
    ASSERT_TRUE(WaitUntil([&] { return PathExists(run.Dir + "status"); }, 10000));
    EXPECT_EQ(ReadBytes(run.Dir + "status"), "130\n");
    EXPECT_EQ(PaneFormat(run, "#{cursor_flag}"), "1");
    EXPECT_EQ(PaneFormat(run, "#{alternate_on}"), "0");
    EXPECT_FALSE(PathExists(run.Dir + "N0CALL.VXR"));
  }
}

// A resize draws the screen anew in the middle of the terminal.
TEST_F(TerminalRun, AResizeMovesTheScreenToTheMiddle) {
  Start();
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstQuestion());
  Tmux(pane, "resize-window -t probe -x 100 -y 31");
  ASSERT_TRUE(WaitUntil([&] { return ScreenShows(pane, 3 + 12, 10 + 6, U"What BBS Call ? "); }));
  EXPECT_TRUE(ScreenShows(pane, 3 + 25, 10 + 24, U"Touch 'SPACE BAR' to  Stop Display"));
  EXPECT_TRUE(ScreenLacks(pane, U"karvello needs"));
  Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return PathExists(pane.Dir + "status"); }, 10000));
}

}  // namespace

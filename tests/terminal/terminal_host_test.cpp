// The terminal host seen from outside: the probe program in a tmux pane, its
// screen read back with `capture-pane -e`.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/test_tools.h"
#include "support/tmux_pane.h"

namespace {

// Code page 437 as the PC draws it; cell 00h shows blank and FFh is a no-break space.
const std::u32string Cp437Glyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"        // 00h
    U" !\"#$%&'()*+,-./0123456789:;<=>?"       // 20h
    U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"       // 40h
    U"`abcdefghijklmnopqrstuvwxyz{|}~⌂"        // 60h
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 80h
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // A0h
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // C0h
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // E0h

// The PC's colour numbers as ANSI colour numbers.
constexpr int AnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct TerminalHost : ::testing::Test {
  TmuxPane pane;

  void SetUp() override { REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux"); }
  void TearDown() override { StopPane(pane); }

  // The probe inside a shell that records the terminal's modes before and
  // after, and the exit status; a trap (not an ignore) keeps the shell alive
  // through Ctrl-C while the probe gets the default disposition.
  void StartProbe(const std::string& term, const std::string& arguments, int cols = 80,
                  int rows = 25, bool gated = false) {
    std::string command = std::string(gated ? "while [ ! -e go ]; do sleep 0.02; done; " : "") +
                          "trap true INT; stty -g > before; env TERM=" + term + " LC_ALL=C.UTF-8 " +
                          HOST_PROBE + " " + arguments +
                          "; echo $? > status.part; mv status.part status; stty -g > after.part; "
                          "mv after.part after; echo ended; sleep 60";
    ASSERT_TRUE(StartPane(pane, command, cols, rows));
  }
  void WaitForReady() {
    ASSERT_TRUE(WaitUntil([&] { return PathExists(Ready()); }))
        << "the probe did not present its screen";
  }
  std::string Ready() const { return pane.Dir + "ready"; }
  int ProbePid() const { return std::stoi(ReadBytes(Ready())); }

  std::string ExitStatus() {
    WaitUntil([&] { return PathExists(pane.Dir + "after"); });
    std::string status = ReadBytes(pane.Dir + "status");
    while (!status.empty() && status.back() == '\n') status.pop_back();
    return status;
  }

  // Modes, screen and cursor as the shell had them.
  void ExpectTerminalRestored() {
    ASSERT_TRUE(WaitUntil([&] { return PathExists(pane.Dir + "after"); }));
    EXPECT_EQ(ReadBytes(pane.Dir + "before"), ReadBytes(pane.Dir + "after"));
    EXPECT_EQ(PaneFormat(pane, "#{alternate_on}"), "0");
    EXPECT_EQ(PaneFormat(pane, "#{cursor_flag}"), "1");
    EXPECT_EQ(PaneFormat(pane, "#{keypad_cursor_flag}"), "0");
    EXPECT_TRUE(WaitUntil([&] {
      PaneScreen screen = CapturePane(pane);
      for (std::size_t row = 0; row < screen.size(); ++row) {
        if (RowText(screen, row).find(U"ended") != std::u32string::npos) return true;
      }
      return false;
    })) << "the shell's screen did not come back";
  }

  // The screen's first rows, from the terminal's row top and column left.
  static bool GlyphRowsShown(const PaneScreen& screen, std::size_t cols, std::size_t top = 0,
                             std::size_t left = 0) {
    for (std::size_t row = 0; row < 3; ++row) {
      if (screen.size() <= top + row ||
          RowText(screen, top + row).substr(left, cols) != Cp437Glyphs.substr(row * 80, cols))
        return false;
    }
    return true;
  }
};

// ---- every glyph and every attribute ---------------------------------------

struct TermCase {
  const char* Term;
  bool SixteenColours;  // bright foregrounds as colours 8 to 15; else as bold
};

void PrintTo(const TermCase& c, std::ostream* out) {
  *out << c.Term;
}

struct GlyphScreen : TerminalHost, ::testing::WithParamInterface<TermCase> {};

TEST_P(GlyphScreen, ShowsEveryGlyphAsItsUnicodeCharacterAndEveryAttributeAsItsColours) {
  const TermCase& term = GetParam();
  StartProbe(term.Term, "glyphs " + Ready());
  WaitForReady();
  PaneScreen screen;
  ASSERT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return GlyphRowsShown(screen, 80) && screen.size() >= 8 && screen[7].size() >= 16;
  })) << "screen never matched";

  for (unsigned glyph = 0; glyph < 256; ++glyph) {
    const PaneCell& cell = screen[glyph / 80][glyph % 80];
    EXPECT_EQ(cell.Glyph, Cp437Glyphs[glyph]) << "glyph " << glyph;
    EXPECT_EQ(cell.Foreground, 7) << "glyph " << glyph;
    EXPECT_EQ(cell.Background, 0) << "glyph " << glyph;
    EXPECT_FALSE(cell.Bold || cell.Blink || cell.Reverse) << "glyph " << glyph;
  }
  for (unsigned attribute = 0; attribute < 256; ++attribute) {
    unsigned index = 320 + attribute;
    const PaneCell& cell = screen[index / 80][index % 80];
    unsigned foreground = attribute & 0x0F;
    EXPECT_EQ(cell.Glyph, static_cast<char32_t>(U'A' + attribute % 26))
        << "attribute " << attribute;
    int expectedForeground =
        AnsiOf[foreground & 7] + (term.SixteenColours && (foreground & 8) ? 8 : 0);
    EXPECT_EQ(cell.Foreground, expectedForeground) << "attribute " << attribute;
    EXPECT_EQ(cell.Background, AnsiOf[(attribute >> 4) & 7]) << "attribute " << attribute;
    EXPECT_EQ(cell.Bold, !term.SixteenColours && (foreground & 8)) << "attribute " << attribute;
    EXPECT_EQ(cell.Blink, (attribute & 0x80) != 0) << "attribute " << attribute;
    EXPECT_FALSE(cell.Reverse) << "attribute " << attribute;
  }
  // The cursor stands after the console's text, row 10, column 12.
  EXPECT_EQ(PaneFormat(pane, "#{cursor_x},#{cursor_y}"), "11,9");
  EXPECT_EQ(PaneFormat(pane, "#{cursor_flag}"), "1");

  Tmux(pane, "send-keys -t probe x");
  EXPECT_EQ(ExitStatus(), "0");
  ExpectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Terms, GlyphScreen,
                         ::testing::Values(TermCase{"tmux-256color", true},
                                           TermCase{"screen", false}),
                         [](const auto& info) {
                           std::string name = info.param.Term;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// NO_COLOR set and not empty: no colour at all, the monochrome look instead
// (bright as bold, a background brighter than the foreground as reverse video).
// Set but empty, it asks nothing.
TEST_F(TerminalHost, NoColourDrawsEveryAttributeInTheMonochromeLook) {
  StartProbe("tmux-256color NO_COLOR=1", "glyphs " + Ready());
  WaitForReady();
  PaneScreen screen;
  ASSERT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return GlyphRowsShown(screen, 80) && screen.size() >= 8 && screen[7].size() >= 16;
  })) << "screen never matched";
  for (std::size_t row = 0; row < screen.size(); ++row) {
    for (std::size_t col = 0; col < screen[row].size(); ++col) {
      EXPECT_EQ(screen[row][col].Foreground, -1) << "row " << row << " col " << col;
      EXPECT_EQ(screen[row][col].Background, -1) << "row " << row << " col " << col;
    }
  }
  for (unsigned attribute = 0; attribute < 256; ++attribute) {
    unsigned index = 320 + attribute;
    const PaneCell& cell = screen[index / 80][index % 80];
    unsigned foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
    EXPECT_EQ(cell.Bold, (foreground & 8) != 0) << "attribute " << attribute;
    EXPECT_EQ(cell.Reverse, background > (foreground & 7)) << "attribute " << attribute;
    EXPECT_EQ(cell.Blink, (attribute & 0x80) != 0) << "attribute " << attribute;
  }
  Tmux(pane, "send-keys -t probe x");
  EXPECT_EQ(ExitStatus(), "0");
  ExpectTerminalRestored();
}

TEST_F(TerminalHost, AnEmptyNoColourKeepsTheColours) {
  StartProbe("tmux-256color NO_COLOR=", "glyphs " + Ready());
  WaitForReady();
  PaneScreen screen;
  EXPECT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return screen.size() >= 8 && screen[4].size() > 0x1F &&
           screen[4][0x1F].Background == AnsiOf[1] && screen[4][0x1F].Foreground == 15;
  })) << "attribute 1Fh is not bright white on blue";
  Tmux(pane, "send-keys -t probe x");
  EXPECT_EQ(ExitStatus(), "0");
}

// ---- no byte of a log line reaches the terminal raw ------------------------

TEST_F(TerminalHost, EscapeSequencesShowAsGlyphsAndChangeNothing) {
  StartProbe("tmux-256color", "safety " + Ready(), 80, 25, true);
  Tmux(pane, "select-pane -t probe -T original");
  std::FILE* go = std::fopen((pane.Dir + "go").c_str(), "w");
  ASSERT_NE(go, nullptr);
  std::fclose(go);
  WaitForReady();
  PaneScreen screen;
  EXPECT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return RowText(screen, 3).substr(0, 5) == U"after";
  }));
  EXPECT_EQ(RowText(screen, 0).substr(0, 7), U"before ");
  EXPECT_EQ(RowText(screen, 1).substr(0, 10), U"←]0;owned ");  // BEL sounds and prints nothing
  EXPECT_EQ(RowText(screen, 2).substr(0, 5), U"←[2J ");
  EXPECT_EQ(PaneFormat(pane, "#{pane_title}"), "original");
  EXPECT_EQ(PaneFormat(pane, "#{cursor_flag}"), "0");  // hidden through the BIOS cursor shape
  Tmux(pane, "send-keys -t probe x");
  EXPECT_EQ(ExitStatus(), "0");
}

// A locale that cannot show Unicode gets ASCII stand-ins, never raw bytes.
TEST_F(TerminalHost, WithoutAUnicodeLocaleGlyphsBecomeAsciiStandIns) {
  std::string command = "env TERM=tmux-256color LC_ALL=C " + std::string(HOST_PROBE) + " glyphs " +
                        Ready() + "; sleep 60";
  ASSERT_TRUE(StartPane(pane, command));
  WaitForReady();
  PaneScreen screen;
  EXPECT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return RowText(screen, 2).substr(16, 5) == U"###|+";  // B0h to B4h
  }));
  EXPECT_EQ(RowText(screen, 0).substr(0, 3), U" ??");
  EXPECT_EQ(RowText(screen, 0).substr(32, 4), U" !\"#");
  EXPECT_EQ(RowText(screen, 2).substr(35, 3), U"+-+");  // C3h to C5h
}

// ---- size ------------------------------------------------------------------

TEST_F(TerminalHost, ATooSmallTerminalShowsWhatFitsAndANoticeUntilItGrowsWhileTheProgramWorks) {
  StartProbe("tmux-256color", "scroll " + Ready());
  WaitForReady();
  Tmux(pane, "resize-window -t probe -x 60 -y 20");
  PaneScreen screen;
  EXPECT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return screen.size() == 20 &&
           RowText(screen, 19).find(U"The terminal is 60 x 20; karvello needs 80 x 25.") !=
               std::u32string::npos;
  })) << "no notice";
  EXPECT_TRUE(GlyphRowsShown(screen, 60));
  EXPECT_TRUE(screen[19][1].Reverse);

  Tmux(pane, "resize-window -t probe -x 80 -y 25");
  auto noticeGone = [&] {
    for (std::size_t row = 0; row < screen.size(); ++row) {
      if (RowText(screen, row).find(U"karvello needs") != std::u32string::npos) return false;
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return screen.size() == 25 && GlyphRowsShown(screen, 80) && noticeGone();
  })) << "the full screen did not come back";
  Tmux(pane, "send-keys -t probe x");
  EXPECT_EQ(ExitStatus(), "0");
  ExpectTerminalRestored();
}

TEST_F(TerminalHost, StartsInATooSmallTerminalAndShowsAllOnceItIsLargeEnough) {
  StartProbe("tmux-256color", "glyphs " + Ready(), 40, 10);
  WaitForReady();
  PaneScreen screen;
  EXPECT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return screen.size() == 10 &&
           RowText(screen, 9).find(U" Terminal 40 x 10; needs 80 x 25.") != std::u32string::npos;
  }));
  EXPECT_TRUE(GlyphRowsShown(screen, 40));
  EXPECT_EQ(PaneFormat(pane, "#{cursor_flag}"), "0");  // its place is not on the terminal

  // A larger terminal shows the 80 x 25 screen in its middle.
  Tmux(pane, "resize-window -t probe -x 100 -y 30");
  EXPECT_TRUE(WaitUntil([&] {
    screen = CapturePane(pane);
    return screen.size() == 30 && GlyphRowsShown(screen, 80, 2, 10);
  }));
  for (std::size_t row : {0, 1, 27, 28, 29})
    EXPECT_EQ(RowText(screen, row), std::u32string(100, U' ')) << "row " << row;
  EXPECT_EQ(RowText(screen, 5).substr(0, 10), std::u32string(10, U' '));
  EXPECT_EQ(PaneFormat(pane, "#{cursor_x},#{cursor_y} #{cursor_flag}"), "21,11 1");
  Tmux(pane, "send-keys -t probe x");
  EXPECT_EQ(ExitStatus(), "0");
}

// ---- keys ------------------------------------------------------------------

struct KeyCodes : TerminalHost, ::testing::WithParamInterface<const char*> {};

// Every key as the PC's ReadKey gives it, whatever TERM says; a sequence the
// PC has no key for (unknown, private or cut short) is dropped whole, and the
// key after it comes through as typed.
TEST_P(KeyCodes, KeysBecomePcKeyCodesAndUnknownSequencesAreDroppedWhole) {
  StartProbe(GetParam(), "keys " + Ready() + " keys.out");
  WaitForReady();
  struct Case {
    const char* Keys;  // send-keys arguments
    const char* Codes;
  };
  const Case cases[] = {
      {"a", "97"},
      {"-l é", "130"},
      {"-l ║", "186"},
      {"Up", "0 72"},
      {"Down", "0 80"},
      {"Left", "0 75"},
      {"Right", "0 77"},
      {"Home", "0 71"},
      {"End", "0 79"},
      {"PPage", "0 73"},
      {"NPage", "0 81"},
      {"IC", "0 82"},
      {"DC", "0 83"},
      {"F1", "0 59"},
      {"F3", "0 61"},
      {"F5", "0 63"},
      {"F10", "0 68"},
      {"F12", "0 134"},
      {"BSpace", "8"},
      {"Enter", "13"},
      {"Tab", "9"},
      {"BTab", "0 15"},
      {"Escape", "27"},
      {"C-Left", "0 115"},
      {"C-Right", "0 116"},
      {"C-Home", "0 119"},
      {"C-End", "0 117"},
      {"C-PPage", "0 132"},
      {"S-F3", "0 86"},
      {"C-F1", "0 94"},
      {"M-F1", "0 104"},
      {"S-F12", "0 136"},
      {"M-Up", "0 152"},
      {"S-Up", "0 72"},
      {"M-a", "0 30"},
      {"M-Z", "0 44"},
      {"M-1", "0 120"},
      {"M-BSpace", "0 14"},
      {"M-Enter", "0 28"},
      {"Escape Escape", "27 27"},
      // xterm's and rxvt's Home and End, the Linux console's F1, keypad Enter in application mode
      {"-H 1b 5b 31 7e", "0 71"},
      {"-H 1b 5b 38 7e", "0 79"},
      {"-H 1b 5b 5b 41", "0 59"},
      {"-H 1b 4f 4d", "13"},
      // no PC key: dropped whole
      {"-H 1b 5b 39 39 7e", ""},
      {"-H 1b 5b 31 3b 35 58", ""},
      {"-H 1b 5b 3f 31 3b 32 63", ""},
      {"-H 1b 5b 32 30 30 3b 31 24 7e", ""},
      {"M-[", ""},
      {"-H 1b 5b 32 20 71", ""},  // its blank must not reach the space-bar pause
      {"-H 1b 5b 31 3b", ""},     // cut short: nothing more comes
      {"b", "98"},
  };
  std::string expected;
  for (const Case& c : cases) {
    Tmux(pane, std::string("send-keys -t probe ") + c.Keys);
    for (const char* code = c.Codes; *code; ++code) expected += *code == ' ' ? '\n' : *code;
    if (*c.Codes) expected += '\n';
    // One key at a time, and longer apart than the escape delay, so that none
    // is read as the rest of another key's sequence.
    WaitUntil([&] { return ReadBytes(pane.Dir + "keys.out") == expected; }, 2000);
    usleep(60000);
    EXPECT_EQ(ReadBytes(pane.Dir + "keys.out"), expected) << "after " << c.Keys;
  }
  Tmux(pane, "send-keys -t probe q");
  EXPECT_EQ(ExitStatus(), "0");
  EXPECT_EQ(ReadBytes(pane.Dir + "keys.out"), expected);
}

INSTANTIATE_TEST_SUITE_P(Terms, KeyCodes,
                         ::testing::Values("screen", "tmux-256color", "xterm-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// ---- the terminal put back at every end ------------------------------------

// A program that reaches no poll point cannot end on the first signal; the
// second one puts the terminal back from the handler itself.
TEST_F(TerminalHost, ASecondSignalRestoresTheTerminalEvenWhenTheProgramNeverPolls) {
  StartProbe("tmux-256color", "stall " + Ready());
  WaitForReady();
  const std::string proc = "/proc/" + std::to_string(ProbePid());
  kill(ProbePid(), SIGTERM);
  // Delivered (pending no more), its handler has run, and the program works on.
  ASSERT_TRUE(WaitUntil([&] {
    const std::string status = ReadBytes(proc + "/status");
    return status.find("\nSigPnd:\t0000000000000000") != std::string::npos &&
           status.find("\nShdPnd:\t0000000000000000") != std::string::npos;
  }));
  EXPECT_EQ(ReadBytes(proc + "/stat").find(") Z "), std::string::npos);
  EXPECT_FALSE(PathExists(pane.Dir + "status")) << "the first signal waits for a poll point";
  kill(ProbePid(), SIGTERM);
  EXPECT_EQ(ExitStatus(), "143");
  ExpectTerminalRestored();
}

struct SignalCase {
  const char* Mode;  // scroll: the program works; glyphs: it waits for a key
  int Signal;
  bool FromKeyboard;  // Ctrl-C on the terminal rather than kill(2)
  const char* Status;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.Mode << ", signal " << c.Signal;
}

struct SignalEnd : TerminalHost, ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalEnd, RestoresTheTerminalAndExitsWith128PlusTheSignal) {
  const SignalCase& c = GetParam();
  StartProbe("tmux-256color", std::string(c.Mode) + " " + Ready());
  WaitForReady();
  EXPECT_EQ(PaneFormat(pane, "#{alternate_on}"), "1");
  if (c.FromKeyboard) {
    Tmux(pane, "send-keys -t probe C-c");
  } else {
    kill(ProbePid(), c.Signal);
  }
  EXPECT_EQ(ExitStatus(), c.Status);
  ExpectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEnd,
                         ::testing::Values(SignalCase{"scroll", SIGINT, true, "130"},
                                           SignalCase{"glyphs", SIGINT, true, "130"},
                                           SignalCase{"scroll", SIGTERM, false, "143"},
                                           SignalCase{"glyphs", SIGTERM, false, "143"},
                                           SignalCase{"scroll", SIGHUP, false, "129"},
                                           SignalCase{"glyphs", SIGHUP, false, "129"}),
                         [](const auto& info) {
                           return std::string(info.param.Mode) + "_" +
                                  std::to_string(info.param.Signal) +
                                  (info.param.FromKeyboard ? "_keyboard" : "_kill");
                         });

}  // namespace

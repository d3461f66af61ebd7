// The plain host, seen from outside: the probe program with piped standard
// input, output and error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/program_harness.h"

namespace {

// Runs the probe with the given bytes as standard input, none of its streams a terminal.
ProgramRun RunProbe(const std::string& arguments, const std::string& input) {
  const TempDir dir;
  return RunBinary(HOST_PROBE, dir.Path, input, arguments);
}

TEST(PlainHost, AnswerLinesEndAtLfOrCrLfAndTheEndOfInputEndsTheRunWithStatus2) {
  ProgramRun run = RunProbe("lines", "W1AW\r\nsecond\n\nlast without end");
  EXPECT_EQ(run.Stdout, "[W1AW]\n[second]\n[]\n[last without end]\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Stderr, "karvello: standard input ended while an answer was awaited\n");
}

TEST(PlainHost, ALongAnswerLineIsCutAndItsRestDropped) {
  ProgramRun run = RunProbe("lines", std::string(300, 'a') + "\nnext\n");
  EXPECT_EQ(run.Stdout, "[" + std::string(255, 'a') + "]\n[next]\n");
  EXPECT_EQ(run.Status, 2);
}

TEST(PlainHost, ALoneCarriageReturnStaysInTheLine) {
  ProgramRun run = RunProbe("lines", "a\rb\r\r\n");
  EXPECT_EQ(run.Stdout, "[a\\x0db\\x0d]\n");
}

TEST(PlainHost, WholeNumbersPassOverEmptyLinesAndNeverLoopAtTheEnd) {
  ProgramRun run = RunProbe("numbers", "3 and more words\n  5\n\n\n2\n-1\nabc\n\n\n");
  EXPECT_EQ(run.Stdout, "3\n5\n2\n-1\nnone\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Stderr, "karvello: standard input ended while an answer was awaited\n");
}

// The locale of the programs run while it lives.
struct WithLocale {
  explicit WithLocale(const char* locale) { setenv("LC_ALL", locale, 1); }
  ~WithLocale() { unsetenv("LC_ALL"); }
};

// Control bytes are escaped in every locale; under a UTF-8 locale valid
// printable UTF-8 passes as it is, while invalid sequences, cut ones and the
// C1 controls (U+009B is a CSI to some terminals) stay escaped.
TEST(PlainHost, NoticesGoToStandardErrorEscapedForTheLocale) {
  struct Case {
    const char* Locale;
    std::string Notice;
    std::string Shown;
  };
  const Case cases[] = {
      {"C", "LOG\x1b]0;owned\x07\x1b[2J\xc3\xa9 DOES NOT EXIST",
       "LOG\\x1b]0;owned\\x07\\x1b[2J\\xc3\\xa9 DOES NOT EXIST"},
      {"C.UTF-8", "LOG\x1b]0;owned\x07\x1b[2J\xc3\xa9 DOES NOT EXIST",
       "LOG\\x1b]0;owned\\x07\\x1b[2J\xc3\xa9 DOES NOT EXIST"},
      {"C.UTF-8", "l\xc3\xb6g \xe2\x94\x80 \xf0\x9f\x93\xbb",
       "l\xc3\xb6g \xe2\x94\x80 \xf0\x9f\x93\xbb"},
      {"C.UTF-8", "bad \xff \xc3 \xe2\x94 \xc0\xaf \xed\xa0\x80",
       "bad \\xff \\xc3 \\xe2\\x94 \\xc0\\xaf \\xed\\xa0\\x80"},
      {"C.UTF-8",
       "csi \xc2\x9b"
       "31m nbsp \xc2\xa0",
       "csi \\xc2\\x9b31m nbsp \xc2\xa0"},
      // Characters that hide or turn round what follows: their bytes escaped,
      // the neighbours of each range and '\\' of DOS paths as they are.
      {"C.UTF-8",
       "RLO \xe2\x80\xae"
       "GOL.LST ZWSP \xe2\x80\x8b LRM \xe2\x80\x8f LRE \xe2\x80\xaa",
       "RLO \\xe2\\x80\\xaeGOL.LST ZWSP \\xe2\\x80\\x8b LRM \\xe2\\x80\\x8f LRE "
       "\\xe2\\x80\\xaa"},
      {"C.UTF-8",
       "LS \xe2\x80\xa8 PS \xe2\x80\xa9 WJ \xe2\x81\xa0 \xe2\x81\xa4 LRI \xe2\x81\xa6 PDI "
       "\xe2\x81\xa9 BOM \xef\xbb\xbf",
       "LS \\xe2\\x80\\xa8 PS \\xe2\\x80\\xa9 WJ \\xe2\\x81\\xa0 \\xe2\\x81\\xa4 LRI "
       "\\xe2\\x81\\xa6 PDI \\xe2\\x81\\xa9 BOM \\xef\\xbb\\xbf"},
      {"C.UTF-8",
       "C:\\BBS\\ \xe2\x80\x8a \xe2\x80\x90 \xe2\x80\xa7 \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa "
       "\xef\xbb\xbe",
       "C:\\BBS\\ \xe2\x80\x8a \xe2\x80\x90 \xe2\x80\xa7 \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa "
       "\xef\xbb\xbe"},
  };
  for (const Case& c : cases) {
    const WithLocale locale(c.Locale);
    ProgramRun run = RunProbe("notice " + ShellQuote(c.Notice), "");
    EXPECT_EQ(run.Status, 0) << c.Notice;
    EXPECT_EQ(run.Stdout, "") << c.Notice;
    EXPECT_EQ(run.Stderr, "karvello: " + c.Shown + "\n") << c.Locale << ": " << c.Notice;
  }
}

TEST(PlainHost, AFileErrorNamesTheFileEscapedAndTheReason) {
  ProgramRun run = RunProbe("fileerror " + ShellQuote("bad\x1b[2Jname.VXR"), "");
  EXPECT_EQ(run.Status, 2);  // ENOENT
  EXPECT_EQ(run.Stderr, "karvello: bad\\x1b[2Jname.VXR: No such file or directory\n");
}

}  // namespace

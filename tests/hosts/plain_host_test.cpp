// The plain host, seen from outside: the probe program with piped standard
// input, output and error.
#include <gtest/gtest.h>

#include <string>

#include "support/program_harness.h"

namespace {

// Runs the probe with the given bytes as standard input, none of its streams a terminal.
ProgramRun RunProbe(const std::string& arguments, const std::string& input) {
  const TempDir dir;
  // The TempDir is a local here, so it lives until RunBinary has returned and its path holds for
  // the whole run.
  return RunBinary(HOST_PROBE, dir.Path, input, arguments);
}

TEST(PlainHost, AnswerLinesEndAtLfOrCrLfAndTheEndOfInputEndsTheRunWithStatus2) {
  // Four answers come from three line ends: the empty third line is an answer too, and the tail
  // without an end still counts. Only the read after that tail meets the end of the input and ends
  // the run.
  ProgramRun run = RunProbe("lines", "W1AW\r\nsecond\n\nlast without end");
  EXPECT_EQ(run.Stdout, "[W1AW]\n[second]\n[]\n[last without end]\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Stderr, "karvello: standard input ended while an answer was awaited\n");
}

TEST(PlainHost, ALongAnswerLineIsCutAndItsRestDropped) {
  // The probe reads into a FixedText<255>, so 45 of the 300 letters must go. That "next" comes
  // second shows they are dropped up to the line end and not handed out as an answer of their own.
  ProgramRun run = RunProbe("lines", std::string(300, 'a') + "\nnext\n");
  EXPECT_EQ(run.Stdout, "[" + std::string(255, 'a') + "]\n[next]\n");
  EXPECT_EQ(run.Status, 2);
}

TEST(PlainHost, ALoneCarriageReturnStaysInTheLine) {
  // In "\r\r\n" only the last carriage return belongs to the line end. The one before it and the
  // one between the letters are text, which the probe prints escaped as \x0d.
  ProgramRun run = RunProbe("lines", "a\rb\r\r\n");
  EXPECT_EQ(run.Stdout, "[a\\x0db\\x0d]\n");
}

TEST(PlainHost, WholeNumbersPassOverEmptyLinesAndNeverLoopAtTheEnd) {
  // Text after a number is ignored, and so are blanks before one. "abc" is an answer without a
  // number, printed as "none", while the three line ends after it leave two empty lines that are
  // passed over until the input ends.
  ProgramRun run = RunProbe("numbers", "3 and more words\n  5\n\n\n2\n-1\nabc\n\n\n");
  EXPECT_EQ(run.Stdout, "3\n5\n2\n-1\nnone\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Stderr, "karvello: standard input ended while an answer was awaited\n");
}

TEST(PlainHost, NoticesGoToStandardErrorWithControlBytesEscaped) {
  ProgramRun run =
      RunProbe("notice " + ShellQuote("LOG\x1b]0;owned\x07\x1b[2J\xc3\xa9 DOES NOT EXIST"), "");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr, "LOG\\x1b]0;owned\\x07\\x1b[2J\\xc3\\xa9 DOES NOT EXIST\n");
}

TEST(PlainHost, AFileErrorNamesTheFileEscapedAndTheReason) {
  ProgramRun run = RunProbe("fileerror " + ShellQuote("bad\x1b[2Jname.VXR"), "");
  EXPECT_EQ(run.Status, 2);  // ENOENT
  EXPECT_EQ(run.Stderr, "karvello: bad\\x1b[2Jname.VXR: No such file or directory\n");
}

}  // namespace

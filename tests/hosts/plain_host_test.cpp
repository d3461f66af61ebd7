// The plain host, seen from outside: the probe program with piped standard
// input, output and error.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

struct RunResult {
  int Status;
  std::string Out;
  std::string Err;
};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs the probe with the given bytes as standard input, none of its streams a terminal.
RunResult RunProbe(const std::string& arguments, const std::string& input) {
  // Names of this process's own: the test programs run side by side.
  static int serial = 0;
  std::string base = ::testing::TempDir() + "plain_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  std::string in = base + ".in", out = base + ".out", err = base + ".err";
  std::ofstream(in, std::ios::binary) << input;
  std::string command = std::string(HOST_PROBE) + " " + arguments + " <" + in + " >" + out + " 2>" + err;
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(out), ReadWhole(err)};
}

TEST(PlainHost, AnswerLinesEndAtLfOrCrLfAndTheEndOfInputEndsTheRunWithStatus2) {
  RunResult run = RunProbe("lines", "W1AW\r\nsecond\n\nlast without end");
  EXPECT_EQ(run.Out, "[W1AW]\n[second]\n[]\n[last without end]\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "karvello: standard input ended while an answer was awaited\n");
}

TEST(PlainHost, ALongAnswerLineIsCutAndItsRestDropped) {
  RunResult run = RunProbe("lines", std::string(300, 'a') + "\nnext\n");
  EXPECT_EQ(run.Out, "[" + std::string(255, 'a') + "]\n[next]\n");
  EXPECT_EQ(run.Status, 2);
}

TEST(PlainHost, ALoneCarriageReturnStaysInTheLine) {
  RunResult run = RunProbe("lines", "a\rb\r\r\n");
  EXPECT_EQ(run.Out, "[a\\x0db\\x0d]\n");
}

TEST(PlainHost, WholeNumbersPassOverEmptyLinesAndNeverLoopAtTheEnd) {
  RunResult run = RunProbe("numbers", "3 and more words\n  5\n\n\n2\n-1\nabc\n\n\n");
  EXPECT_EQ(run.Out, "3\n5\n2\n-1\nnone\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "karvello: standard input ended while an answer was awaited\n");
}

TEST(PlainHost, NoticesGoToStandardErrorWithControlBytesEscaped) {
  RunResult run = RunProbe("notice " + Quote("LOG\x1b]0;owned\x07\x1b[2J\xc3\xa9 DOES NOT EXIST"), "");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "LOG\\x1b]0;owned\\x07\\x1b[2J\\xc3\\xa9 DOES NOT EXIST\n");
}

TEST(PlainHost, AFileErrorNamesTheFileEscapedAndTheReason) {
  RunResult run = RunProbe("fileerror " + Quote("bad\x1b[2Jname.VXR"), "");
  EXPECT_EQ(run.Status, 2);  // ENOENT
  EXPECT_EQ(run.Err, "karvello: bad\\x1b[2Jname.VXR: No such file or directory\n");
}

}  // namespace

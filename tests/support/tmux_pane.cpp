/*
 * Drives a private tmux server and turns its screen into cells that tests can compare. StartPane
 * names the server and its directory, and the other calls reach it by that name through the shell.
 * CapturePane decodes the captured text to code points and replays its colour sequences through
 * ApplySgr, which changes a running look that is copied into the cells that follow. Screens change
 * while a program runs, so WaitUntil repeats a check until it holds. StopPane or the destructor
 * ends the server.
 */
#include "support/tmux_pane.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/program_harness.h"

namespace {

// One SGR sequence's parameters applied to the cell look.
void ApplySgr(const std::string& parameters, PaneCell& look) {
  std::vector<int> values;
  std::stringstream stream(parameters);
  std::string item;
  while (std::getline(stream, item, ';'))
    values.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  // An empty parameter counts as 0, and a sequence with none at all, ESC[m, is a reset too.
  // "1;;31" therefore gives 1, 0, 31: bold, reset, then red without bold.
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    int v = values[i];
    if (v == 0) {
      look = PaneCell{};
    } else if (v == 1) {
      look.Bold = true;
    } else if (v == 22) {
      look.Bold = false;
    } else if (v == 5) {
      look.Blink = true;
    } else if (v == 25) {
      look.Blink = false;
    } else if (v == 7) {
      look.Reverse = true;
    } else if (v == 27) {
      look.Reverse = false;
    } else if (v >= 30 && v <= 37) {
      look.Foreground = v - 30;
    } else if (v >= 90 && v <= 97) {
      // The bright colours follow the eight plain ones: 91 becomes 9, as 31 becomes 1.
      look.Foreground = v - 90 + 8;
    } else if (v == 39) {
      look.Foreground = -1;
    } else if (v >= 40 && v <= 47) {
      look.Background = v - 40;
    } else if (v >= 100 && v <= 107) {
      look.Background = v - 100 + 8;
    } else if (v == 49) {
      look.Background = -1;
    } else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (v == 38 ? look.Foreground : look.Background) = values[i + 2];
      // Steps over the two arguments of a palette colour. In 38;5;208 the foreground becomes 208,
      // and without the skip the 5 would be read again as blink.
      i += 2;
    }
  }
}

}  // namespace

std::u32string FromUtf8(const std::string& text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow and how many of its own bits count. E2 95 94 has
    // two to follow: 2, then 0x95, then 0x2554, the corner ╔. The input is expected to be
    // well-formed UTF-8.
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t code = extra == 0   ? lead
                    : extra == 1 ? lead & 0x1F
                    : extra == 2 ? lead & 0x0F
                                 : lead & 0x07;
    // The second condition stops a character cut off at the end of the text from reading past it.
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    result += code;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return result;
}

bool TmuxAvailable() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

bool StartPane(TmuxPane& pane, const std::string& command, int cols, int rows) {
  static int serial = 0;
  // The process id separates test programs that run at the same time, the serial number the panes
  // within one program.
  pane.Server = "karvello-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  pane.Dir = ::testing::TempDir() + pane.Server + "/";
  mkdir(pane.Dir.c_str(), 0700);
  std::string config = pane.Dir + "tmux.conf";
  // The unnamed stream closes at the end of this statement, so the file is complete before tmux
  // reads it. The status line must be off, as it would take a row from the pane and the size
  // compared below would differ.
  std::ofstream(config) << "set -g status off\nset -g default-terminal tmux-256color\n";
  // NO_COLOR from the environment of the test run would change every screen.
  std::string start = "cd " + ShellQuote(pane.Dir) + " && env -u NO_COLOR LC_ALL=C.UTF-8 tmux -L " +
                      pane.Server + " -f " + ShellQuote(config) + " new-session -d -s probe -c " +
                      ShellQuote(pane.Dir) + " -x " + std::to_string(cols) + " -y " +
                      std::to_string(rows) + " " + ShellQuote(command) + " 2>&1";
  CommandOutput(start);
  // Success is judged by asking the pane for its size, not by the output of the start command:
  // without a server the answer is empty and matches no size.
  return PaneFormat(pane, "#{pane_width}x#{pane_height}") ==
         std::to_string(cols) + "x" + std::to_string(rows);
}

void StopPane(TmuxPane& pane) {
  if (!pane.Server.empty()) CommandOutput("tmux -L " + pane.Server + " kill-server 2>/dev/null");
  // The empty name marks the pane as stopped, so a test may stop it and the destructor can call
  // this again without effect.
  pane.Server.clear();
}

TmuxPane::~TmuxPane() {
  // The server goes first, since the directory being removed is the one its command was started
  // in.
  StopPane(*this);
  if (!Dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
}

std::string Tmux(const TmuxPane& pane, const std::string& arguments) {
  return CommandOutput("LC_ALL=C.UTF-8 tmux -L " + pane.Server + " " + arguments + " 2>/dev/null");
}

std::string PaneFormat(const TmuxPane& pane, const std::string& format) {
  // The quotes matter here: the shell would take an unquoted word beginning with # as a comment.
  std::string value = Tmux(pane, "display-message -p -t probe " + ShellQuote(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

PaneScreen CapturePane(const TmuxPane& pane) {
  // -e keeps the colour sequences and -N the trailing spaces, so blank cells at the end of a row
  // can still be examined.
  std::u32string text = FromUtf8(Tmux(pane, "capture-pane -p -e -N -t probe"));
  PaneScreen screen(1);
  // Declared outside the loop because a look holds until a sequence changes it, even across a line
  // end.
  PaneCell look;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\n') {
      screen.emplace_back();
    } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == U'[') {
      std::string parameters;
      std::size_t j = i + 2;
      while (j < text.size() && ((text[j] >= U'0' && text[j] <= U'9') || text[j] == U';')) {
        parameters += static_cast<char>(text[j++]);
      }
      if (j < text.size() && text[j] == U'm') ApplySgr(parameters, look);
      // Leaves i on the sequence's final byte, which the loop then passes. For ESC[31m at 0, j
      // stops at 4 on the m and reading goes on at 5. A sequence ending in another letter is
      // skipped without changing the look.
      i = j;
    } else {
      PaneCell cell = look;
      cell.Glyph = c;
      screen.back().push_back(cell);
    }
  }
  // A line end opens a new row at once, so the last one leaves an empty row behind: two lines of
  // text give three rows, cut back to two here.
  if (screen.back().empty()) screen.pop_back();
  return screen;
}

std::u32string RowText(const PaneScreen& screen, std::size_t row) {
  std::u32string text;
  if (row < screen.size()) {
    for (const PaneCell& cell : screen[row]) text += cell.Glyph;
  }
  return text;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tried before the time is looked at, so it runs at least once even with a
  // timeout of 0. A slow condition is not interrupted and can overrun the deadline.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

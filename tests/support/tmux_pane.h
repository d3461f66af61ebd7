// A real terminal for the host tests: a pane of a private tmux server, with
// its screen read back cell by cell (characters and colours) from
// `capture-pane -e`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

bool TmuxAvailable();

struct TmuxPane {
  std::string Server;  // the private server's socket name (tmux -L)
  std::string Dir;     // a directory of its own for the files of one test
  TmuxPane() = default;
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;
  ~TmuxPane();  // stops the server and removes the directory
};

// Starts a server with one 80 x 25 pane (no status line) that runs the shell
// command; false when tmux would not start.
bool StartPane(TmuxPane& pane, const std::string& command, int cols = 80, int rows = 25);
void StopPane(TmuxPane& pane);

// Runs tmux with the arguments on the pane's server; what it printed.
std::string Tmux(const TmuxPane& pane, const std::string& arguments);

// A format of the pane, such as "#{cursor_x}".
std::string PaneFormat(const TmuxPane& pane, const std::string& format);

struct PaneCell {
  char32_t Glyph = U' ';
  int Foreground = -1;  // colour number 0 to 255; -1 the terminal's default
  int Background = -1;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
};
using PaneScreen = std::vector<std::vector<PaneCell>>;

PaneScreen CapturePane(const TmuxPane& pane);
std::u32string RowText(const PaneScreen& screen, std::size_t row);  // the row's characters

// Polls the condition every 20 ms until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

std::u32string FromUtf8(const std::string& text);

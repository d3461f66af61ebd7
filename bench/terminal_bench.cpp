// The terminal host's frames: the program's screen presented through ncursesw
// on a pseudo-terminal, whose other side a thread drains and counts, so that
// the figures hold curses' work and the writes, but no terminal emulator.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "echo_lines.h"
#include "host/host.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "terminal/terminal_host.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

struct PtyRecord {
  int Master = -1;
  std::FILE* Slave = nullptr;  // the terminal the host draws on
  std::thread Drainer;
};
PtyRecord Pty;

std::atomic<std::uint64_t> DrainedBytes{0};
std::atomic<bool> StopDraining{false};

// Reads everything the terminal side writes, as a terminal would, so that
// curses never blocks on a full buffer.
void DrainMaster(int master) {
  char bytes[65536];
  while (!StopDraining.load()) {
    pollfd watched = {master, POLLIN, 0};
    if (poll(&watched, 1, 10) <= 0) continue;
    ssize_t got = read(master, bytes, sizeof bytes);
    if (got <= 0) break;
    DrainedBytes += static_cast<std::uint64_t>(got);
  }
}

// The count once the drainer has caught up with what was written.
std::uint64_t SettledBytes() {
  std::uint64_t last = DrainedBytes.load();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::uint64_t now = DrainedBytes.load();
    if (now == last) return now;
    last = now;
  }
}

bool OpenPty() {
  Pty.Master = posix_openpt(O_RDWR | O_NOCTTY);
  if (Pty.Master < 0 || grantpt(Pty.Master) != 0 || unlockpt(Pty.Master) != 0) return false;
  int slave = open(ptsname(Pty.Master), O_RDWR | O_NOCTTY);
  if (slave < 0) return false;
  winsize size = {25, 80, 0, 0};
  ioctl(slave, TIOCSWINSZ, &size);
  Pty.Slave = fdopen(slave, "r+");
  StopDraining = false;
  Pty.Drainer = std::thread(DrainMaster, Pty.Master);
  return Pty.Slave != nullptr;
}

void ClosePty() {
  SettledBytes();
  StopDraining = true;
  if (Pty.Drainer.joinable()) Pty.Drainer.join();
  if (Pty.Slave) std::fclose(Pty.Slave);
  if (Pty.Master >= 0) close(Pty.Master);
  Pty.Slave = nullptr;
  Pty.Master = -1;
}

// The program's screen on the terminal host, as a scan of a W0RLI log has
// it, in the locale and on the terminal type of a tmux pane.
bool StartMainScreenOnTerminal() {
  setenv("TERM", "tmux-256color", 1);
  if (!OpenPty()) return false;
  PowerOnVga();
  ConsoleStart();
  if (!StartTerminalHost(Pty.Slave, Pty.Slave)) return false;
  DetectVideo();
  InitWindows(15, true);
  DrawMainWindows();
  RunSettings.BbsCall = "N0CALL";
  RunSettings.LogFileName = "W0RLI.LOG";
  ResetTally();
  Tally.Year = "1991";
  Tally.Month = "12";
  DrawLabels();
  HostPresentNow();
  return true;
}

void StopMainScreenOnTerminal() {
  CatchUpScreen();
  while (WindowStack.OpenCount > 0) CloseWindow();
  StopTerminalHost();
  ClosePty();
}

std::size_t NextLine = 0;

// Each line its own: a running number over the day, hour and minute
// (positions 6 to 11), as no two lines of a log are alike.
void ShowNextLine() {
  const std::size_t kind = NextLine % std::size(EchoLines);
  LogLine = EchoLines[kind];
  for (std::size_t at = 11, number = NextLine; at >= 6; --at, number /= 10) {
    LogLine.Chars[at - 1] = static_cast<char>('0' + number % 10);
  }
  Tally.Kind = EchoKinds[kind];
  ++NextLine;
  ++Tally.In_Bulletins;
  Tally.Out_Personals += 3;
  ShowTally(LogLine.View(), Tally);
}

void ReportFrames(benchmark::State& state, std::uint64_t framesBefore, std::uint64_t cellsBefore,
                  std::uint64_t bytesBefore) {
  double frames = static_cast<double>(TerminalOutput.Frames - framesBefore);
  double cells = static_cast<double>(TerminalOutput.CellsWritten - cellsBefore);
  double bytes = static_cast<double>(SettledBytes() - bytesBefore);
  state.counters["frames"] = frames;
  state.counters["bytes_per_frame"] = frames > 0 ? bytes / frames : 0;
  state.counters["cells_per_frame"] = frames > 0 ? cells / frames : 0;
}

// One frame of the program's screen after the given number of lines were
// shown: 0 is the check of an unchanged screen, 15 a window of new lines and
// new values (what a frame meets when thousands of lines pass between two
// frames). Only the frame is timed, not the lines shown before it; the frame
// after each single line, with the line, is console_bench's slow scroll.
// The main screen on the terminal host, or the benchmark skipped with the reason.
bool StartMainScreenOrSkip(benchmark::State& state) {
  if (StartMainScreenOnTerminal()) return true;
  state.SkipWithError("no pseudo-terminal or no terminfo entry for tmux-256color");
  ClosePty();
  return false;
}

void BM_TerminalFrame(benchmark::State& state) {
  const auto linesPerFrame = state.range(0);
  if (!StartMainScreenOrSkip(state)) return;
  const std::uint64_t frames = TerminalOutput.Frames, cells = TerminalOutput.CellsWritten;
  const std::uint64_t bytes = SettledBytes();
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int64_t line = 0; line < linesPerFrame; ++line) ShowNextLine();
    state.ResumeTiming();
    HostPresentNow();
  }
  ReportFrames(state, frames, cells, bytes);
  StopMainScreenOnTerminal();
}
BENCHMARK(BM_TerminalFrame)->Arg(0)->Arg(15)->Unit(benchmark::kMicrosecond);

// ShowTally on the terminal host, frames presented at the host's own rate:
// the cost of one counted line in the live display, its share of the frames included.
void BM_ShowTallyOnTerminal(benchmark::State& state) {
  if (!StartMainScreenOrSkip(state)) return;
  const std::uint64_t frames = TerminalOutput.Frames, cells = TerminalOutput.CellsWritten;
  const std::uint64_t bytes = SettledBytes();
  for (auto _ : state) ShowNextLine();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  ReportFrames(state, frames, cells, bytes);
  state.counters["frames_per_s"] = benchmark::Counter(
      static_cast<double>(TerminalOutput.Frames - frames), benchmark::Counter::kIsRate);
  StopMainScreenOnTerminal();
}
BENCHMARK(BM_ShowTallyOnTerminal)->MinTime(1.0);

}  // namespace

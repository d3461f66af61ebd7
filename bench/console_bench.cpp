// What the terminal host costs while a log scrolls by: the console writes
// lines as the scan does, the terminal host presents them on a pseudo-terminal
// of 80 x 25, and a reader on the other side counts what reaches the terminal.
// Counters: lines, frames and bytes per second of wall time, bytes per frame.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/console_testing.h"
#include "host/host.h"
#include "pc/machine.h"
#include "terminal/terminal_host.h"
#include "video/video.h"

namespace {

struct PtyTerminal {
  int Master = -1, Slave = -1;
  std::FILE* Input = nullptr;
  std::FILE* Output = nullptr;
  std::atomic<std::uint64_t> Bytes{0};
  std::atomic<bool> Stop{false};
  std::thread Reader;
};

bool OpenTerminal(PtyTerminal& terminal) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&terminal.Master, &terminal.Slave, nullptr, nullptr, &size) != 0) return false;
  terminal.Input = fdopen(dup(terminal.Slave), "r");
  terminal.Output = fdopen(dup(terminal.Slave), "w");
  terminal.Reader = std::thread([&terminal] {
    char buffer[65536];
    while (!terminal.Stop) {
      ssize_t got = read(terminal.Master, buffer, sizeof buffer);
      if (got <= 0) break;
      terminal.Bytes += static_cast<std::uint64_t>(got);
    }
  });
  setenv("TERM", "xterm-256color", 0);
  setenv("LC_ALL", "C.UTF-8", 0);
  return StartTerminalHost(terminal.Input, terminal.Output);
}

void CloseTerminal(PtyTerminal& terminal) {
  StopHost();
  terminal.Stop = true;
  std::fclose(terminal.Input);
  std::fclose(terminal.Output);
  close(terminal.Slave);  // the reader sees the end once no slave is open
  terminal.Reader.join();
  close(terminal.Master);
}

// One log line as the scan shows it: written, ended, and the key test after it.
// With linesPerFrame 0 the host's own pace decides the frames; otherwise a
// frame is forced after so many lines, as when lines come slowly.
void ScrollLines(benchmark::State& state, std::uint8_t left, std::uint8_t top, std::uint8_t right,
                 std::uint8_t bottom, int linesPerFrame = 0) {
  PowerOnVga();
  ConsoleStart();
  PtyTerminal terminal;
  if (!OpenTerminal(terminal)) {
    state.SkipWithError("no pseudo-terminal or curses");
    return;
  }
  HideCursor();
  ConsoleSetWindow(left, top, right, bottom);
  ConsoleSetAttr(0x0A);
  std::string line = "920101 0712 SP ALL @ WW < N0CALL BULLETIN TEXT 12345 FOR EVERY STATION";
  std::uint64_t lines = 0;
  std::uint64_t framesBefore = TerminalOutput.Frames;
  std::uint64_t bytesBefore = terminal.Bytes;
  std::uint64_t cellsBefore = TerminalOutput.CellsWritten;
  // Lines that differ from one another, as a log's do, so that a frame cannot
  // get away with a few cells.
  for (auto _ : state) {
    std::size_t shift = lines % line.size();
    ConsoleWriteNumber(static_cast<long long>(lines));
    ConsoleWrite(" ");
    ConsoleWrite(std::string_view(line).substr(shift));
    ConsoleWrite(std::string_view(line).substr(0, shift));
    ConsoleNewLine();
    benchmark::DoNotOptimize(ConsoleKeyWaiting());
    ++lines;
    if (linesPerFrame > 0 && lines % static_cast<std::uint64_t>(linesPerFrame) == 0)
      HostPresentNow();
  }
  HostPresentNow();
  usleep(20000);  // the reader catches up with the last frame
  double frames = static_cast<double>(TerminalOutput.Frames - framesBefore);
  double bytes = static_cast<double>(terminal.Bytes - bytesBefore);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["bytes/s"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
  state.counters["bytes/frame"] = frames > 0 ? bytes / frames : 0;
  state.counters["cells/frame"] =
      frames > 0 ? static_cast<double>(TerminalOutput.CellsWritten - cellsBefore) / frames : 0;
  CloseTerminal(terminal);
}

void BM_TerminalScrollWholeScreen(benchmark::State& state) {
  ScrollLines(state, 1, 1, 80, 25);
}
void BM_TerminalScrollEntriesWindow(benchmark::State& state) {
  ScrollLines(state, 2, 10, 79, 24);
}
void BM_TerminalSlowScrollEntriesWindow(benchmark::State& state) {
  ScrollLines(state, 2, 10, 79, 24, static_cast<int>(state.range(0)));
}

}  // namespace

BENCHMARK(BM_TerminalScrollWholeScreen)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TerminalScrollEntriesWindow)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TerminalSlowScrollEntriesWindow)->Arg(1)->Arg(3)->UseRealTime()->MinTime(1.0);

// The window toolkit's costs: switching between the banner and entries
// windows (twice per log line), bringing up a covered window by size, and
// closing a window.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "pc/machine.h"
#include "support/test_host.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

void StartScreen() {
  PowerOnVga();
  StartTestHost();
  ConsoleStart();
  DetectVideo();
  InitWindows(15, true);
}

void CloseAll() {
  while (WindowStack.OpenCount > 0) CloseWindow();
}

// The program's own pair: one above the other, not overlapping.
void BM_AccessWindowApart(benchmark::State& state) {
  StartScreen();
  SetWindowModes(0);
  OpenWindow(1, 1, 8, 80, 15, 31, 3, 2);
  OpenWindow(9, 1, 17, 80, 10, 31, 3, 3);
  for (auto _ : state) {
    AccessWindow(2);
    AccessWindow(3);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  CloseAll();
}
BENCHMARK(BM_AccessWindowApart);

// Two windows of rows x cols lying one on the other, offset by one cell: each
// access brings the covered one up through the whole exchange.
void BM_AccessWindowCovered(benchmark::State& state) {
  StartScreen();
  const auto rows = static_cast<std::uint8_t>(state.range(0));
  const auto cols = static_cast<std::uint8_t>(state.range(1));
  SetWindowModes(0);
  OpenWindow(1, 1, rows, cols, 15, 31, 3, 2);
  OpenWindow(2, 2, rows, cols, 10, 31, 3, 3);
  for (auto _ : state) {
    AccessWindow(2);
    AccessWindow(3);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["cells"] = rows * cols;
  CloseAll();
}
BENCHMARK(BM_AccessWindowCovered)->Args({5, 20})->Args({10, 40})->Args({20, 60})->Args({24, 79});

// The three windows P, Q and R, P brought up each time from the bottom.
void BM_AccessWindowThreeDeep(benchmark::State& state) {
  StartScreen();
  SetWindowModes(0);
  OpenWindow(1, 1, 10, 40, 15, 31, 3, 'P');
  OpenWindow(5, 20, 11, 41, 15, 31, 3, 'Q');
  OpenWindow(8, 30, 13, 41, 15, 31, 3, 'R');
  const char order[] = {'P', 'Q', 'R'};
  int i = 0;
  for (auto _ : state) {
    AccessWindow(static_cast<std::uint8_t>(order[i]));
    i = (i + 1) % 3;
  }
  state.SetItemsProcessed(state.iterations());
  CloseAll();
}
BENCHMARK(BM_AccessWindowThreeDeep);

void BM_OpenAndCloseWindow(benchmark::State& state) {
  StartScreen();
  const auto rows = static_cast<std::uint8_t>(state.range(0));
  const auto cols = static_cast<std::uint8_t>(state.range(1));
  SetWindowModes(0);
  for (auto _ : state) {
    OpenWindow(1, 1, rows, cols, 15, 31, 3, 1);
    CloseWindow();
  }
  state.counters["cells"] = rows * cols;
}
BENCHMARK(BM_OpenAndCloseWindow)->Args({4, 80})->Args({17, 80})->Args({25, 80});

// Closing alone; the untimed open around it adds the timer's own pause cost.
void BM_CloseWindow(benchmark::State& state) {
  StartScreen();
  const auto rows = static_cast<std::uint8_t>(state.range(0));
  SetWindowModes(0);
  for (auto _ : state) {
    state.PauseTiming();
    OpenWindow(1, 1, rows, 80, 15, 31, 3, 1);
    state.ResumeTiming();
    CloseWindow();
  }
  state.counters["cells"] = rows * 80;
}
BENCHMARK(BM_CloseWindow)->Arg(4)->Arg(25);

}  // namespace

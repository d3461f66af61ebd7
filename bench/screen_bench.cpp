// The live display's per-line costs on the emulated screen: ShowTally (the
// banner's values written, the line echoed) and, under it, the console's
// scroll of the entries window. No terminal: these are the figures before
// any frame is presented.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "console/console_testing.h"
#include "echo_lines.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "support/test_host.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

// The screen as the program has it while it scans: the banner window over
// the entries window, the labels drawn, the tally running.
void StartMainScreen() {
  PowerOnVga();
  StartTestHost();
  ConsoleStart();
  DetectVideo();
  InitWindows(15, true);
  DrawMainWindows();
  RunSettings.BbsCall = "N0CALL";
  RunSettings.LogFileName = "W0RLI.LOG";
  RunSettings.BbsType = LogType::W0rli;
  ResetTally();
  Tally.Year = "1991";
  Tally.Month = "12";
  Tally.TallyMonth = "12";
  DrawLabels();
}

void CloseAll() {
  while (WindowStack.OpenCount > 0) CloseWindow();
}

// One counted line's display: two window switches, 22 values, one echo.
// The counters grow as in a long month, so the values have four or five digits.
void BM_ShowTally(benchmark::State& state) {
  StartMainScreen();
  std::size_t next = 0;
  for (auto _ : state) {
    LogLine = EchoLines[next];
    if (++next == std::size(EchoLines)) next = 0;
    ++Tally.In_Bulletins;
    Tally.Out_Personals += 3;
    Tally.Kind = LineKind::Message;
    ShowTally(LogLine.View(), Tally);
  }
  benchmark::DoNotOptimize(Pc.Memory);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  CloseAll();
}
BENCHMARK(BM_ShowTally);

// The console at the bottom of the entries window's interior, as ShowTally
// leaves it: every new line scrolls the 15 x 78 interior up by one row.
void StartEntriesConsole() {
  StartMainScreen();
  AccessWindow(3);
  ConsoleSetForeground(ColourLightGreen);
  GotoRowCol(24, 2);
}

void BM_ConsoleScrollEntries(benchmark::State& state) {
  StartEntriesConsole();
  for (auto _ : state) ConsoleNewLine();
  benchmark::DoNotOptimize(Pc.Memory);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  CloseAll();
}
BENCHMARK(BM_ConsoleScrollEntries);

// The echo half of ShowTally: one log line written, then the new line that scrolls.
void BM_ConsoleEchoLine(benchmark::State& state) {
  StartEntriesConsole();
  std::size_t next = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    ConsoleWrite(EchoLines[next]);
    ConsoleNewLine();
    bytes += static_cast<std::int64_t>(EchoLines[next].size());
    if (++next == std::size(EchoLines)) next = 0;
  }
  benchmark::DoNotOptimize(Pc.Memory);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(bytes);
  CloseAll();
}
BENCHMARK(BM_ConsoleEchoLine);

// The banner half: 22 values, each placed with GotoRowCol and written at the cursor.
void BM_ConsoleWriteValues(benchmark::State& state) {
  StartMainScreen();
  AccessWindow(2);
  ConsoleSetForeground(15);
  long long value = 10000;
  for (auto _ : state) {
    for (int i = 0; i < 22; ++i) {
      GotoRowCol(static_cast<std::uint8_t>(2 + i / 4),
                 static_cast<std::uint8_t>(16 + 18 * (i % 4)));
      ConsoleWriteNumber(value + i);
    }
    ++value;
  }
  benchmark::DoNotOptimize(Pc.Memory);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 22);
  CloseAll();
}
BENCHMARK(BM_ConsoleWriteValues);

}  // namespace

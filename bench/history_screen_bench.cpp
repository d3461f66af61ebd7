// The history screen's cost per key: every key that changes the view redraws
// the banner, the chart and the table on the emulated screen. No terminal:
// the figures before a frame is presented.
#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "history_screen/history_screen.h"
#include "ledger/ledger.h"
#include "ledger/ledger_testing.h"
#include "pc/machine.h"
#include "report/report.h"
#include "support/test_host.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

// Thirty years of three calls, every month.
std::string BusyLedger() {
  std::string bytes = std::string(ReportHeaderLine) + "\r\n";
  for (const char* call : {"N0CALL", "W1AW", "DB0ABC"})
    for (int year = 1990; year < 2020; ++year)
      for (int month = 1; month <= 12; ++month) {
        bytes += "\"" + std::string(call) + "\",\"X.LOG\",\"W0RLI\"," + std::to_string(year) + "," +
                 (month < 10 ? "0" : "") + std::to_string(month);
        for (int i = 0; i < 18; ++i)
          bytes += "," + std::to_string((year * 31 + month * 7 + i) % 5000);
        bytes += "\r\n";
      }
  return bytes;
}

void BM_HistoryKeyRedraw(benchmark::State& state) {
  static LedgerSummary summary;
  SummariseLedgerBytes("N0CALL.VXR", BusyLedger(), false, summary);
  PowerOnVga();
  StartTestHost();
  ConsoleStart();
  DetectVideo();
  OpenHistoryScreen(summary);
  const char keys[] = {0, 0x50, 0, 0x4B, 'c', 'l'};  // Down, Left, next call, scale
  std::size_t next = 0;
  for (auto _ : state) {
    TestHost.Keys.push_back(static_cast<std::uint8_t>(keys[next]));
    if (keys[next] == 0) TestHost.Keys.push_back(static_cast<std::uint8_t>(keys[++next]));
    next = (next + 1) % sizeof keys;
    benchmark::DoNotOptimize(TakeHistoryKey());
  }
  CloseHistoryScreen();
}
BENCHMARK(BM_HistoryKeyRedraw);

}  // namespace

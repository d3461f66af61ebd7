// The HTML page of a ledger's history, from its summary: a busy BBS's ten
// years (one call, 120 months, two logs a month) and a concatenation of
// twenty such ledgers (twenty calls).
#include <benchmark/benchmark.h>

#include <string>

#include "history/history.h"
#include "history/history_testing.h"
#include "ledger/ledger.h"
#include "ledger/ledger_testing.h"
#include "report/report.h"

namespace {

std::string TenYears(int calls) {
  std::string ledger = std::string(ReportHeaderLine) + "\r\n";
  for (int call = 0; call < calls; ++call)
    for (int at = 0; at < 120; ++at)
      for (int log = 0; log < 2; ++log) {
        ledger += "\"N" + std::to_string(call) + "CALL\",\"LOG" + std::to_string(log) +
                  "\",\"W0RLI\"," + std::to_string(1983 + at / 12) + "," +
                  std::to_string(at % 12 + 1);
        for (int i = 0; i < 18; ++i) ledger += "," + std::to_string((at * 31 + i * 7) % 500);
        ledger += "\r\n";
      }
  return ledger;
}

void PageOfSummary(benchmark::State& state) {
  LedgerSummary summary;
  SummariseLedgerBytes("N0CALL.VXR", TenYears(static_cast<int>(state.range(0))), false, summary);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string page;
    AppendHistoryHtml(summary, page);
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PageOfSummary)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

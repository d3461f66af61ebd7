// The scan of a 1,000,000-line FBB log (bench/generate_logs.py FBB) with the
// stations counted and without, side by side: the price of knowing who used
// the BBS.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "analysis/log_lines.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "stations/stations.h"

namespace {

struct FbbBenchLogRecord {
  std::string Path;
  FbbBenchLogRecord() {
    Path = "/tmp/karvello-stations-bench-" + std::to_string(getpid()) + ".log";
    const std::string command =
        "python3 " KARVELLO_SOURCE_DIR "/bench/generate_logs.py FBB " + Path + " --lines 1000000";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  ~FbbBenchLogRecord() { unlink(Path.c_str()); }
};

const std::string& FbbBenchLog() {
  static FbbBenchLogRecord log;
  return log.Path;
}

void TakeMonth() {
  if (StationCounting.On) ResetStationMonth();
  ResetTally();
}
void IgnoreLine(std::string_view) {}
void Nothing() {}
void ReadFailed(int) {
  std::abort();
}

void BM_ScanFbbLog(benchmark::State& state, bool stations) {
  const std::string& path = FbbBenchLog();
  ScanEvents = ScanEventsRecord{};
  ScanEvents.MonthClosed = TakeMonth;
  ScanEvents.UnknownCode = IgnoreLine;
  ScanEvents.KeyWaiting = Nothing;
  ScanEvents.ReadFailed = ReadFailed;
  RunSettings = RunSettingsRecord{};
  RunSettings.BbsType = LogType::Fbb;
  RunSettings.TypedYear = "1991";
  RunSettings.LogFileName = path;
  StationCounting.On = stations;
  for (auto _ : state) {
    Tally = TallyRecord{};
    ResetTally();
    OpenTextFile(LogFile, path);
    ScanLogFile();
    CloseTextFile(LogFile);
    benchmark::DoNotOptimize(Tally);
    benchmark::DoNotOptimize(StationMonth);
  }
  StationCounting.On = false;
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ScanFbbLog, WithoutStations, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanFbbLog, WithStations, true)->Unit(benchmark::kMillisecond);

}  // namespace

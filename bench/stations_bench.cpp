// The scan of a 1,000,000-line FBB log (bench/generate_logs.py FBB) with the
// stations counted and without, side by side: the price of knowing who used
// the BBS. The same for a 1,000,000-line LinBPQ log (generate_logs.py BPQ).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "analysis/bpq_log.h"
#include "analysis/log_lines.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "stations/stations.h"

namespace {

struct BenchLogRecord {
  std::string Path;
  explicit BenchLogRecord(const std::string& format) {
    // Format and process id keep the FBB and BPQ logs apart, and those of two runs at once:
    // process 4321 gets karvello-stations-bench-FBB-4321.log.
    Path = "/tmp/karvello-stations-bench-" + format + "-" + std::to_string(getpid()) + ".log";
    const std::string command = "python3 " KARVELLO_SOURCE_DIR "/bench/generate_logs.py " + format +
                                " " + Path + " --lines 1000000";
    // A failed generator ends the process, so no figure is taken from an absent or partial log.
    if (std::system(command.c_str()) != 0) std::abort();
  }
  ~BenchLogRecord() { unlink(Path.c_str()); }
};

// The static is built on the first call, so the log is generated once however often the library
// calls the benchmark, and not at all if the filter leaves it out. As an argument of ScanLog it is
// ready before timing starts.
const std::string& FbbBenchLog() {
  static BenchLogRecord log("FBB");
  return log.Path;
}
const std::string& BpqBenchLog() {
  static BenchLogRecord log("BPQ");
  return log.Path;
}

// Empties the month's counts when the scan closes a month; station counts are touched only while
// they are being kept.
void TakeMonth() {
  if (StationCounting.On) ResetStationMonth();
  ResetTally();
}
void IgnoreLine(std::string_view) {}
void Nothing() {}
void ReadFailed(int) {
  std::abort();
}

void ScanLog(benchmark::State& state, const std::string& path, LogType type, bool stations) {
  // Replaced whole, so that no handler or setting from an earlier run remains.
  ScanEvents = ScanEventsRecord{};
  ScanEvents.MonthClosed = TakeMonth;
  ScanEvents.UnknownCode = IgnoreLine;
  ScanEvents.KeyWaiting = Nothing;
  ScanEvents.ReadFailed = ReadFailed;
  RunSettings = RunSettingsRecord{};
  RunSettings.BbsType = type;
  RunSettings.TypedYear = "1991";
  RunSettings.LogFileName = path;
  StationCounting.On = stations;
  for (auto _ : state) {
    // Each pass starts from a fresh tally, so iterations do equal work on it.
    Tally = TallyRecord{};
    ResetTally();
    OpenTextFile(LogFile, path);
    ScanLogFile();
    CloseTextFile(LogFile);
    benchmark::DoNotOptimize(Tally);
    benchmark::DoNotOptimize(StationMonth);
  }
  StationCounting.On = false;
  // The 1e6 must match the --lines value given to the generator: 2 passes in 0.4 s give 0.2
  // microseconds per line.
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_ScanFbbLog(benchmark::State& state, bool stations) {
  ScanLog(state, FbbBenchLog(), LogType::Fbb, stations);
}
// The BPQ calls' state, which carries from one log to the next, starts empty.
void BM_ScanBpqLog(benchmark::State& state, bool stations) {
  ForgetBpqSessions();
  ScanLog(state, BpqBenchLog(), LogType::Bpq, stations);
}
BENCHMARK_CAPTURE(BM_ScanFbbLog, WithoutStations, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanFbbLog, WithStations, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanBpqLog, WithoutStations, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanBpqLog, WithStations, true)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "pc/machine.h"
#include "support/machine_profiles.h"
#include "video/video.h"

// Whole-screen fills and copies on an adapter that does not snow, against the
// memcpy of one screen's 4000 bytes that they should cost about as much as.
namespace {

void StartVga() {
  PowerOnVga();
  DetectVideo();
}

void BM_Memcpy4000(benchmark::State& state) {
  static std::uint8_t from[4000], to[4000];
  std::memset(from, 0x41, sizeof from);
  std::uint8_t* source = from;
  std::uint8_t* target = to;
  for (auto _ : state) {
    // Hide both pointers from the optimiser so that the copy is really made each turn.
    benchmark::DoNotOptimize(source);
    benchmark::DoNotOptimize(target);
    std::memcpy(target, source, 4000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy4000);

void BM_FillRectScreen(benchmark::State& state) {
  StartVga();
  for (auto _ : state) {
    FillRect(1, 1, 25, 80, 0x1F, ' ');
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRectScreen);

void BM_FillRectScreenCharactersOnly(benchmark::State& state) {
  StartVga();
  for (auto _ : state) {
    FillRect(1, 1, 25, 80, -1, ' ');
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRectScreenCharactersOnly);

void BM_SaveRectScreen(benchmark::State& state) {
  StartVga();
  static std::uint8_t buffer[4000];
  for (auto _ : state) {
    SaveRect(1, 1, 25, 80, buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SaveRectScreen);

void BM_RestoreRectScreen(benchmark::State& state) {
  StartVga();
  static std::uint8_t buffer[4000];
  std::memset(buffer, 0x42, sizeof buffer);
  for (auto _ : state) {
    RestoreRect(1, 1, 25, 80, buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreRectScreen);

// A window's area: rows that are not end to end, so one block copy per row.
void BM_SaveRectWindow(benchmark::State& state) {
  StartVga();
  static std::uint8_t buffer[20 * 60 * 2];
  for (auto _ : state) {
    SaveRect(3, 10, 20, 60, buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SaveRectWindow);

void BM_WriteAtRow(benchmark::State& state) {
  StartVga();
  const std::string text(80, 'x');
  for (auto _ : state) {
    WriteAt(1, 1, 0x07, text);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteAtRow);

// For scale only: the same fill timed to the emulated retrace, as on a CGA.
void BM_FillRectScreenSnowCheck(benchmark::State& state) {
  PowerOnAs(MachineProfile::CgaMode3);
  DetectVideo();
  const std::uint32_t readsBefore = Pc.StatusReads;
  for (auto _ : state) {
    FillRect(1, 1, 25, 80, 0x1F, ' ');
    benchmark::ClobberMemory();
  }
  state.counters["status_reads"] =
      benchmark::Counter(Pc.StatusReads - readsBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FillRectScreenSnowCheck);

}  // namespace

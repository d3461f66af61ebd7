// The per-line path of a scan: reading lines, dating them, classifying them.
// The screen is left out: these figures are the analysis's own cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/classifiers.h"
#include "analysis/line_date.h"
#include "analysis/tally.h"
#include "files/text_file.h"

namespace {

// Lines as a busy BBS writes them: mostly messages, some file, YAPP and
// connect lines; no unknown codes, so no notice is raised.
std::vector<std::string> W0rliMix() {
  const char* lines[] = {
      "M9105121234FA W1AW   N0CALL 4711 ALL@USA  Propagation forecast",
      "M9105121235SP N0CALL K1ABC  4712 K1ABC    Re: sked tonight",
      "M9105121236RN K1ABC  N0CALL 4712",
      "C9105121237   K1ABC  connected via W1AW-2",
      "M9105121238ZB W1AW   N0CALL 4713 ARRL@USA ARRL bulletin 12",
      "F9105121239FD K1ABC  PROPAG.TXT 12345",
      "M9105121240F  WB2XYZ N0CALL 4714 WB2XYZ   Meeting notes",
      "X9105121241   K1ABC  disconnected",
      "M9105121242ST N0CALL NTSMA  4715 01234@NTSMA QTC 1",
      "M9105121243R  K1ABC  N0CALL 4711",
  };
  // The vector copies the text of each literal, so the result outlives the local pointer array.
  // The mixes are plain functions so that BM_Classify can take one as a parameter.
  return {std::begin(lines), std::end(lines)};
}

// Same column layout as the W0RLI mix, but some lines differ in their first letter (T, Y) or in
// the code after the time ($A, <P, >B, YD, FU), so another classifier is exercised on lines of
// similar length.
std::vector<std::string> Mbl313Mix() {
  const char* lines[] = {
      "T9105121234$A W1AW   N0CALL 4711 ALL@USA  Propagation forecast",
      "M9105121235<P N0CALL K1ABC  4712 K1ABC    Re: sked tonight",
      "M9105121236RN K1ABC  N0CALL 4712",
      "C9105121237   K1ABC  connected via W1AW-2",
      "T9105121238>B W1AW   N0CALL 4713 ARRL@USA ARRL bulletin 12",
      "Y9105121239YD K1ABC  PROPAG.ZIP 12345",
      "M9105121240F  WB2XYZ N0CALL 4714 WB2XYZ   Meeting notes",
      "F9105121241FU K1ABC  LOG.TXT 512",
      "M9105121242ST N0CALL NTSMA  4715 01234@NTSMA QTC 1",
      "X9105121243   K1ABC  disconnected",
  };
  return {std::begin(lines), std::end(lines)};
}

// These lines open with month and day, then the time, and carry no year: 0512 1234 where the W0RLI
// mix has 9105121234.
std::vector<std::string> Mbl512Mix() {
  const char* lines[] = {
      "0512 1234 MS 4711B N0CALL ALL@USA Propagation forecast",
      "0512 1235 M< 4712P K1ABC N0CALL Re: sked tonight",
      "0512 1236 MRN 4712 K1ABC",
      "0512 1237 C K1ABC connected via W1AW-2",
      "0512 1238 M> 4713B W1AW ARRL@USA ARRL bulletin 12",
      "0512 1239 YYD PROPAG.ZIP K1ABC",
      "0512 1240 MF 4714P WB2XYZ",
      "0512 1241 FD LOG.TXT K1ABC",
      "0512 1242 MN 4715T NTSMA",
      "0512 1243 X K1ABC disconnected",
  };
  return {std::begin(lines), std::end(lines)};
}

// A session of each kind, as bench/generate_logs.py writes them: stored,
// sent, refused (with the refused message's own MF) and read messages,
// FBBDOS and YAPP commands.
std::vector<std::string> FbbMix() {
  const char* lines[] = {
      "050112344005CA K1ABC-2 VIA W1AW-7",
      "050112344105MW 64084B F:DF9WM T:ALL@EU [1161] S:Address Needed",
      "050112344205M> 62893 V:W1AW [2881]",
      "050112344305MN B:64085_F6FBB V:W1AW",
      "050112344405MF 64085 V:W1AW [953]",
      "050112344505MS 64086P F:K1ABC T:N0CALL [281] S:sked",
      "050112344605MR 64072",
      "050112344705DGET PROPAG.TXT",
      "050112344805YD NODES.LST",
      "050112344905XB",
  };
  return {std::begin(lines), std::end(lines)};
}

// A log file of about 32 MB built from the mix, removed at exit.
struct LogFixture {
  std::string Path;
  // Counts whole chunks written, as Lines does; the benchmarks multiply both by the iterations to
  // get their rates.
  std::size_t Bytes = 0;
  std::size_t Lines = 0;
  explicit LogFixture(const std::vector<std::string>& mix) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array, and Path is
    // copied from it after the call.
    char pattern[] = "/tmp/karvello-bench-XXXXXX";
    int fd = mkstemp(pattern);
    Path = pattern;
    std::string chunk;
    // One pass of the mix with CR LF line ends, joined once so that each write adds a complete set
    // of lines.
    for (const std::string& line : mix) chunk += line + "\r\n";
    // The size is tested before each write, so the file ends at the first multiple of the chunk
    // size that reaches 33,554,432 bytes, less than one chunk above it.
    while (Bytes < 32u * 1024 * 1024) {
      // A short or failed write ends the filling before the counts are raised.
      if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
      Bytes += chunk.size();
      Lines += mix.size();
    }
    close(fd);
  }
  ~LogFixture() { unlink(Path.c_str()); }
};

// Built at the first call and then shared by both file benchmarks, so the file is written once per
// process and they read identical bytes.
LogFixture& W0rliLog() {
  static LogFixture log(W0rliMix());
  return log;
}

TextFile BenchFile;

void BM_ReadLines(benchmark::State& state) {
  LogFixture& log = W0rliLog();
  FixedText<255> line;
  for (auto _ : state) {
    // Opening and closing lie inside the timed loop: each iteration is one full pass from the
    // start of the file, with their cost spread over all its lines.
    OpenTextFile(BenchFile, log.Path);
    while (!TextFileAtEnd(BenchFile)) ReadTextLine(BenchFile, line);
    CloseTextFile(BenchFile);
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.Bytes));
  // The rate is lines per second and the inversion turns it into seconds per line: 1,000,000 lines
  // in 0.05 s show as 50 ns.
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations() * log.Lines),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

using Classifier = bool (*)(const FixedText<255>&, TallyRecord&);

void BM_Classify(benchmark::State& state, Classifier classify, std::vector<std::string> (*mix)()) {
  std::vector<FixedText<255>> lines;
  // Converted to the classifier's argument type before the loop, so that the conversion is not
  // timed.
  for (const std::string& line : mix()) lines.emplace_back(line);
  std::size_t next = 0;
  for (auto _ : state) {
    // The returned flag is ignored, and the global Tally is not reset here, so its counts grow
    // across iterations.
    classify(lines[next], Tally);
    // Wraps by comparison rather than a division in the timed path: with ten lines, next goes from
    // 9 to 10 and back to 0.
    if (++next == lines.size()) next = 0;
  }
  benchmark::DoNotOptimize(Tally);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK_CAPTURE(BM_Classify, W0rli, ClassifyW0rliLine, W0rliMix);
BENCHMARK_CAPTURE(BM_Classify, Mbl313, ClassifyMbl313Line, Mbl313Mix);
BENCHMARK_CAPTURE(BM_Classify, Mbl512, ClassifyMbl512Line, Mbl512Mix);
BENCHMARK_CAPTURE(BM_Classify, Fbb, ClassifyFbbLine, FbbMix);

// Read, skip blanks, date and classify every line of a W0RLI log.
void BM_ReadDateClassify(benchmark::State& state) {
  LogFixture& log = W0rliLog();
  FixedText<255> line;
  for (auto _ : state) {
    OpenTextFile(BenchFile, log.Path);
    while (!TextFileAtEnd(BenchFile)) {
      ReadTextLine(BenchFile, line);
      // A skipped line still counts in the per-line figure, which divides by all lines of the
      // file; the mix itself holds no blank ones.
      if (line.Empty() || line == " ") continue;
      const std::string_view month = LineMonth(line.View(), LineDating::NineteenYY);
      // Assigned on a change alone. All lines of the mix bear the same date, so after the first
      // one this normally costs just the comparison.
      if (!(Tally.TallyMonth == month)) Tally.TallyMonth = month;
      // Year and month are in the tally before the classifier is handed it.
      SetLineYear(line.View(), LineDating::NineteenYY, Tally.Year);
      Tally.Month = month;
      ClassifyW0rliLine(line, Tally);
    }
    CloseTextFile(BenchFile);
  }
  benchmark::DoNotOptimize(Tally);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.Bytes));
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations() * log.Lines),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Reads the same file as BM_ReadLines, so the difference between their per_line values is the cost
// of the blank test, dating and classifying.
BENCHMARK(BM_ReadDateClassify)->Unit(benchmark::kMillisecond);

}  // namespace

// Arbitrary bytes as a log file of each type, through the text-file reader,
// ScanLogFile and the classifiers, as the run sequence scans one entry of its
// list. Properties:
//   - no crash and no undefined behaviour (the sanitizers watch);
//   - no line adds to more than one counter (a BPQ FS line answers a block:
//     not for BPQ);
//   - each FBB and MBL512 line counts as the counting rules, written out
//     plainly in tests/support/fbb_reference.h and mbl512_reference.h, say;
//   - the counts the report gets equal those of the lines read by an
//     independent splitter (CR, CR LF or LF ends a line, Ctrl-Z the file, a
//     line is cut to 255; for BPQ, from its first counted line on, an LF
//     alone ends a line, a CR before it dropped, a line is cut to 4096), and
//     those of the same bytes split into two files at a line end (the BPQ
//     calls' state carried from the first to the second);
//   - every record is one whole line of 23 fields ending in CR LF.
//
// Input: byte 0 picks the type (its value modulo 6) and whether a long first line puts
// the reader's 64 KiB buffer boundary inside the fuzzed bytes (bit 2); byte 1
// places that boundary and the split; the rest is the log.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/bpq_log.h"
#include "analysis/classifiers.h"
#include "analysis/fbb_log.h"
#include "analysis/log_lines.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "control/scan_events.h"
#include "files/text_file.h"
#include "fuzz_support.h"
#include "pc/heap_testing.h"
#include "report/report.h"
#include "screen/screen.h"
#include "stations/stations.h"
#include "support/fbb_reference.h"
#include "support/mbl512_reference.h"
#include "windows/windows.h"

namespace {

// The target's files, in a directory of their own.
const std::string Directory = FuzzDirectory();
const std::string ReportPath = Directory + "FUZZ.VXR";
const std::string StationPath = Directory + "FUZZ.VXS";
const std::string WholeLog = Directory + "whole.log";
const std::string FirstLog = Directory + "first.log";
const std::string SecondLog = Directory + "second.log";
const char* ReportName = ReportPath.c_str();

// The directory goes when the fuzzer ends (a crash leaves it for a look).
struct FuzzFilesCleanup {
  ~FuzzFilesCleanup() {
    for (const std::string* path : {&ReportPath, &StationPath, &WholeLog, &FirstLog, &SecondLog})
      ::unlink(path->c_str());
    ::rmdir(Directory.c_str());
  }
} Cleanup;

using Counts = std::array<TallyCount, 18>;

constexpr const char* Types[] = {"W0RLI", "MBL313", "MBL512", "AUTO", "FBB", "BPQ"};

LogType TypeOf(std::string_view name) {
  for (const LogFormat& format : LogFormats)
    if (format.Name == name) return format.Type;
  return LogType::W0rli;
}

Counts CountsOf(const TallyRecord& tally) {
  Counts counts{};
  for (std::size_t i = 0; i < 18; ++i) counts[i] = tally.*TallyCounters[i].Member;
  return counts;
}

TallyCount Sum(const Counts& counts) {
  TallyCount sum = 0;
  for (TallyCount c : counts) sum += c;
  return sum;
}

void WriteWhole(const char* name, std::string_view bytes) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0, "the fuzz directory takes a log file");
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    FUZZ_CHECK(put > 0, "the log file is written");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  ::close(fd);
}

std::string ReadWhole(const char* name) {
  std::string bytes;
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

// The machine and screen as the run sequence has them when it walks the list.
void StartRun(const char* type) {
  FreshMachine(MachineProfile::Vga);
  InitWindows(15, true);
  DrawMainWindows();
  ConnectScanEvents();
  RunSettings = RunSettingsRecord{};
  RunSettings.BbsCall = "FUZZ";
  RunSettings.ReportFileName = ReportName;
  RunSettings.BbsType = TypeOf(type);
  RunSettings.AutoType = RunSettings.BbsType == LogType::Auto;
  RunSettings.TypedYear = "1992";
  Tally = TallyRecord{};
  ResetTally();
  Tally.Year = "1992";
  ForgetBpqSessions();
  // The stations are counted as a run counts them, and written beside.
  StationCounting.On = true;
  ::unlink(ReportName);
  ::unlink(StationPath.c_str());
}

void FinishRun() {
  CloseWindow();
  CloseWindow();
  FUZZ_CHECK(HeapBlocksOut() == 0, "both windows give their blocks back");
}

// One entry of the list, as the run sequence handles it. The type the scan
// settled on is returned.
std::string ScanEntry(const char* name, const char* type) {
  RunSettings.BbsType = TypeOf(type);
  RunSettings.LogFileName = name;
  OpenTextFile(LogFile, name);
  FUZZ_CHECK(LogFile.Result == 0, "the log file opens");
  ScanLogFile();
  std::string settled(LogTypeName(RunSettings.BbsType));
  CloseTextFile(LogFile);
  WriteReportRecordOrEnd();
  ResetTally();
  DrawLabels();
  return settled;
}

// The counters of every record in the report, added up. Each record must be
// one line: the fields of the names and type are quoted, the date fields may
// hold any byte of the log line but CR and LF, so the counters are taken from
// the line's end.
Counts ReportTotals(std::size_t& records) {
  std::string report = ReadWhole(ReportName);
  Counts totals{};
  records = 0;
  std::size_t at = report.find("\r\n");
  FUZZ_CHECK(at != std::string::npos && report.compare(0, at, ReportHeaderLine) == 0,
             "the report starts with its header");
  at += 2;
  while (at < report.size()) {
    std::size_t end = report.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos, "every record ends with CR LF");
    std::string_view line(report.data() + at, end - at);
    FUZZ_CHECK(
        line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos,
        "a record holds no line end");
    std::size_t cut = line.size();
    for (int field = 17; field >= 0; --field) {
      std::size_t comma = line.rfind(',', cut - 1);
      FUZZ_CHECK(comma != std::string_view::npos && comma + 1 < cut, "a record has 18 counters");
      TallyCount value = 0;
      for (std::size_t i = comma + 1; i < cut; ++i) {
        FUZZ_CHECK(line[i] >= '0' && line[i] <= '9', "a counter is a decimal number");
        value = value * 10 + static_cast<TallyCount>(line[i] - '0');
      }
      totals[static_cast<std::size_t>(field)] += value;
      cut = comma;
    }
    ++records;
    at = end + 2;
  }
  return totals;
}

// The log's lines by a splitter of its own, as the PC convention has them.
// A UTF-8 byte-order mark at the very start of a file belongs to no line.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool Blank(std::string_view line) {
  return line.empty() || line == " ";
}

// BPQ's records from at on: an LF ends one (a CR just before it belongs to
// the end), nothing ends the file but its end.
void SplitRecords(std::string_view bytes, std::size_t at, std::vector<std::string_view>& lines) {
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::size_t last = end;
    if (end < bytes.size() && last > at && bytes[last - 1] == '\r') --last;
    lines.push_back(bytes.substr(at, std::min(last - at, LongRecordCapacity)));
    at = end + 1;
  }
}

std::string_view WithoutMark(std::string_view bytes) {
  if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark)
    bytes.remove_prefix(ByteOrderMark.size());
  return bytes;
}

// Where the first counted line starts by the PC's rules (after a byte-order
// mark), npos for none: where an AUTO scan knows a BPQ log.
std::size_t FirstCountedAt(std::string_view bytes) {
  bytes = WithoutMark(bytes);
  std::size_t stop = bytes.find(static_cast<char>(CtrlZ));
  if (stop != std::string_view::npos) bytes = bytes.substr(0, stop);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    if (!Blank(bytes.substr(at, end - at))) return at;
    if (end == bytes.size()) break;
    at = end + 1;
    if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return std::string_view::npos;
}

// The lines as the PC convention has them; a BPQ log's by BPQ's records from
// recordsFrom on (0 for a log typed BPQ, the first counted line in AUTO).
std::vector<std::string_view> SplitLines(std::string_view bytes,
                                         std::size_t recordsFrom = std::string_view::npos) {
  std::vector<std::string_view> lines;
  bytes = WithoutMark(bytes);
  if (recordsFrom != std::string_view::npos) {
    SplitRecords(bytes, recordsFrom, lines);
    return lines;
  }
  std::size_t stop = bytes.find(static_cast<char>(CtrlZ));
  if (stop != std::string_view::npos) bytes = bytes.substr(0, stop);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    if (end == bytes.size()) break;
    at = end + 1;
    if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

// What the classifier of the type makes of each line on its own.
Counts ClassifiedCounts(const std::vector<std::string_view>& lines, const std::string& type,
                        std::size_t& counted) {
  counted = 0;
  TallyRecord tally{};
  ForgetFbbChannels();
  ForgetBpqSessions();
  FbbReferenceChannels channels;
  for (std::string_view text : lines) {
    FixedText<255> line(text);
    if (Blank(text)) continue;
    ++counted;
    Counts before = CountsOf(tally);
    LogLine = line;
    if (type == "BPQ") {
      ClassifyBpqText(text, tally);
      FUZZ_CHECK(EchoColour(tally.Kind) <= 15, "the line colour is a PC colour");
      continue;
    }
    if (type == "FBB")
      ClassifyFbbLine(line, tally);
    else if (type == "MBL512")
      ClassifyMbl512Line(line, tally);
    else if (type == "MBL313")
      ClassifyMbl313Line(line, tally);
    else
      ClassifyW0rliLine(line, tally);
    Counts after = CountsOf(tally);
    FUZZ_CHECK(Sum(after) - Sum(before) <= 1, "a line adds to at most one counter");
    TallyCount TallyRecord::*changed = nullptr;
    for (std::size_t i = 0; i < 18; ++i)
      if (after[i] != before[i]) changed = TallyCounters[i].Member;
    if (type == "FBB") {
      const FbbReferenceCount rules = CountFbbLineByRules(line.View(), channels);
      FUZZ_CHECK(changed == rules.Counts && tally.Kind == rules.Kind,
                 "an FBB line counts as the rules say");
    }
    if (type == "MBL512") {
      const Mbl512ReferenceCount rules = CountMbl512LineByRules(line.View());
      FUZZ_CHECK(changed == rules.Counts && tally.Kind == rules.Kind,
                 "an MBL512 line counts as the rules say");
    }
    FUZZ_CHECK(EchoColour(tally.Kind) <= 15, "the line colour is a PC colour");
  }
  return CountsOf(tally);
}

// The first line end at or after from, before any Ctrl-Z; the offset just
// behind it (CR LF taken whole), or 0 when there is none. BPQ's: the next LF.
std::size_t LineEndAfter(std::string_view bytes, std::size_t from, bool lfOnly) {
  if (lfOnly) {
    const std::size_t end = bytes.find('\n', from);
    return end == std::string_view::npos ? 0 : end + 1;
  }
  std::size_t stop = bytes.find(static_cast<char>(CtrlZ));
  if (stop == std::string_view::npos) stop = bytes.size();
  std::size_t end = bytes.find_first_of("\r\n", from);
  if (end == std::string_view::npos || end >= stop) return 0;
  if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
  return end + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 200000) return 0;

  const char* type = Types[data[0] % 6];
  const bool shiftBoundary = (data[0] & 8) != 0 && std::strcmp(type, "AUTO") != 0;
  std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);

  std::string log;
  if (shiftBoundary) {
    // One long line fills the buffer up to a place inside the fuzzed bytes.
    std::size_t into = body.empty() ? 0 : data[1] % body.size();
    log.assign(TextFileBufferSize - into - 2, 'x');
    log += "\r\n";
  }
  log.append(body);

  // The whole log as one entry.
  WriteWhole(WholeLog.c_str(), log);
  StartRun(type);
  std::string settled = ScanEntry(WholeLog.c_str(), type);
  std::size_t records = 0;
  Counts whole = ReportTotals(records);
  FinishRun();

  std::size_t counted = 0;
  const bool bpq = settled == "BPQ";
  const bool autoBpq = bpq && std::strcmp(type, "AUTO") == 0;
  const std::size_t recordsFrom = !bpq ? std::string_view::npos : autoBpq ? FirstCountedAt(log) : 0;
  Counts classified = ClassifiedCounts(SplitLines(log, recordsFrom), settled, counted);
  FUZZ_CHECK(classified == whole,
             "the scan counts the lines the splitter finds, as the classifier does");
  FUZZ_CHECK(bpq || Sum(whole) <= counted, "no more counts than counted lines");

  // The same bytes as two entries, cut at a line end; an AUTO run keeps the
  // type the whole log settled on, as each file decides its own.
  std::size_t cut =
      LineEndAfter(log, log.size() - body.size() + (body.empty() ? 0 : data[1] % body.size()), bpq);
  // A second file that starts with a byte-order mark reads without it.
  if (cut == 0 || std::string_view(log).substr(cut, ByteOrderMark.size()) == ByteOrderMark)
    return 0;
  // An FBB log forgets its channels' refusals at the start of each file.
  if (settled == "FBB") return 0;
  const char* splitType = std::strcmp(type, "AUTO") == 0 ? settled.c_str() : type;
  // A BPQ log that AUTO knew knows itself in the first part again, from the
  // same first line, as long as the cut comes after it.
  const char* firstType = autoBpq ? "AUTO" : splitType;
  if (autoBpq && cut <= log.size() - WithoutMark(log).size() + recordsFrom) return 0;
  WriteWhole(FirstLog.c_str(), std::string_view(log).substr(0, cut));
  WriteWhole(SecondLog.c_str(), std::string_view(log).substr(cut));
  StartRun(firstType);
  ScanEntry(FirstLog.c_str(), firstType);
  ScanEntry(SecondLog.c_str(), splitType);
  Counts split = ReportTotals(records);
  FinishRun();
  FUZZ_CHECK(split == whole, "two files cut at a line end count as the whole");
  return 0;
}

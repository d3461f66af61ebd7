#include "report/log_report.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "analysis/run_settings.h"
#include "report/report.h"

LogReportRecord LogReport;

namespace {

std::uint64_t ScratchBytes() {
  return LogReport.Scratch.Sent + LogReport.Scratch.Filled;
}

int FailScratch(int error) {
  ReportFailure = {error, "scratch file in " + LogReport.ScratchDirectory + " for " +
                              std::string(RunSettings.ReportFileName.View()) + ": " +
                              std::strerror(error)};
  return error;
}

void DropHeld() {
  DiscardTextFile(LogReport.Scratch);
  LogReport.Held = false;
  LogReport.Log = nullptr;
  LogReport.Count = 0;
}

// The report's own directory first, where the scratch shares the report's
// disk; else the one for temporary files. Each one tried is named in the
// failure with the reason.
int MakeScratch() {
  const char* temporary = std::getenv("TMPDIR");
  const std::string_view tried[] = {
      TextFileDirectory(RunSettings.ReportFileName.View()),
      temporary != nullptr && *temporary != '\0' ? temporary : "/tmp"};
  std::string reasons;
  int first = 0;
  for (std::string_view directory : tried) {
    CreateScratchTextFile(LogReport.Scratch, directory);
    const int error = LogReport.Scratch.Result;
    if (error == 0) {
      LogReport.ScratchDirectory = directory;
      return 0;
    }
    if (first == 0) first = error;
    if (!reasons.empty()) reasons += ", nor ";
    reasons += "in " + std::string(directory) + " (" + std::strerror(error) + ")";
  }
  LogReport.Scratch.Result = 0;
  ReportFailure = {first, "scratch file for " + std::string(RunSettings.ReportFileName.View()) +
                              " not made: " + reasons};
  return first;
}

}  // namespace

int BeginLogReport(TextFile& log) {
  DropHeld();
  if (const int status = CheckReportFile(); status != 0) return status;
  if (!TextFileIsPacked(log)) return 0;
  LogReport.Held = true;
  LogReport.Log = &log;
  return MakeScratch();
}

int WriteLogRecord() {
  if (!LogReport.Held) return WriteReportRecord();
  const std::uint64_t before = ScratchBytes();
  WriteReportRecordLine(LogReport.Scratch);
  if (LogReport.Scratch.Result != 0) return FailScratch(LogReport.Scratch.Result);
  ++LogReport.Count;
  CountTowardLogLimits(*LogReport.Log, ScratchBytes() - before);
  return 0;
}

int EndLogReport(LogReportEnd end) {
  int status = 0;
  if (end == LogReportEnd::Keep && LogReport.Held && LogReport.Count > 0) {
    status = AppendReportRecordsFrom(LogReport.Scratch, LogReport.Count);
    if (status != 0 && LogReport.Scratch.Result != 0)
      status = FailScratch(LogReport.Scratch.Result);
  }
  DropHeld();
  return status;
}

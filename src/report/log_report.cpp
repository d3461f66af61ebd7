/*
 * Holds a log's records in a scratch file until the log ends or is released, then appends them
 * together. BeginLogReport checks the target files and makes the scratch, WriteLogRecord fills it,
 * and station records go to a second scratch made when first needed. EndLogReport appends both,
 * drops them or, while a batch runs, copies them to the batch's own scratches for EndLogBatch to
 * append or drop. All of it works on LogReport, whose Log pointer decides whether a record is held
 * or appended at once.
 */
#include "report/log_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "analysis/run_settings.h"
#include "paths/paths.h"
#include "report/report.h"
#include "report/station_file.h"

LogReportRecord LogReport;

namespace {

bool Held() {
  return LogReport.Log != nullptr;
}

// Bytes already in the file plus those still in the buffer, so a flush between two calls does not
// change the sum and their difference is the size of what was written.
std::uint64_t ScratchBytes() {
  return LogReport.Scratch.Sent + LogReport.Scratch.Filled;
}

int FailScratch(int error) {
  ReportFailure = {error, "scratch file in " + LogReport.ScratchDirectory + " for " +
                              std::string(RunSettings.ReportFileName.View()) + ": " +
                              std::strerror(error)};
  return error;
}

std::uint64_t StationScratchBytes() {
  return LogReport.StationScratch.Sent + LogReport.StationScratch.Filled;
}

// Closes the transaction whatever its outcome; the batch's fields are left alone, as they outlive
// each log. The station scratch may never have been made, hence the test of its Fd.
void DropHeld() {
  DiscardTextFile(LogReport.Scratch);
  if (LogReport.StationScratch.Fd >= 0) DiscardTextFile(LogReport.StationScratch);
  LogReport.Log = nullptr;
  LogReport.Count = 0;
  LogReport.StationCount = 0;
}

// The report's own directory first, where the scratch shares the report's
// disk; else the one for temporary files. Each one tried is named in the
// failure with the reason.
int MakeScratch(TextWriter& scratch) {
  const char* temporary = std::getenv("TMPDIR");
  const std::string_view tried[] = {
      PathDirectory(RunSettings.ReportFileName.View()),
      temporary != nullptr && *temporary != '\0' ? temporary : "/tmp"};
  std::string reasons;
  // The status returned is the first directory's error, while the text gives the reason for both.
  int first = 0;
  for (std::string_view directory : tried) {
    CreateScratchTextFile(scratch, directory);
    const int error = scratch.Result;
    if (error == 0) {
      LogReport.ScratchDirectory = directory;
      return 0;
    }
    if (first == 0) first = error;
    if (!reasons.empty()) reasons += ", nor ";
    reasons += "in " + std::string(directory) + " (" + std::strerror(error) + ")";
  }
  // The failure is told in ReportFailure from here on; an error left in the writer would read as a
  // failed write to a scratch that was never made.
  scratch.Result = 0;
  ReportFailure = {first, "scratch file for " + std::string(RunSettings.ReportFileName.View()) +
                              " not made: " + reasons};
  return first;
}

}  // namespace

int BeginLogReport(TextFile& log, LogReportHold hold) {
  DropHeld();
  if (const int status = CheckReportFile(); status != 0) return status;
  // The format is known here unless it is AUTO's to settle; a station file
  // that would be refused is then refused at its first records.
  if (LogWritesStations())
    if (const int status = CheckStationFile(); status != 0) return status;
  // A plain log's are held too, until it has shown itself of its type
  // (ReleaseLogReport), unless the run holds them to the end.
  LogReport.Releasable = hold == LogReportHold::IfPacked && !TextFileIsPacked(log);
  // Set only after the checks, so that a refused file leaves no transaction open.
  LogReport.Log = &log;
  return MakeScratch(LogReport.Scratch);
}

namespace {

// The month's station records, held with the report's.
int HoldStationRecords() {
  // A month without station records makes no second scratch.
  if (StationRecordCount() == 0) return 0;
  if (LogReport.StationScratch.Fd < 0)
    if (const int status = MakeScratch(LogReport.StationScratch); status != 0) return status;
  const std::uint64_t before = StationScratchBytes();
  WriteStationRecordLines(LogReport.StationScratch);
  if (LogReport.StationScratch.Result != 0) return FailScratch(LogReport.StationScratch.Result);
  LogReport.StationCount += StationRecordCount();
  CountTowardLogLimits(*LogReport.Log, StationScratchBytes() - before);
  return 0;
}

}  // namespace

int WriteLogRecord() {
  if (!Held()) return LogWritesStations() ? WriteReportAndStationRecords() : WriteReportRecord();
  const std::uint64_t before = ScratchBytes();
  WriteReportRecordLine(LogReport.Scratch);
  if (LogReport.Scratch.Result != 0) return FailScratch(LogReport.Scratch.Result);
  // Counted only once the write has shown no error. Should the station records then fail, this
  // record stays held until the transaction is dropped.
  ++LogReport.Count;
  CountTowardLogLimits(*LogReport.Log, ScratchBytes() - before);
  return LogWritesStations() ? HoldStationRecords() : 0;
}

int ReleaseLogReport() {
  if (!Held() || !LogReport.Releasable) return 0;
  // Ending the transaction clears Log, which is what makes later WriteLogRecord calls append
  // directly.
  return EndLogReport(LogReportEnd::Keep);
}

namespace {

int ReadScratch(TextWriter& scratch, std::uint64_t at, std::string& chunk) {
  chunk.clear();
  // A scratch that was never made reads as one without records.
  if (scratch.Fd < 0) return 0;
  // Brings the buffered records into the file, so that Sent covers all of them and pread can see
  // them.
  FlushTextFile(scratch);
  if (scratch.Result != 0) return FailScratch(scratch.Result);
  if (at >= scratch.Sent) return 0;
  const std::uint64_t left = scratch.Sent - at;
  // With 70000 bytes sent, a read at 0 gives 65536 bytes, one at 65536 gives the last 4464, and
  // one at 70000 gives none, which ends the caller's loop.
  chunk.resize(left < HeldRecordsChunk ? static_cast<std::size_t>(left) : HeldRecordsChunk);
  std::size_t got = 0;
  while (got < chunk.size()) {
    // pread may return fewer bytes than asked for, hence the loop; it also leaves the file's
    // offset where the next write needs it.
    const ssize_t read =
        ::pread(scratch.Fd, chunk.data() + got, chunk.size() - got, static_cast<off_t>(at + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) {
      chunk.clear();
      // An end of file before Sent bytes sets no errno, so it is reported as EIO.
      return FailScratch(read < 0 ? errno : EIO);
    }
    got += static_cast<std::size_t>(read);
  }
  return 0;
}

}  // namespace

int ReadHeldLogRecords(std::uint64_t at, std::string& chunk) {
  chunk.clear();
  return Held() ? ReadScratch(LogReport.Scratch, at, chunk) : 0;
}

int ReadHeldStationRecords(std::uint64_t at, std::string& chunk) {
  chunk.clear();
  return Held() ? ReadScratch(LogReport.StationScratch, at, chunk) : 0;
}

int ReadBatchLogRecords(std::uint64_t at, std::string& chunk) {
  // Not tied to Held(), since the batch's records stay when each log's transaction closes.
  return ReadScratch(LogReport.BatchScratch, at, chunk);
}

int ReadBatchStationRecords(std::uint64_t at, std::string& chunk) {
  return ReadScratch(LogReport.BatchStationScratch, at, chunk);
}

namespace {

void DropBatch() {
  if (LogReport.BatchScratch.Fd >= 0) DiscardTextFile(LogReport.BatchScratch);
  if (LogReport.BatchStationScratch.Fd >= 0) DiscardTextFile(LogReport.BatchStationScratch);
  LogReport.BatchCount = 0;
  LogReport.BatchStationCount = 0;
  LogReport.BatchLogs = 0;
}

// The held records of scratch (count of them) added to the batch's.
int AddToBatch(TextWriter& batch, TextWriter& scratch, std::uint64_t count) {
  // Nothing was held, so the source may be closed and no batch scratch is needed.
  if (count == 0) return 0;
  if (batch.Fd < 0)
    if (const int status = MakeScratch(batch); status != 0) return status;
  WriteScratchCopy(batch, scratch);
  return batch.Result != 0 ? FailScratch(batch.Result) : 0;
}

int KeepInBatch() {
  int status = AddToBatch(LogReport.BatchScratch, LogReport.Scratch, LogReport.Count);
  if (status == 0)
    status =
        AddToBatch(LogReport.BatchStationScratch, LogReport.StationScratch, LogReport.StationCount);
  if (status == 0) {
    LogReport.BatchCount += LogReport.Count;
    LogReport.BatchStationCount += LogReport.StationCount;
    ++LogReport.BatchLogs;
  }
  // Dropped after a failed copy too, so the log's transaction is closed either way.
  DropHeld();
  return status;
}

// Held records (in scratch, count of them, and the station file's) appended
// as a Keep appends them.
int AppendHeld(TextWriter& scratch, std::uint64_t count, TextWriter& stationScratch,
               std::uint64_t stationCount) {
  int status = 0;
  // Station records call for the joint append of both files; with neither kind held, no file is
  // opened and a missing report is not created.
  if (stationCount > 0) {
    status = AppendReportAndStationRecordsFrom(scratch, count, stationScratch, stationCount);
    // The append's failure names the ledger; when reading the scratch was the cause, the text is
    // replaced by one that names the scratch.
    if (status != 0 && scratch.Result != 0) status = FailScratch(scratch.Result);
    if (status != 0 && stationScratch.Result != 0) status = FailScratch(stationScratch.Result);
  } else if (count > 0) {
    status = AppendReportRecordsFrom(scratch, count);
    if (status != 0 && scratch.Result != 0) status = FailScratch(scratch.Result);
  }
  return status;
}

}  // namespace

void BeginLogBatch() {
  DropBatch();
  LogReport.Batched = true;
}

int EndLogBatch(LogReportEnd end) {
  const int status = end == LogReportEnd::Keep
                         ? AppendHeld(LogReport.BatchScratch, LogReport.BatchCount,
                                      LogReport.BatchStationScratch, LogReport.BatchStationCount)
                         : 0;
  LogReport.Batched = false;
  // Only after the append, which reads from these scratches; a failed Keep drops the batch as
  // well, so it cannot be tried again.
  DropBatch();
  return status;
}

int EndLogReport(LogReportEnd end) {
  // Only a Keep is diverted: a Discard within a batch drops this log's records and leaves those of
  // the logs kept before it.
  if (end == LogReportEnd::Keep && Held() && LogReport.Batched) return KeepInBatch();
  const int status = end == LogReportEnd::Keep && Held()
                         ? AppendHeld(LogReport.Scratch, LogReport.Count, LogReport.StationScratch,
                                      LogReport.StationCount)
                         : 0;
  DropHeld();
  return status;
}

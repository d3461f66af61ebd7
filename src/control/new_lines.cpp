// Counting only what a log gained. The state file says how far each log was
// counted; the lines before that are read again without being counted, so
// that the scan stands where it stood there (the month, the year, AUTO's
// choice, FBB's refusals), and the lines after it are counted. The records
// of the new lines are held until the log's end, then appended in one step
// that the state file writes down before it, so that a run killed at any
// moment leaves a state that tells whether they landed.
#include "control/new_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/log_formats.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "control/run_end.h"
#include "control/scan_events.h"
#include "files/log_file.h"
#include "files/text_file.h"
#include "host/complaint.h"
#include "ledger/ledger.h"
#include "paths/paths.h"
#include "progress/progress.h"
#include "progress/progress_file.h"
#include "report/log_report.h"
#include "report/report.h"
#include "report/station_file.h"
#include "screen/screen.h"
#include "stations/stations.h"

namespace {

// The beginning of a log is read through a file of its own, before the log
// is opened for its scan with the limit that the state sets.
TextFile PeekFile;

std::string ProgressName() {
  return ProgressFileNameFor(RunSettings.ReportFileName.View());
}

// A state file that cannot be read as one is never guessed at: the run
// appends nothing and says how to start afresh.
[[noreturn]] void EndOnDamage(const std::string& name, const ProgressDamage& damage) {
  Complain(name + " line " + std::to_string(damage.Line) + ": damaged state file (" +
           damage.Reason + "); nothing was appended. Removing " + name +
           " makes the next run count every log from its start");
  EndRun(1);
}

// Whether this run is the first to keep a state for the report: set at the
// first log, before anything was kept.
enum class StateBefore : unsigned char { Unknown, None, Some };
StateBefore Before = StateBefore::Unknown;
bool FirstNewRun() {
  return Before == StateBefore::None;
}

void HoldProgressOrEnd() {
  const std::string name = ProgressName();
  ProgressDamage damage;
  const int error =
      HoldProgress(name, RunSettings.ReportFileName.View(), StationFileName().View(), damage);
  if (error == EBADMSG) EndOnDamage(name, damage);
  if (error != 0) EndRunOnFileError(ProgressFile.FailedName, error);
  if (Before == StateBefore::Unknown)
    Before = ProgressFile.WasThere ? StateBefore::Some : StateBefore::None;
}

void EndOnProgressError(int error) {
  if (error != 0) EndRunOnFileError(ProgressName(), error);
}

// The counted part is read again with nothing told: no record, no notice,
// no echo; a closed month is only forgotten, its stations with it. What the
// reading leaves are the sessions still open where counting goes on.
void ForgetMonth() {
  ResetTally();
  ResetStationMonth();
}
void IgnoreLine(std::string_view) {}

void ScanSilently() {
  const ScanEventsRecord counting = ScanEvents;
  ScanEvents.MonthClosed = ForgetMonth;
  ScanEvents.UnknownCode = IgnoreLine;
  ScanEvents.LineCounted = nullptr;
  ScanEvents.KeyCame = nullptr;
  StationCounting.KeepsOpenSessions = true;
  ScanLogFile();
  StationCounting.KeepsOpenSessions = false;
  ScanEvents = counting;
  ResetTally();
  ResetStationMonth();
}

// The log opened with its records' transaction begun, all of them held.
void OpenOrEnd(std::string_view openName, std::uint64_t upTo) {
  OpenLogFile(LogFile, openName, upTo);
  if (LogFile.Result != 0) EndRunOnFileError(RunSettings.LogFileName.View(), LogFile.Result);
  BeginLogReportOrEnd(LogFile, true);
}

void SyncOrEnd(std::string_view name) {
  const int error = SyncFile(name);
  if (error != 0) EndRunOnFileError(name, error);
}

// The held records' length and hash, read a chunk at a time.
void HashHeldRecordsOrEnd(int (*read)(std::uint64_t, std::string&), std::uint64_t& length,
                          std::uint64_t& hash) {
  std::string chunk;
  length = hash = 0;
  for (;;) {
    if (const int status = read(length, chunk); status != 0)
      EndRunOnFailure(ReportFailure.Text, status);
    if (chunk.empty()) return;
    hash = RecordsHashOn(hash, chunk);
    length += chunk.size();
  }
}

// The members of one compressed stream, counted as one batch: the state
// stays held from the first to the last, and the lines of the members whose
// count moved stand in it only in memory until the batch is kept.
struct CountingBatchRecord {
  bool Open = false;
  std::vector<CountedLog> Logs;  // each log moved on in the batch, as it stands now
};
CountingBatchRecord CountingBatch;

void LetGoOfProgressUnlessBatched() {
  if (!CountingBatch.Open) ReleaseProgress();
}

// The records held go to the report and the station file, and the logs'
// lines in the state move on, in that order, with the append of both
// written down first: a pending line for each log, all of the same records.
void AppendWrittenDown(const std::vector<CountedLog>& logs,
                       int (*readRecords)(std::uint64_t, std::string&),
                       int (*readStationRecords)(std::uint64_t, std::string&), void (*keep)()) {
  const std::string_view report = RunSettings.ReportFileName.View();
  const FixedText<80> stations = StationFileName();
  PendingCount pending{logs.front(), 0, 0, 0};
  HashHeldRecordsOrEnd(readRecords, pending.RecordsLength, pending.RecordsHash);
  HashHeldRecordsOrEnd(readStationRecords, pending.StationLength, pending.StationHash);
  // Where the two files end once an append cut off is taken back.
  if (const int error = TakeBackUnfinishedAppendOf(report); error != 0)
    EndRunOnFileError(report, error);
  if (const int error = TextFileAppendsAt(report, pending.ReportFrom); error != 0)
    EndRunOnFileError(report, error);
  if (pending.StationLength > 0)
    if (const int error = TextFileAppendsAt(stations.View(), pending.StationFrom); error != 0)
      EndRunOnFileError(stations.View(), error);
  std::vector<PendingCount> lines(logs.size(), pending);
  for (std::size_t i = 0; i < logs.size(); ++i) lines[i].Log = logs[i];
  EndOnProgressError(WritePending(lines));
  keep();
  SyncOrEnd(report);
  if (pending.StationLength > 0) SyncOrEnd(stations.View());
  for (const CountedLog& log : logs) KeepCountedLog(ProgressFile.State, log);
  EndOnProgressError(SaveProgress());
}

// A log's records and its line in the state, kept as one step; in a batch,
// kept with the batch's.
void KeepCount(const CountedLog& log) {
  if (CountingBatch.Open) {
    if (LogReport.Count > 0) {
      KeepLogReportOrEnd();
    } else {
      DiscardLogReport();
    }
    KeepCountedLog(ProgressFile.State, log);
    std::vector<CountedLog>& logs = CountingBatch.Logs;
    const auto same = [&log](const CountedLog& kept) { return kept.Id == log.Id; };
    if (const auto kept = std::find_if(logs.begin(), logs.end(), same); kept != logs.end()) {
      *kept = log;
    } else {
      logs.push_back(log);
    }
    return;
  }
  if (LogReport.Count > 0) {
    AppendWrittenDown({log}, ReadHeldLogRecords, ReadHeldStationRecords, KeepLogReportOrEnd);
    return;
  }
  DiscardLogReport();
  KeepCountedLog(ProgressFile.State, log);
  EndOnProgressError(SaveProgress());
}

// The log being counted: what the state knew of it and where counting stands.
struct CountingRecord {
  std::string Beginning;  // its first bytes, which the state knows it by
  LogPacking Kind;        // a plain text or a compressed one
  bool Known;             // Was is the state's line of it
  CountedLog Was;         // that line as it stood when this run last kept it
  bool Started;           // its scan has begun (its format's start is made)
  bool Ended;             // an end mark ended it
  std::uint64_t UpTo;     // its whole lines when it was opened (a plain text's)
};
CountingRecord Counting;

void NoteEndMark() {
  if (!TextFileAtEndMark(LogFile)) return;
  // The end mark ends the log, whatever follows it.
  Counting.Ended = true;
  LimitTextFile(LogFile, NoTextLimit);
  ReadTextFileToItsEnd(LogFile);
}

// A log that was shorter than a fingerprint when it was opened and grew
// since is known by the beginning it has now, up to the counted length.
void FingerprintUpTo(std::uint64_t counted) {
  const std::size_t wanted = counted < FingerprintLength ? counted : FingerprintLength;
  if (Counting.Beginning.size() >= wanted || LogFile.Packed != nullptr) return;
  std::string bytes(wanted, '\0');
  ssize_t got;
  do {
    got = ::pread(LogFile.Fd, bytes.data(), wanted, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) EndRunOnFileError(RunSettings.LogFileName.View(), errno);
  bytes.resize(static_cast<std::size_t>(got));
  Counting.Beginning = bytes;
}

}  // namespace

OpenedLog OpenCountedLog(std::string_view openName, bool unchangedStaysShut) {
  const std::string_view name = RunSettings.LogFileName.View();
  // A pipe or a device cannot be read twice, nor known again: it is counted
  // as in any run.
  if (!NamesRegularFile(openName)) return OpenedLog::NotCounted;
  OpenLogFile(PeekFile, openName);
  if (PeekFile.Result != 0) EndRunOnFileError(name, PeekFile.Result);
  Counting = CountingRecord{};
  Counting.Kind = LogFilePacking(PeekFile);
  Counting.Beginning = TextFileBeginning(PeekFile, FingerprintLength);
  const int peekError = PeekFile.Result;
  CloseTextFile(PeekFile);
  if (Counting.Kind != LogPacking::Plain && Counting.Kind != LogPacking::Compressed)
    return OpenedLog::NotCounted;
  if (peekError != 0) EndRunOnFileError(name, peekError);

  HoldProgressOrEnd();
  CountedLog* known = FindCountedLog(ProgressFile.State, Counting.Beginning);
  const CountedLog* named = FindCountedLogNamed(ProgressFile.State, name);
  std::uint64_t upTo = NoTextLimit;
  if (Counting.Kind == LogPacking::Plain) {
    // A log of long records (LinBPQ's) may hold a bare CR inside a record.
    const bool lfOnly =
        LogFormatOf(LogTypeOfBeginning(RunSettings.BbsType, Counting.Beginning)).LongRecords;
    const int error = WholeLinesLength(openName, upTo, lfOnly);
    if (error != 0) EndRunOnFileError(name, error);
  }
  Counting.UpTo = upTo;
  std::uint64_t from = 0;
  if (known != nullptr && upTo < known->Counted) {
    ShowLogRemark(name, "shorter than counted before: counted from its start");
  } else if (known != nullptr) {
    from = known->Counted;
  } else if (named == nullptr && FirstNewRun()) {
    bool counted = false;
    const int error = LedgerNamesLog(RunSettings.ReportFileName.View(), RunSettings.BbsCall.View(),
                                     name, counted);
    if (error != 0) EndRunOnFileError(RunSettings.ReportFileName.View(), error);
    if (counted) ShowLogRemark(name, "counted before without --new: its lines are counted again");
  } else if (named != nullptr) {
    // A log shorter than its fingerprint cannot show it: it is told by its length.
    const bool shorter = upTo < named->Counted || Counting.Beginning.size() < named->Bytes;
    ShowLogRemark(name, shorter ? "shorter than counted before: counted from its start"
                                : "its beginning changed: counted from its start");
  }
  // A log of another beginning under a known name is another log: the old
  // one may be counted on elsewhere (renamed), so its line stays.
  Counting.Known = known != nullptr;
  if (known != nullptr) Counting.Was = *known;
  if (unchangedStaysShut && Counting.Kind == LogPacking::Plain && from == upTo) {
    // Nothing new; the log keeps the name it goes by now.
    if (known != nullptr && known->Name != name) {
      known->Name = name;
      EndOnProgressError(SaveProgress());
    }
    ReleaseProgress();
    return OpenedLog::Unchanged;
  }

  OpenOrEnd(openName, from > 0 ? from : upTo);
  if (from > 0) {
    ScanSilently();
    Counting.Started = true;
    NoteEndMark();
    if (LogFile.Taken < from && LogFileFailure(LogFile).empty()) {
      // A packed log that holds less than was counted of it.
      ShowLogRemark(name, "shorter than counted before: counted from its start");
      CloseTextFile(LogFile);
      if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
      OpenOrEnd(openName, upTo);
      Counting.Started = false;
      Counting.Ended = false;
    }
  }
  return OpenedLog::Open;
}

void CountOnTo(std::uint64_t upTo) {
  if (Counting.Ended || (Counting.Started && upTo <= LogFile.Limit)) return;
  LimitTextFile(LogFile, upTo);
  // A session still open where counting stops is counted once it ends, in
  // the run that reads its end.
  StationCounting.KeepsOpenSessions = true;
  if (Counting.Started) {
    ScanLogFileOn();
  } else {
    ScanLogFile();
    Counting.Started = true;
  }
  StationCounting.KeepsOpenSessions = false;
  NoteEndMark();
  if (Counting.Kind == LogPacking::Compressed) ReadTextFileToItsEnd(LogFile);
}

bool KeepCountedLines() {
  const bool held = ProgressFile.Fd >= 0;
  if (!held) {
    HoldProgressOrEnd();
    // Another run may have counted the log meanwhile: its count stands, and
    // this one's lines since the last keep are dropped.
    const CountedLog* now = Counting.Known
                                ? FindCountedLogNumbered(ProgressFile.State, Counting.Was.Id)
                                : FindCountedLog(ProgressFile.State, Counting.Beginning);
    const bool same =
        Counting.Known ? now != nullptr && now->Counted == Counting.Was.Counted : now == nullptr;
    if (!same) {
      DiscardLogReport();
      ReleaseProgress();
      return false;
    }
  }
  const std::string_view name = RunSettings.LogFileName.View();
  const std::uint64_t counted = LogFile.Taken;
  FingerprintUpTo(counted);
  // A month whose lines came now; a part of blank lines closes none.
  if (!(Tally.TallyMonth == "00")) WriteReportRecordOrEnd();
  const bool moved =
      !Counting.Known || counted != Counting.Was.Counted || Counting.Was.Name != name;
  if (counted > 0 && (moved || LogReport.Count > 0)) {
    const CountedLog log =
        CountedLogAt(ProgressFile.State, Counting.Known ? &Counting.Was : nullptr,
                     Counting.Beginning, counted, name);
    KeepCount(log);
    Counting.Known = true;
    Counting.Was = log;
  } else {
    DiscardLogReport();
  }
  if (!held) ReleaseProgress();
  ResetTally();
  ResetStationMonth();
  return true;
}

void CloseCountedLog() {
  DiscardLogReport();
  CloseTextFile(LogFile);
  ReleaseProgress();
}

NewLinesResult CountNewLines(std::string_view openName) {
  switch (OpenCountedLog(openName, true)) {
    case OpenedLog::NotCounted:
      return NewLinesResult::NotCounted;
    case OpenedLog::Unchanged:
      return NewLinesResult::Read;
    case OpenedLog::Open:
      break;
  }
  CountOnTo(Counting.UpTo);
  const std::string failure(LogFileFailure(LogFile));
  if (LogFile.Result != 0) EndRunOnFileError(RunSettings.LogFileName.View(), LogFile.Result);
  if (!failure.empty()) {
    CloseCountedLog();
    ShowUnreadableFile(RunSettings.LogFileName.View(), failure);
    return NewLinesResult::Unreadable;
  }
  KeepCountedLines();
  CloseCountedLog();
  return NewLinesResult::Read;
}

NewLinesResult CountNewMemberLines() {
  const std::string_view name = RunSettings.LogFileName.View();
  Counting = CountingRecord{};
  Counting.Kind = LogPacking::Compressed;
  Counting.Beginning = TextFileBeginning(LogFile, FingerprintLength);
  if (!CountingBatch.Open || ProgressFile.Fd < 0) HoldProgressOrEnd();
  const CountedLog* known = FindCountedLog(ProgressFile.State, Counting.Beginning);
  const CountedLog* named = FindCountedLogNamed(ProgressFile.State, name);
  std::uint64_t from = 0;
  // A member is read once, as the archive brings it: what was counted of it
  // can be read again only while none of the rest has been read.
  if (known != nullptr && LogFile.Taken <= known->Counted) {
    from = known->Counted;
  } else if (known != nullptr) {
    ShowLogRemark(name, "changed since it was counted: counted from its start");
  } else if (named != nullptr) {
    ShowLogRemark(name, "its beginning changed: counted from its start");
  }
  Counting.Known = known != nullptr;
  if (known != nullptr) Counting.Was = *known;
  BeginLogReportOrEnd(LogFile, true);
  if (from > 0) {
    LimitTextFile(LogFile, from);
    ScanSilently();
    Counting.Started = true;
    NoteEndMark();
  }
  CountOnTo(NoTextLimit);
  if (const std::string_view failure = LogFileFailure(LogFile); !failure.empty()) {
    DiscardLogReport();
    LetGoOfProgressUnlessBatched();
    ShowUnreadableFile(name, failure);
    return NewLinesResult::Unreadable;
  }
  if (from > 0 && LogFile.Taken < from) {
    // Another member of the same beginning, shorter than the one counted:
    // its lines were read as the counted part, and cannot be read again.
    ShowLogRemark(name, "shorter than counted before: not counted");
    DiscardLogReport();
    LetGoOfProgressUnlessBatched();
    return NewLinesResult::Read;
  }
  KeepCountedLines();
  DiscardLogReport();
  LetGoOfProgressUnlessBatched();
  return NewLinesResult::Read;
}

void BeginNewLinesBatch() {
  CountingBatch = CountingBatchRecord{};
  CountingBatch.Open = true;
  BeginLogBatchOfArchive();
}

void KeepNewLinesBatch() {
  CountingBatch.Open = false;
  const std::vector<CountedLog> logs = std::move(CountingBatch.Logs);
  CountingBatch.Logs.clear();
  // Records are kept in the batch only with a member's line.
  if (LogReport.BatchCount > 0 && !logs.empty()) {
    AppendWrittenDown(logs, ReadBatchLogRecords, ReadBatchStationRecords, KeepLogBatchOrEnd);
  } else {
    DiscardLogBatch();
    if (!logs.empty()) EndOnProgressError(SaveProgress());
  }
  ReleaseProgress();
}

std::uint64_t DiscardNewLinesBatch() {
  CountingBatch.Open = false;
  const std::uint64_t dropped = CountingBatch.Logs.size();
  CountingBatch.Logs.clear();
  DiscardLogBatch();
  // The lines moved in memory go with the lock: the next hold reads the
  // state as it stands on the disk.
  ReleaseProgress();
  return dropped;
}

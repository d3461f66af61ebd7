// A log's records as one transaction of the report, which control runs for
// every log: BeginLogReport before the log is read, WriteLogRecord at each
// month that closes and at the log's end, EndLogReport to keep or discard
// them. The transaction alone knows whether records are held.
//
// A log's records are held in a scratch file, so that memory does not grow
// with their count, and go to the report at a Keep: together, in one append
// under the report's lock. A Discard drops them unwritten. A packed log's
// are held to its end, as it may yet prove unreadable; a plain log's until
// it has shown itself of its type (analysis/log_dating.h), when a Release
// appends them and the rest go to the report as they are written, each
// whole on disk when its write returns. Held records count toward a packed
// log's limits.
//
// A file that is to change with a log's records goes with them from
// outside: --new's state writes the append down before the Keep (from
// ReadHeldLogRecords, ReadHeldStationRecords) and moves on after it. No
// transaction open, WriteLogRecord appends at once.
#pragma once

#include <cstdint>
#include <string>

#include "files/text_file.h"

enum class LogReportEnd : std::uint8_t { Keep, Discard };

struct LogReportRecord {
  TextFile* Log = nullptr;         // the log whose records wait in Scratch; nullptr while none do
  bool Releasable = false;         // a plain log's, held until it shows itself of its type
  TextWriter Scratch;              // the held records; closed while none are held
  std::uint64_t Count = 0;         // records held
  TextWriter StationScratch;       // the held station records (report/station_file.h)
  std::uint64_t StationCount = 0;  // station records held
  std::string ScratchDirectory;    // where Scratch was made
  // An archive's batch: the records its members kept, held to its end.
  bool Batched = false;
  TextWriter BatchScratch;
  std::uint64_t BatchCount = 0;
  TextWriter BatchStationScratch;
  std::uint64_t BatchStationCount = 0;
  std::uint64_t BatchLogs = 0;  // the logs whose records were kept in the batch
};
extern LogReportRecord LogReport;

// Begins the records of the log just opened (a transaction still open is
// discarded first). A report that its first record would find no regular
// text file is refused now, before the log is read, and so is a station file
// of a log that writes stations. The records are held: the scratch is made in
// the report's directory, else in TMPDIR (/tmp when it is not set). Returns 0, or the status of a
// failure (ReportFailure: the scratch, where it was tried and why).
// hold tells whether a plain log's records are held too, as a run that
// keeps a state beside the report needs them (LogReportHold::Always).
enum class LogReportHold : std::uint8_t { IfPacked, Always };
int BeginLogReport(TextFile& log, LogReportHold hold = LogReportHold::IfPacked);

// The record of the Tally under RunSettings, and of a log that writes
// stations the month's station records: appended to the report and the
// station file, or held. Returns 0, or the status of a failure
// (ReportFailure names the file, or the scratch when it is the scratch that
// failed).
int WriteLogRecord();

// A plain log's held records appended now, and its further ones appended as
// they come; nothing for a packed log, or when none are held. Returns 0, or
// the status of a failure, which leaves none of the held records in the
// report.
int ReleaseLogReport();

// The bytes of the held records as the Keep appends them, after what goes
// first (a header, a line end), a chunk at a time: those from at on, at most
// HeldRecordsChunk of them, none at their end. For the files that change
// with them to write down what the report is to get. Returns 0, or the
// status of a failure of the scratch (ReportFailure).
constexpr std::size_t HeldRecordsChunk = 65536;
int ReadHeldLogRecords(std::uint64_t at, std::string& chunk);

// The same for the held station records.
int ReadHeldStationRecords(std::uint64_t at, std::string& chunk);

// The same for the records of the batch (BeginLogBatch), the report's and
// the station file's, as EndLogBatch's Keep appends them.
int ReadBatchLogRecords(std::uint64_t at, std::string& chunk);
int ReadBatchStationRecords(std::uint64_t at, std::string& chunk);

// The logs of an archive as one batch: from BeginLogBatch, a log's Keep
// holds its records on, with those of the logs kept before it, until
// EndLogBatch appends them all (Keep) or drops them all (Discard), for an
// archive whose failure may have garbled what was read before it showed.
// EndLogBatch returns 0, or the status of a failure of the Keep, as
// EndLogReport does.
void BeginLogBatch();
int EndLogBatch(LogReportEnd end);

// Ends the transaction: Keep appends the held records, the report's and the
// station file's as one append of both (report/station_file.h); Discard
// drops them. Returns 0, or the status of a failure of the Keep, which
// leaves none of the held records in either file.
int EndLogReport(LogReportEnd end);

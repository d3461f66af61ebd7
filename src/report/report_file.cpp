#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "report/report.h"
#include "signals/ending_signal.h"

TextWriter ReportFile;
ReportCountsRecord ReportCounts;
HeldRecordsRecord HeldRecords;

namespace {

// Doubling a quote keeps the field one CSV field; nothing else is escaped.
void WriteQuoted(TextWriter& file, std::string_view text) {
  WriteTextChar(file, '"');
  for (char c : text) {
    if (c == '"') WriteTextChar(file, '"');
    WriteTextChar(file, c);
  }
  WriteTextChar(file, '"');
}

// The dates are written as the lines give them; only bytes that would split
// the field or the record (as a binary log can put there) make them quoted.
void WriteDateField(TextWriter& file, std::string_view text) {
  if (text.find_first_of("\",\r\n") == std::string_view::npos) {
    WriteText(file, text);
  } else {
    WriteQuoted(file, text);
  }
}

void WriteRecordLine(TextWriter& file) {
  WriteQuoted(file, RunSettings.BbsCall.View());
  WriteTextChar(file, ',');
  WriteQuoted(file, RunSettings.LogFileName.View());
  WriteTextChar(file, ',');
  WriteTextChar(file, '"');
  WriteText(file, LogTypeName(RunSettings.BbsType));
  WriteTextChar(file, '"');
  WriteTextChar(file, ',');
  WriteDateField(file, Tally.Year.View());
  WriteTextChar(file, ',');
  WriteDateField(file, Tally.Month.View());
  for (const TallyCounter& counter : TallyCounters) {
    WriteTextChar(file, ',');
    WriteTextNumber(file, Tally.*counter.Member);
  }
  EndTextLine(file);
}

void WriteHeaderLine(TextWriter& file) {
  WriteText(file, ReportHeaderLine);
  EndTextLine(file);
}

void WriteHeldRecordLines(TextWriter& file) {
  WriteScratchCopy(file, HeldRecords.File);
}

// What an append puts at the report's end: one record, or the held ones.
using RecordLinesWriter = void (*)(TextWriter&);

// A new report must never be seen without its header: a run that found it
// empty would put its record first, or write a second header. So the header
// and the first records go to a file that has no name yet, and the file gets
// the report's name in one step, or not at all when another run has made the
// report meanwhile; this run then appends to that one. True when the report
// was made; otherwise ReportFile is open for appending, or holds the failure.
bool CreatedWithFirstRecords(std::string_view name, RecordLinesWriter writeRecords,
                             std::uint64_t count) {
  CreateTextFile(ReportFile, name, TextCreate::Unnamed);
  if (ReportFile.Result == 0) {
    WriteHeaderLine(ReportFile);
    writeRecords(ReportFile);
    NameTextFile(ReportFile, name);
    if (ReportFile.Result == 0) {
      ReportCounts.RecordsAppended += count;
      return true;
    }
  }
  if (ReportFile.Result == EEXIST) {
    AppendTextFile(ReportFile, name);
  } else if (ReportFile.Result == EOPNOTSUPP) {
    // No unnamed files here: the report is made empty, and the append's
    // lock lets only the first run to hold it find it empty and head it.
    AppendTextFile(ReportFile, name, TextAppend::OrCreate);
  }
  return false;
}

}  // namespace

FixedText<80> ReportFileNameFor(std::string_view call) {
  FixedText<80> name;
  for (char c : call) name.Append(c == '/' ? std::string_view("_") : std::string_view(&c, 1));
  name.Append(".VXR");
  return name;
}

namespace {

int AppendRecords(RecordLinesWriter writeRecords, std::uint64_t count) {
  std::string_view name = RunSettings.ReportFileName.View();
  AppendTextFile(ReportFile, name);
  if (ReportFile.Result == ENOENT && CreatedWithFirstRecords(name, writeRecords, count)) return 0;
  if (ReportFile.Result != 0) return ReportFile.Result;
  // What the append found decides what goes before the record, in the same
  // write: a line end after a last line that has none, so that the record
  // never joins it; the header for a report without text (empty, or holding
  // only an end mark, a byte-order mark and blank lines, as an editor saves
  // an emptied file), which stays first for every loader.
  if (ReportFile.Tail == TextFileTail::MidLine) EndTextLine(ReportFile);
  if (ReportFile.NoText) WriteHeaderLine(ReportFile);
  // Held back from the first write to the last, which are one unless the
  // held records take more than the buffer.
  const HeldEndingSignals held = HoldEndingSignals();
  writeRecords(ReportFile);
  CloseTextFile(ReportFile);  // the one write of a whole record happens here
  ReleaseEndingSignals(held);
  if (ReportFile.Result != 0) return ReportFile.Result;
  ReportCounts.RecordsAppended += count;
  return 0;
}

}  // namespace

int WriteReportRecord() {
  return AppendRecords(WriteRecordLine, 1);
}

int HoldRecords() {
  DropHeldRecords();
  CreateScratchTextFile(HeldRecords.File, TextFileDirectory(RunSettings.ReportFileName.View()));
  const int error = HeldRecords.File.Result;
  if (error == 0) return 0;
  const char* temporary = std::getenv("TMPDIR");
  CreateScratchTextFile(HeldRecords.File,
                        temporary != nullptr && *temporary != '\0' ? temporary : "/tmp");
  return HeldRecords.File.Result == 0 ? 0 : error;
}

int HoldReportRecord() {
  WriteRecordLine(HeldRecords.File);
  if (HeldRecords.File.Result != 0) return HeldRecords.File.Result;
  ++HeldRecords.Count;
  return 0;
}

int AppendHeldRecords() {
  const int error =
      HeldRecords.Count == 0 ? 0 : AppendRecords(WriteHeldRecordLines, HeldRecords.Count);
  DropHeldRecords();
  return error;
}

int ReadHeldRecords(std::string& bytes) {
  bytes.clear();
  FlushTextFile(HeldRecords.File);
  if (HeldRecords.File.Result != 0) return HeldRecords.File.Result;
  char chunk[65536];
  while (bytes.size() < HeldRecords.File.Sent) {
    const std::uint64_t left = HeldRecords.File.Sent - bytes.size();
    const ssize_t got = ::pread(HeldRecords.File.Fd, chunk,
                                left < sizeof chunk ? static_cast<std::size_t>(left) : sizeof chunk,
                                static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return 0;
}

void DropHeldRecords() {
  HeldRecords.File.Filled = 0;  // nothing of it is to leave
  CloseTextFile(HeldRecords.File);
  HeldRecords.File.Result = 0;
  HeldRecords.Count = 0;
}

#include <cerrno>
#include <cstring>

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "report/report.h"
#include "signals/ending_signal.h"

TextWriter ReportFile;
ReportCountsRecord ReportCounts;
ReportFailureRecord ReportFailure;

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

}  // namespace

void WriteReportRecordLine(TextWriter& file) {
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

namespace {

void WriteHeaderLine(TextWriter& file) {
  WriteText(file, ReportHeaderLine);
  EndTextLine(file);
}

// What an append puts at the report's end: the record of the Tally, or the
// records written into a scratch file.
void WriteRecordLines(TextWriter& file, TextWriter* scratch) {
  if (scratch == nullptr) {
    WriteReportRecordLine(file);
  } else {
    WriteScratchCopy(file, *scratch);
  }
}

std::string_view RefusalReason(TextFileRefusal refusal) {
  switch (refusal) {
    case TextFileRefusal::Fifo:
      return "a FIFO, not a regular file: nothing appended";
    case TextFileRefusal::Socket:
      return "a socket, not a regular file: nothing appended";
    case TextFileRefusal::BlockDevice:
      return "a block device, not a regular file: nothing appended";
    case TextFileRefusal::NotText:
      return "packed or binary data, not a text file: nothing appended";
    case TextFileRefusal::None:
      break;
  }
  return {};
}

int FailRefusedReport(TextFileRefusal refusal) {
  ReportFailure = {1, std::string(RunSettings.ReportFileName.View()) + ": " +
                          std::string(RefusalReason(refusal))};
  return ReportFailure.Status;
}

int FailReportFile(const TextWriter& file) {
  if (file.Refusal != TextFileRefusal::None) return FailRefusedReport(file.Refusal);
  ReportFailure = {file.Result, std::string(RunSettings.ReportFileName.View()) + ": " +
                                    std::strerror(file.Result)};
  return ReportFailure.Status;
}

// A new report must never be seen without its header: a run that found it
// empty would put its record first, or write a second header. So the header
// and the first records go to a file that has no name yet, and the file gets
// the report's name in one step, or not at all when another run has made the
// report meanwhile; this run then appends to that one. True when the report
// was made; otherwise ReportFile is open for appending, or holds the failure.
bool CreatedWithFirstRecords(std::string_view name, TextWriter* scratch, std::uint64_t count) {
  CreateTextFile(ReportFile, name, TextCreate::Unnamed);
  if (ReportFile.Result == 0) {
    WriteHeaderLine(ReportFile);
    WriteRecordLines(ReportFile, scratch);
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

int AppendRecords(TextWriter* scratch, std::uint64_t count) {
  std::string_view name = RunSettings.ReportFileName.View();
  AppendTextFile(ReportFile, name);
  if (ReportFile.Result == ENOENT && CreatedWithFirstRecords(name, scratch, count)) return 0;
  if (ReportFile.Result != 0) return FailReportFile(ReportFile);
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
  WriteRecordLines(ReportFile, scratch);
  CloseTextFile(ReportFile);  // the one write of a whole record happens here
  ReleaseEndingSignals(held);
  if (ReportFile.Result != 0) return FailReportFile(ReportFile);
  ReportCounts.RecordsAppended += count;
  return 0;
}

}  // namespace

int CheckReportFile() {
  const TextFileRefusal refusal = AppendRefusalOf(RunSettings.ReportFileName.View());
  return refusal == TextFileRefusal::None ? 0 : FailRefusedReport(refusal);
}

int WriteReportRecord() {
  return AppendRecords(nullptr, 1);
}

int AppendReportRecordsFrom(TextWriter& scratch, std::uint64_t count) {
  return AppendRecords(&scratch, count);
}

#include <cerrno>
#include <cstring>
#include <string>

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "report/ledger_append.h"
#include "report/report.h"
#include "signals/ending_signal.h"

TextWriter ReportFile;
ReportCountsRecord ReportCounts;
ReportFailureRecord ReportFailure;

namespace {

void WriteQuoted(TextWriter& file, std::string_view text) {
  WriteText(file, ReportQuotedField(text));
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

// Doubling a quote keeps the field one CSV field; nothing else is escaped.
std::string ReportQuotedField(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void WriteReportRecordStart(TextWriter& file) {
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
}

void WriteReportRecordLine(TextWriter& file) {
  WriteReportRecordStart(file);
  for (const TallyCounter& counter : TallyCounters) {
    WriteTextChar(file, ',');
    WriteTextNumber(file, Tally.*counter.Member);
  }
  EndTextLine(file);
}

namespace {

void WriteHeaderLine(TextWriter& file, std::string_view header) {
  WriteText(file, header);
  EndTextLine(file);
}

// What an append puts at the file's end: its records, or the records written
// into a scratch file.
void WriteRecordLines(TextWriter& file, const LedgerAppend& ledger, TextWriter* scratch) {
  if (scratch == nullptr) {
    ledger.WriteRecords(file);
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

int FailRefusedFile(std::string_view name, TextFileRefusal refusal) {
  ReportFailure = {1, std::string(name) + ": " + std::string(RefusalReason(refusal))};
  return ReportFailure.Status;
}

int FailLedgerFile(const LedgerAppend& ledger) {
  const TextWriter& file = *ledger.File;
  if (file.Refusal != TextFileRefusal::None) return FailRefusedFile(ledger.Name, file.Refusal);
  ReportFailure = {file.Result, std::string(ledger.Name) + ": " + std::strerror(file.Result)};
  return ReportFailure.Status;
}

// A new file must never be seen without its header: a run that found it
// empty would put its record first, or write a second header. So the header
// and the first records go to a file that has no name yet, and the file gets
// its name in one step, or not at all when another run has made it
// meanwhile; this run then appends to that one. True when the file was made;
// otherwise the ledger's file is open for appending, or holds the failure.
bool CreatedWithFirstRecords(const LedgerAppend& ledger, TextWriter* scratch, std::uint64_t count) {
  TextWriter& file = *ledger.File;
  CreateTextFile(file, ledger.Name, TextCreate::Unnamed);
  if (file.Result == 0) {
    WriteHeaderLine(file, ledger.Header);
    WriteRecordLines(file, ledger, scratch);
    NameTextFile(file, ledger.Name);
    if (file.Result == 0) {
      *ledger.Appended += count;
      return true;
    }
  }
  if (file.Result == EEXIST) {
    AppendTextFile(file, ledger.Name);
  } else if (file.Result == EOPNOTSUPP) {
    // No unnamed files here: the file is made empty, and the append's lock
    // lets only the first run to hold it find it empty and head it.
    AppendTextFile(file, ledger.Name, TextAppend::OrCreate);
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

// What an append found at the file's end decides what goes before the
// records, in the same write: a line end after a last line that has none, so
// that a record never joins it; the header for a file without text (empty,
// or holding only an end mark, a byte-order mark and blank lines, as an
// editor saves an emptied file), which stays first for every loader.
void WriteLeadIn(TextWriter& file, const LedgerAppend& ledger) {
  if (file.Tail == TextFileTail::MidLine) EndTextLine(file);
  if (file.NoText) WriteHeaderLine(file, ledger.Header);
}

}  // namespace

int AppendLedgerRecords(const LedgerAppend& ledger, TextWriter* scratch, std::uint64_t count) {
  TextWriter& file = *ledger.File;
  AppendTextFile(file, ledger.Name);
  if (file.Result == ENOENT && CreatedWithFirstRecords(ledger, scratch, count)) return 0;
  if (file.Result != 0) return FailLedgerFile(ledger);
  WriteLeadIn(file, ledger);
  // Held back from the first write to the last, which are one unless the
  // held records take more than the buffer.
  const HeldEndingSignals held = HoldEndingSignals();
  WriteRecordLines(file, ledger, scratch);
  CloseTextFile(file);  // the one write of a whole record happens here
  ReleaseEndingSignals(held);
  if (file.Result != 0) return FailLedgerFile(ledger);
  *ledger.Appended += count;
  return 0;
}

namespace {

// The ledger open for appending. A missing one is made with its header
// alone first (in one step, as CreatedWithFirstRecords makes a new file),
// so that a joint append's records land in files that are both there.
void OpenForJointAppend(const LedgerAppend& ledger) {
  TextWriter& file = *ledger.File;
  AppendTextFile(file, ledger.Name);
  if (file.Result != ENOENT) return;
  CreateTextFile(file, ledger.Name, TextCreate::Unnamed);
  if (file.Result == 0) {
    WriteHeaderLine(file, ledger.Header);
    NameTextFile(file, ledger.Name);
  }
  if (file.Result != 0 && file.Result != EEXIST && file.Result != EOPNOTSUPP) return;
  // No unnamed files here: made empty, the lead-in heads it under the lock.
  AppendTextFile(file, ledger.Name,
                 file.Result == EOPNOTSUPP ? TextAppend::OrCreate : TextAppend::Existing);
}

}  // namespace

int AppendLedgerRecordsTogether(const LedgerPart& first, const LedgerPart& second) {
  if (second.Count == 0) return AppendLedgerRecords(*first.Ledger, first.Scratch, first.Count);
  TextWriter& one = *first.Ledger->File;
  TextWriter& other = *second.Ledger->File;
  // The first is always locked first, so two joint appends take turns.
  OpenForJointAppend(*first.Ledger);
  if (one.Result != 0) return FailLedgerFile(*first.Ledger);
  OpenForJointAppend(*second.Ledger);
  if (other.Result != 0) {
    const int status = FailLedgerFile(*second.Ledger);
    CloseTextFile(one);
    return status;
  }
  // The first's mark covers both, until its close: the second's records go
  // first, so that where no mark can be made, a kill between the two leaves
  // records in the second only, which --new's pending append can take back.
  MarkJointAppend(one, other, second.Ledger->Name);
  const HeldEndingSignals held = HoldEndingSignals();
  WriteLeadIn(other, *second.Ledger);
  WriteRecordLines(other, *second.Ledger, second.Scratch);
  FlushTextFile(other);
  if (other.Result == 0) {
    WriteLeadIn(one, *first.Ledger);
    WriteRecordLines(one, *first.Ledger, first.Scratch);
    FlushTextFile(one);
  }
  int status = 0;
  if (other.Result != 0) status = FailLedgerFile(*second.Ledger);
  if (status == 0 && one.Result != 0) status = FailLedgerFile(*first.Ledger);
  if (status == 0) {
    CloseTextFile(other);
    if (other.Result != 0) status = FailLedgerFile(*second.Ledger);
  }
  if (status != 0) {
    TakeBackAppend(other);
    TakeBackAppend(one);
  } else {
    CloseTextFile(one);  // its mark goes: both appends stand
    if (one.Result != 0) status = FailLedgerFile(*first.Ledger);
  }
  ReleaseEndingSignals(held);
  if (status != 0) return status;
  *first.Ledger->Appended += first.Count;
  *second.Ledger->Appended += second.Count;
  return 0;
}

int CheckLedgerFile(std::string_view name) {
  const TextFileRefusal refusal = AppendRefusalOf(name);
  return refusal == TextFileRefusal::None ? 0 : FailRefusedFile(name, refusal);
}

LedgerAppend ReportLedger() {
  return {&ReportFile, RunSettings.ReportFileName.View(), ReportHeaderLine, WriteReportRecordLine,
          &ReportCounts.RecordsAppended};
}

int CheckReportFile() {
  return CheckLedgerFile(RunSettings.ReportFileName.View());
}

int WriteReportRecord() {
  return AppendLedgerRecords(ReportLedger(), nullptr, 1);
}

int AppendReportRecordsFrom(TextWriter& scratch, std::uint64_t count) {
  return AppendLedgerRecords(ReportLedger(), &scratch, count);
}

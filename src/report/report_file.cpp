#include <cerrno>

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "platform/run_end.h"
#include "report/report.h"

TextFile ReportFile;

namespace {

// Doubling a quote keeps the field one CSV field; nothing else is escaped.
void WriteQuoted(TextFile& file, std::string_view text) {
  WriteTextChar(file, '"');
  for (char c : text) {
    if (c == '"') WriteTextChar(file, '"');
    WriteTextChar(file, c);
  }
  WriteTextChar(file, '"');
}

// The dates are written as the lines give them; only bytes that would split
// the field or the record (as a binary log can put there) make them quoted.
void WriteDateField(TextFile& file, std::string_view text) {
  if (text.find_first_of("\",\r\n") == std::string_view::npos) {
    WriteText(file, text);
  } else {
    WriteQuoted(file, text);
  }
}

void WriteRecordLine(TextFile& file) {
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

void EndOnFailure(std::string_view name) {
  if (ReportFile.Result != 0) EndRunOnFileError(name, ReportFile.Result);
}

}  // namespace

FixedText<80> ReportFileNameFor(std::string_view call) {
  FixedText<80> name;
  for (char c : call) name.Append(c == '/' ? std::string_view("_") : std::string_view(&c, 1));
  name.Append(".VXR");
  return name;
}

void WriteReportRecord() {
  std::string_view name = RunSettings.ReportFileName.View();
  // Creating exclusively settles "is it there" and "make it" in one step, so
  // two runs never both write a header.
  CreateTextFile(ReportFile, name, TextCreate::Exclusive);
  if (ReportFile.Result == 0) {
    WriteText(ReportFile, ReportHeaderLine);
    EndTextLine(ReportFile);
  } else if (ReportFile.Result == EEXIST) {
    AppendTextFile(ReportFile, name);
  }
  EndOnFailure(name);
  WriteRecordLine(ReportFile);
  CloseTextFile(ReportFile);  // the one write of the whole record happens here
  EndOnFailure(name);
}

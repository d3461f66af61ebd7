#include "report/station_file.h"

#include "analysis/log_formats.h"
#include "analysis/tally.h"
#include "report/ledger_append.h"

TextWriter StationFile;
StationFileCountsRecord StationFileCounts;

namespace {

void WriteQuoted(TextWriter& file, std::string_view text) {
  WriteTextChar(file, '"');
  for (char c : text) {
    if (c == '"') WriteTextChar(file, '"');
    WriteTextChar(file, c);
  }
  WriteTextChar(file, '"');
}

void WriteStationRecordLine(TextWriter& file, const StationRowRecord& row) {
  WriteReportRecordStart(file);
  WriteTextChar(file, ',');
  WriteQuoted(file, row.Station.View());
  for (const StationCounter& counter : StationCounters) {
    WriteTextChar(file, ',');
    WriteTextNumber(file, row.Counts.*counter.Member);
  }
  for (const StationCount sessions : row.Counts.Hours) {
    WriteTextChar(file, ',');
    WriteTextNumber(file, sessions);
  }
  EndTextLine(file);
}

FixedText<80> StationFileName() {
  return StationFileNameFor(RunSettings.ReportFileName.View());
}

}  // namespace

FixedText<80> StationFileNameFor(std::string_view reportName) {
  if (reportName.ends_with(".VXR")) reportName.remove_suffix(4);
  FixedText<80> name = reportName;
  name.Append(".VXS");
  return name;
}

bool LogWritesStations() {
  return StationCounting.On && LogFormatOf(RunSettings.BbsType).EndStations != nullptr;
}

std::uint64_t StationRecordCount() {
  return StationMonth.Count + std::uint64_t{StationMonth.OthersUsed};
}

void WriteStationRecordLines(TextWriter& file) {
  ForEachStationRow([&file](const StationRowRecord& row) { WriteStationRecordLine(file, row); });
}

int WriteStationRecords() {
  const std::uint64_t count = StationRecordCount();
  if (count == 0) return 0;
  const FixedText<80> name = StationFileName();
  return AppendLedgerRecords({&StationFile, name.View(), StationHeaderLine, WriteStationRecordLines,
                              &StationFileCounts.RecordsAppended},
                             nullptr, count);
}

int AppendStationRecordsFrom(TextWriter& scratch, std::uint64_t count) {
  const FixedText<80> name = StationFileName();
  return AppendLedgerRecords({&StationFile, name.View(), StationHeaderLine, WriteStationRecordLines,
                              &StationFileCounts.RecordsAppended},
                             &scratch, count);
}

int CheckStationFile() {
  return CheckLedgerFile(StationFileName().View());
}

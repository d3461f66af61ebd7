/*
 * Turns the month's station tallies into quoted CSV lines and appends them together with the
 * report's record. A LedgerAppend bundles the writer, file name, header and line-printing
 * function; each append call pairs it with a scratch file or null and a record count. The file
 * name comes from RunSettings and the stations from StationMonth, so both must be filled before
 * the append.
 */
#include "report/station_file.h"

#include "analysis/log_formats.h"
#include "analysis/tally.h"
#include "report/ledger_append.h"

TextWriter StationFile;
StationFileCountsRecord StationFileCounts;

namespace {

// A quote inside the text is doubled, so A"B is written as "A""B"; empty text still gives its two
// quotes.
void WriteQuoted(TextWriter& file, std::string_view text) {
  WriteTextChar(file, '"');
  for (char c : text) {
    if (c == '"') WriteTextChar(file, '"');
    WriteTextChar(file, c);
  }
  WriteTextChar(file, '"');
}

// Fields must keep the order of StationHeaderLine: the report's start, station, StationCounters,
// then the hours.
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

}  // namespace

FixedText<80> StationFileName() {
  return StationFileNameFor(RunSettings.ReportFileName.View());
}

FixedText<80> StationFileNameFor(std::string_view reportName) {
  // The match is exact and case-sensitive: K1.VXR gives K1.VXS, while k1.vxr gives k1.vxr.VXS.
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

namespace {

// The result is built from a view of name, so callers keep name in a local until the append
// returns.
LedgerAppend StationLedger(const FixedText<80>& name) {
  return {&StationFile, name.View(), StationHeaderLine, WriteStationRecordLines,
          &StationFileCounts.RecordsAppended};
}

}  // namespace

int WriteReportAndStationRecords() {
  const FixedText<80> name = StationFileName();
  const LedgerAppend report = ReportLedger();
  const LedgerAppend stations = StationLedger(name);
  return AppendLedgerRecordsTogether({&report, nullptr, 1},
                                     {&stations, nullptr, StationRecordCount()});
}

int AppendReportAndStationRecordsFrom(TextWriter& reportScratch, std::uint64_t reportCount,
                                      TextWriter& stationScratch, std::uint64_t stationCount) {
  const FixedText<80> name = StationFileName();
  const LedgerAppend report = ReportLedger();
  const LedgerAppend stations = StationLedger(name);
  return AppendLedgerRecordsTogether({&report, &reportScratch, reportCount},
                                     {&stations, &stationScratch, stationCount});
}

int CheckStationFile() {
  return CheckLedgerFile(StationFileName().View());
}

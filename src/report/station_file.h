// The station file beside the report, <CALL>.VXS: a header line of quoted
// names, then one CSV record per log file, month and station, written at the
// same moments as the report's records and in the same transaction of the
// log (report/log_report.h). Only logs whose format names stations write
// station records.
#pragma once

#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "analysis/run_settings.h"
#include "files/text_file.h"
#include "report/report.h"
#include "stations/stations.h"
#include "text/fixed_text.h"

// The header line, without its line end: the report's first five names,
// then Station, the names of StationCounters in their order and H00 to H23.
constexpr std::string_view StationHeaderLine =
    "\"BBS_Call\",\"LOG FILE\",\"BBS_Type\",\"Year\",\"Month\",\"Station\","
    "\"Sessions\",\"Seconds\",\"Unclosed\",\"Forward_Sessions\",\"Sent\",\"Read\","
    "\"Killed\",\"Yapp_uploads\",\"Yapp_downloads\",\"File_uploads\","
    "\"File_downloads\",\"Fwd_To\",\"Fwd_From\",\"Refused\",\"H00\",\"H01\",\"H02\","
    "\"H03\",\"H04\",\"H05\",\"H06\",\"H07\",\"H08\",\"H09\",\"H10\",\"H11\",\"H12\","
    "\"H13\",\"H14\",\"H15\",\"H16\",\"H17\",\"H18\",\"H19\",\"H20\",\"H21\",\"H22\","
    "\"H23\"";

// The longest record line, without its line end: the report's first five
// fields at their longest, the station quoted with every byte a quote, and
// the counters of the most digits.
constexpr std::size_t StationRecordLongest =
    report_line::Quoted<decltype(RunSettingsRecord::BbsCall)>() + 1 +
    report_line::Quoted<decltype(RunSettingsRecord::LogFileName)>() + 1 +
    (report_line::LongestTypeName() + 2) + 1 + report_line::Quoted<decltype(TallyRecord::Year)>() +
    1 + report_line::Quoted<decltype(TallyRecord::Month)>() + 1 +
    report_line::Quoted<StationCall>() +
    (std::size(StationCounters) + 24) * (1 + std::numeric_limits<StationCount>::digits10 + 1);

// The station file's name beside a report's: its ".VXR" as ".VXS".
FixedText<80> StationFileNameFor(std::string_view reportName);
// The station file of the run's report.
FixedText<80> StationFileName();

// The station file while an append has it open; closed otherwise.
extern TextWriter StationFile;

struct StationFileCountsRecord {
  std::uint64_t RecordsAppended;
};
extern StationFileCountsRecord StationFileCounts;

// Whether the log being read writes station records: its format names
// stations and they are counted.
bool LogWritesStations();

// The records of the month's stations (StationMonth) under RunSettings and
// the Tally's Year and Month: how many, and written into any file.
std::uint64_t StationRecordCount();
void WriteStationRecordLines(TextWriter& file);

// The Tally's record and the month's station records, appended to the
// report and the station file as one append of both (report/ledger_append.h):
// a kill or a failure anywhere leaves both files with them or neither. With
// no station to write, the report's record is appended alone, as
// WriteReportRecord appends it. Returns 0, or the status of a failure
// (ReportFailure).
int WriteReportAndStationRecords();
// The records written into the two scratch files, appended the same way.
int AppendReportAndStationRecordsFrom(TextWriter& reportScratch, std::uint64_t reportCount,
                                      TextWriter& stationScratch, std::uint64_t stationCount);
// 0, or 1 (ReportFailure) for a station file that an append would refuse.
int CheckStationFile();

// The monthly report file: a header line of the 23 column names, written when
// the file is created, then one CSV record per month and log file, appended
// run after run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "files/text_file.h"
#include "text/fixed_text.h"

// The header line, without its line end: 331 characters. Its last eighteen
// names are those of TallyCounters, in their order; the spacing between the
// names is the file format's own, so the line is kept as it is written.
constexpr std::string_view ReportHeaderLine =
    "\"BBS_Call\",\"LOG FILE\", \"BBS_Type\",\"Year\", \"Month\", \"In_Bulletins\", "
    "\"In_Personals\", \"In_Traffic\", \"In_Others\",\"Out_Bulletins\", \"Out_Personals\", "
    "\"Out_Traffic\", \"Out_Others\", \"FWD_Bulletins\", \"FWD_Personals\", \"FWD_Traffic\", "
    "\"FWD_Others\", \"Yapp_uploads\", \"Yapp_downloads\", \"File_uploads\", "
    "\"File_downloads\", \"Reject_Count\", \"Orig_Count\"";

// The longest record line the writer can produce, without its line end, from
// the capacities of what it writes: the call and the log file's name each with
// every byte a quote (doubled, and the field quoted), the longest type's name
// quoted, the year and the month quoted the same way, and eighteen counters of
// the most digits, with the 22 commas between the fields. A reader that takes
// lines of this length reads every record.
namespace report_line {
template <typename Text>
struct CapacityOf;
template <std::size_t Capacity>
struct CapacityOf<FixedText<Capacity>> {
  static constexpr std::size_t Value = Capacity;
};
template <typename Text>
constexpr std::size_t Quoted() {
  return 2 * CapacityOf<Text>::Value + 2;
}
constexpr std::size_t LongestTypeName() {
  std::size_t longest = 0;
  for (const LogFormat& format : LogFormats) longest = std::max(longest, format.Name.size());
  return longest;
}
}  // namespace report_line
constexpr std::size_t ReportRecordLongest =
    report_line::Quoted<decltype(RunSettingsRecord::BbsCall)>() + 1 +
    report_line::Quoted<decltype(RunSettingsRecord::LogFileName)>() + 1 +
    (report_line::LongestTypeName() + 2) + 1 + report_line::Quoted<decltype(TallyRecord::Year)>() +
    1 + report_line::Quoted<decltype(TallyRecord::Month)>() +
    std::size(TallyCounters) * (1 + std::numeric_limits<TallyCount>::digits10 + 1);

// The report file's name for a call: the call with each '/' as '_' (so that
// W1AW/4 stays in the current directory), then ".VXR".
FixedText<80> ReportFileNameFor(std::string_view call);

// The report file while WriteReportRecord has it open; closed otherwise.
extern TextWriter ReportFile;

// How many records this run has appended.
struct ReportCountsRecord {
  std::uint64_t RecordsAppended;
};
extern ReportCountsRecord ReportCounts;

// Appends the record of the Tally as it stands, under RunSettings: BbsCall,
// LogFileName and the BbsType's name quoted (a quote inside doubled), Year,
// Month and the eighteen counters in the order of TallyCounters. A new file
// appears with the header and the first record already in it. An existing
// one gets the record in one write at its end, after an end mark (a Ctrl-Z
// with no line end after it) is cut off; the same write puts the header first
// when the file is empty, or a line end first when its last line has none.
// No line already there is changed. A report that is no regular text file
// (a FIFO, a socket, a block device, a packed or binary file) is refused and
// nothing is written to it. Returns 0, or the status of a failure
// (ReportFailure), which leaves no part of the record behind.
int WriteReportRecord();

// The report looked at before a log is read, so that one that would be
// refused at its first record (no regular text file) is refused at once,
// with the same line. Returns 0, or 1 (ReportFailure).
int CheckReportFile();

// Why the last report operation that failed did: the line that names what
// failed and why, and the run's status for it.
struct ReportFailureRecord {
  int Status;        // the OS error; 1 for a report refused as no regular text file
  std::string Text;  // "N0CALL.VXR: Permission denied", "N0CALL.VXR: a FIFO, ..."
};
extern ReportFailureRecord ReportFailure;

// A text as a record quotes it (the call, the log file's name): in quotes,
// each quote inside doubled.
std::string ReportQuotedField(std::string_view text);

// The record line of the Tally, as WriteReportRecord appends it, into any file.
void WriteReportRecordLine(TextWriter& file);
// Its first five fields, without the comma after them: the call, the log
// file, the type, the year and the month.
void WriteReportRecordStart(TextWriter& file);

// Appends the records written into scratch (count of them) to the report,
// as WriteReportRecord appends one: a new report made whole, the same header
// or line end before them, and in one append under the report's lock, in
// writes that each end at a record's end. The scratch stays open. Returns 0,
// or the status of a failure (ReportFailure), which leaves none of them
// behind.
int AppendReportRecordsFrom(TextWriter& scratch, std::uint64_t count);

// What the run does when the scan tells it something: the screen shows it and
// the report writes it out.
#pragma once

#include <cstdint>

#include "files/text_file.h"

// Fills every slot of ScanEvents: a closed month clears the entries, is
// written to the report, and the tally starts afresh under new labels; an
// unknown code shows its notice; a counted line is shown (in plain mode, where
// nothing is shown, the slot is left null); a key is asked for on every line
// when one can come, and a waiting key may pause the display; an ending
// signal ends the run before the next line; a failed read ends the run,
// naming the log file.
void ConnectScanEvents();

// Writes the Tally's record into the log's report (appended, or held while
// the log's records are held); a failure ends the run with one line naming
// the report, or its scratch file, and the reason, and the OS error as the
// status.
void WriteReportRecordOrEnd();

// The log's records as one transaction of the report (report/log_report.h):
// begun when the log is opened, kept when it was read to its end, else
// discarded. The first two fail the run as WriteReportRecordOrEnd does.
// holdAll: a plain log's records are held too (--new, whose state changes with them).
void BeginLogReportOrEnd(TextFile& log, bool holdAll = false);
void KeepLogReportOrEnd();
void DiscardLogReport();
// An archive's members as one batch (report/log_report.h): begun before its
// first member, kept at its end (failing the run as WriteReportRecordOrEnd
// does), or discarded, giving the number of members whose records it drops.
void BeginLogBatchOfArchive();
void KeepLogBatchOrEnd();
std::uint64_t DiscardLogBatch();
// A plain log that has shown itself of its type has its records appended
// from now on (ReleaseLogReport); fails the run as WriteReportRecordOrEnd does.
void ReleaseLogReportIfOfItsTypeOrEnd();

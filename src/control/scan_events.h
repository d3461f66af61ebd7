// What the run does when the scan tells it something: the screen shows it and
// the report writes it out.
#pragma once

// Fills every slot of ScanEvents: a closed month clears the entries, is
// written to the report, and the tally starts afresh under new labels; an
// unknown code shows its notice; a counted line is shown (in plain mode, where
// nothing is shown, the slot is left null); a key is asked for on every line
// when one can come, and a waiting key may pause the display; an ending
// signal ends the run before the next line; a failed read ends the run,
// naming the log file.
void ConnectScanEvents();

// Appends the Tally's record to the report, or holds it while the log's
// records are held; a failure ends the run with one line naming the report
// and the reason, and the OS error as the status.
void WriteReportRecordOrEnd();

// The records of a packed log are held until it is read to its end, so that
// one that proves unreadable leaves none; a plain log's go to the report as
// each month closes. Holding starts with HoldLogRecordsOrEnd and ends with
// AppendHeldRecordsOrEnd, when the log was read to its end, or with
// DropLogRecords; each fails the run as WriteReportRecordOrEnd does, and
// neither does anything while nothing is held.
void HoldLogRecordsOrEnd();
void AppendHeldRecordsOrEnd();
void DropLogRecords();

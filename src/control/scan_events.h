// What the run does when the scan tells it something: the screen shows it and
// the report writes it out.
#pragma once

// Fills every slot of ScanEvents: a closed month clears the entries, is
// written to the report, and the tally starts afresh under new labels; an
// unknown code shows its notice; a counted line is shown (in plain mode, where
// nothing is shown, the slot is left null); a key is asked for on every line
// when one can come, and a waiting key may pause the display; a failed read
// ends the run, naming the log file.
void ConnectScanEvents();

// Appends the Tally's record to the report; a failure ends the run with one
// line naming the report and the reason, and the OS error as the status.
void WriteReportRecordOrEnd();

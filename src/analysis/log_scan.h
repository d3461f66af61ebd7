// The scan of one log file: every line that is not blank is dated, closes the
// running month when it belongs to another one, and is classified by its
// format into the Tally. What happened is told to the layer above through
// ScanEvents; the scan itself draws nothing and writes no report.
#pragma once

#include "analysis/log_lines.h"
#include "analysis/scan_events_record.h"

// Reads LogFile from where it stands to its end, leaving it open. In AUTO
// runs it settles RunSettings.BbsType from the first counted line. An FBB
// log is dated by its name or the typed year (analysis/fbb_log.h). A failed
// read ends the scan, told through ReadFailed.
void ScanLogFile();

// Reads on in LogFile where a scan ended at the limit of its data (see
// LimitTextFile): the format that AUTO settled, the year and FBB's refusals
// stay as that scan left them, so that the lines after the limit are counted
// as one scan of the whole would count them.
void ScanLogFileOn();

// The scan of one log file: every line that is not blank is dated, closes the
// running month when it belongs to another one, and is classified by its
// format into the Tally. What happened is told to the layer above through
// ScanEvents; the scan itself draws nothing and writes no report.
#pragma once

#include "files/text_file.h"
#include "text/fixed_text.h"

extern FixedText<255> LogLine;  // the current log line; a longer one is cut to 255
extern TextFile LogFile;        // opened and closed by the run sequence, read by the scan

// The slots through which the scan tells what happened, in this order for
// each line. The caller fills every slot before the first scan; LineCounted
// alone may be left null, when nothing is to be done for each line.
struct ScanEventsRecord {
  // A line of another month came: the Tally still holds the finished month,
  // which is to be written out, and must be started afresh (ResetTally).
  void (*MonthClosed)();
  // The LogLine's code is unknown to its format; it is counted in the fallback counter.
  void (*UnknownCode)();
  // The LogLine is dated and classified into the Tally.
  void (*LineCounted)();
  // A key is waiting once the line is counted; the slot reads it.
  void (*KeyWaiting)();
};
extern ScanEventsRecord ScanEvents;

// Reads LogFile from where it stands to its end, leaving it open. In AUTO
// runs it settles RunSettings.BbsType from the first counted line. An FBB
// log is dated by its name or the typed year (analysis/fbb_log.h). A failed
// read ends the run.
void ScanLogFile();

// The scan of one log file: every line that is not blank is dated, closes the
// running month when it belongs to another one, is classified by its format
// and shown; the space bar pauses the display.
#pragma once

#include "platform/fixed_text.h"
#include "platform/text_file.h"

extern FixedText<255> LogLine;  // the current log line; a longer one is cut to 255
extern TextFile LogFile;        // opened and closed by the run sequence, read by the scan

// Reads LogFile from where it stands to its end, leaving it open. In AUTO
// runs it settles RunSettings.BbsType from the first counted line. A failed
// read ends the run.
void ScanLogFile();

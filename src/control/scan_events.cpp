#include "control/scan_events.h"

#include "analysis/log_scan.h"
#include "analysis/tally.h"
#include "report/report.h"
#include "screen/screen.h"
#include "windows/windows.h"

namespace {

void CloseMonth() {
  ClearWindow();
  WriteReportRecord();
  ResetTally();
  DrawLabels();
}

}  // namespace

void ConnectScanEvents() {
  ScanEvents.MonthClosed = CloseMonth;
  ScanEvents.UnknownCode = ShowUnrecognizedEntry;
  ScanEvents.LineCounted = ShowTally;
  ScanEvents.KeyWaiting = PauseOnSpaceBar;
}

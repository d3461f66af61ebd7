#include "control/scan_events.h"

#include "analysis/log_scan.h"
#include "analysis/tally.h"
#include "host/host.h"
#include "report/report.h"
#include "screen/screen.h"
#include "windows/windows.h"

namespace {

void CloseMonth() {
  CatchUpHeldDrawing();
  ClearWindow();
  WriteReportRecord();
  ResetTally();
  DrawLabels();
}

}  // namespace

void ConnectScanEvents() {
  ScanEvents.MonthClosed = CloseMonth;
  ScanEvents.UnknownCode = ShowUnrecognizedEntry;
  // Nothing is shown in plain mode: the scan is spared a call for each line.
  ScanEvents.LineCounted = HostPresents() ? ShowTally : nullptr;
  ScanEvents.KeyWaiting = PauseOnSpaceBar;
  HeldDrawing = DrawHeldLines;
}

#include "control/scan_events.h"

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "host/host.h"
#include "host/run_end.h"
#include "report/report.h"
#include "screen/screen.h"
#include "windows/windows.h"

namespace {

void EndOnLogReadFailure(int osError) {
  EndRunOnFileError(RunSettings.LogFileName.View(), osError);
}

void CloseMonth() {
  DrawHeldLines();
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
  ScanEvents.KeyCame = ConsoleHasKeyboard() ? ConsoleKeyWaiting : nullptr;
  ScanEvents.KeyWaiting = PauseOnSpaceBar;
  ScanEvents.ReadFailed = EndOnLogReadFailure;
}

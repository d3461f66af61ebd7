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
  WriteReportRecordOrEnd();
  ResetTally();
  DrawLabels();
}

}  // namespace

void WriteReportRecordOrEnd() {
  const int error = WriteReportRecord();
  if (error != 0) EndRunOnFileError(RunSettings.ReportFileName.View(), error);
}

void ConnectScanEvents() {
  ScanEvents.MonthClosed = CloseMonth;
  ScanEvents.UnknownCode = ShowUnrecognizedEntry;
  // Nothing is shown in plain mode: the scan is spared a call for each line.
  ScanEvents.LineCounted = HostPresents() ? ShowTally : nullptr;
  ScanEvents.KeyCame = ConsoleHasKeyboard() ? ConsoleKeyWaiting : nullptr;
  ScanEvents.KeyWaiting = PauseOnSpaceBar;
  ScanEvents.ReadFailed = EndOnLogReadFailure;
}

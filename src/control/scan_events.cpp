#include "control/scan_events.h"

#include <string>

#include "analysis/bpq_log.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "control/run_end.h"
#include "host/host.h"
#include "report/report.h"
#include "screen/screen.h"
#include "signals/ending_signal.h"
#include "windows/windows.h"

namespace {

void EndOnLogReadFailure(int osError) {
  EndRunOnFileError(RunSettings.LogFileName.View(), osError);
}

// An ending signal stops the scan as a waiting key does: the run ends there,
// before the next line, with every record written whole.
bool KeyOrSignalCame() {
  return ConsoleKeyWaiting() || EndingSignal != 0;
}

void TakeWaitingKey() {
  EndRunIfSignalled();
  PauseOnSpaceBar();
  EndRunIfSignalled();
}

void TellCallStateForgotten() {
  ShowLogRemark(RunSettings.LogFileName.View(),
                "over " + std::to_string(BpqCallsWithState) + " calls: oldest lost");
}

void CloseMonth() {
  CatchUpScreen();
  ClearWindow();
  WriteReportRecordOrEnd();
  ResetTally();
  DrawLabels();
}

}  // namespace

namespace {

bool LogRecordsHeld = false;

void EndOnReportFailure(int error) {
  if (error != 0) EndRunOnFileError(RunSettings.ReportFileName.View(), error);
}

}  // namespace

void WriteReportRecordOrEnd() {
  EndOnReportFailure(LogRecordsHeld ? HoldReportRecord() : WriteReportRecord());
}

void HoldLogRecordsOrEnd() {
  EndOnReportFailure(HoldRecords());
  LogRecordsHeld = true;
}

void AppendHeldRecordsOrEnd() {
  if (!LogRecordsHeld) return;
  LogRecordsHeld = false;
  EndOnReportFailure(AppendHeldRecords());
}

void DropLogRecords() {
  if (!LogRecordsHeld) return;
  LogRecordsHeld = false;
  DropHeldRecords();
}

void ConnectScanEvents() {
  ScanEvents.MonthClosed = CloseMonth;
  ScanEvents.UnknownCode = ShowUnrecognizedEntry;
  // Nothing is shown in plain mode: the scan is spared a call for each line.
  ScanEvents.LineCounted = HostPresents() ? ShowTally : nullptr;
  ScanEvents.KeyCame = ConsoleHasKeyboard() ? KeyOrSignalCame : nullptr;
  ScanEvents.KeyWaiting = TakeWaitingKey;
  ScanEvents.ReadFailed = EndOnLogReadFailure;
  ScanEvents.CallStateForgotten = TellCallStateForgotten;
}

#include "control/scan_events.h"

#include <string>

#include "analysis/bpq_log.h"
#include "analysis/log_dating.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "control/run_end.h"
#include "host/host.h"
#include "report/log_report.h"
#include "report/report.h"
#include "report/station_file.h"
#include "screen/screen.h"
#include "signals/ending_signal.h"
#include "stations/stations.h"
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
  ReleaseLogReportIfOfItsTypeOrEnd();
  ResetTally();
  ResetStationMonth();
  DrawLabels();
}

}  // namespace

namespace {

void EndOnReportFailure(int status) {
  if (status != 0) EndRunOnFailure(ReportFailure.Text, status);
}

// Past the bound of stations a month of a log keeps, the rest were summed
// as one row: said once the records are written.
void TellStationsSummed() {
  if (!LogWritesStations() || !StationMonth.OthersUsed) return;
  ShowLogRemark(RunSettings.LogFileName.View(),
                "more than " + std::to_string(StationsPerMonth) + " stations in " +
                    std::string(Tally.Month.View()) + "/" + std::string(Tally.Year.View()) +
                    ", the rest summed as " + std::string(OthersStation));
}

}  // namespace

void WriteReportRecordOrEnd() {
  EndOnReportFailure(WriteLogRecord());
  TellStationsSummed();
}

void BeginLogReportOrEnd(TextFile& log, bool holdAll) {
  EndOnReportFailure(
      BeginLogReport(log, holdAll ? LogReportHold::Always : LogReportHold::IfPacked));
}

void KeepLogReportOrEnd() {
  EndOnReportFailure(EndLogReport(LogReportEnd::Keep));
}

void BeginLogBatchOfArchive() {
  BeginLogBatch();
}

void KeepLogBatchOrEnd() {
  EndOnReportFailure(EndLogBatch(LogReportEnd::Keep));
}

std::uint64_t DiscardLogBatch() {
  const std::uint64_t dropped = LogReport.BatchLogs;
  EndLogBatch(LogReportEnd::Discard);
  return dropped;
}

void ReleaseLogReportIfOfItsTypeOrEnd() {
  if (!LogOfAnotherKind(RunSettings.BbsType, LogDatingAs::SoFar))
    EndOnReportFailure(ReleaseLogReport());
}

void DiscardLogReport() {
  EndLogReport(LogReportEnd::Discard);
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

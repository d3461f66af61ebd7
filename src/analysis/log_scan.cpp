#include "analysis/log_scan.h"

#include "analysis/bpq_log.h"
#include "analysis/log_formats.h"
#include "analysis/run_settings.h"
#include "analysis/scan_lines.h"
#include "analysis/tally.h"

ScanEventsRecord ScanEvents;

namespace {

void TellReadFailure() {
  if (LogFile.Result != 0) ScanEvents.ReadFailed(LogFile.Result);
}

// An AUTO log takes its format from the shape of its first counted line; a
// format whose lines carry no year takes the typed year afresh.
void SettleAutoType(std::string_view line) {
  RunSettings.BbsType = AutoLogType(line);
  const LogFormat& format = LogFormatOf(RunSettings.BbsType);
  if (!format.YearInLines) Tally.Year = RunSettings.TypedYear;
  if (format.StartLog != nullptr) format.StartLog(LogOwnName());
}

}  // namespace

void ScanLogFile() {
  // Also an empty log is set up (an FBB log dated by its name or the typed year).
  if (const StartLogFn start = LogFormatOf(RunSettings.BbsType).StartLog; start != nullptr)
    start(LogOwnName());
  std::string_view line = LogLine.View();
  do {
    if (!TakeLineInPlace(LogFile, sizeof LogLine.Chars, line)) {
      const LongWayLine taken = TakeLineTheLongWay(LogFile.Next, LogFile.EndAt);
      if (!taken.Taken) {
        KeepAsLogLine(line);
        TellReadFailure();
        return;
      }
      line = taken.Line;
    }
  } while (IsBlankLine(line));
  // The format is settled by the first line that is counted, and its loop
  // reads the rest of the file.
  if (RunSettings.BbsType == LogType::Auto) SettleAutoType(line);
  // A format of long records takes the first line again as one.
  if (LogFormatOf(RunSettings.BbsType).LongRecords) line = RetakeAsLongRecord(line);
  if (const ScanLinesFn scan = LogFormatOf(RunSettings.BbsType).Scan; scan != nullptr)
    line = scan(line);
  KeepAsLogLine(line);
  if (BpqSessions.CallForgotten) {
    BpqSessions.CallForgotten = false;
    if (ScanEvents.CallStateForgotten != nullptr) ScanEvents.CallStateForgotten();
  }
  TellReadFailure();
}

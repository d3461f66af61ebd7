#include "analysis/log_scan.h"

#include "analysis/log_formats.h"
#include "analysis/run_settings.h"
#include "analysis/scan_lines.h"
#include "analysis/tally.h"
#include "stations/stations.h"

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
  StartStationLog();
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
  const LogFormat& format = LogFormatOf(RunSettings.BbsType);
  if (format.Scan != nullptr) line = format.Scan(line);
  KeepAsLogLine(line);
  TellReadFailure();
  if (format.EndStations != nullptr && StationCounting.On) format.EndStations();
}

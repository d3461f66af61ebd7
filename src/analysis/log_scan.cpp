#include "analysis/log_scan.h"

#include "analysis/bpq_log.h"
#include "analysis/log_dating.h"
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
  if (RunSettings.BbsType != LogType::Bpq && BpqSessions.StationSessionsKept) {
    BpqSessions.StationSessionsKept = false;
    StartStationLog();
  }
}

// A log starts with no session open, but for the sessions that the counted
// part of a BPQ log left open, which run on into the next BPQ log (or AUTO
// log, until it is known for another).
void StartLogStations(LogType given) {
  if (BpqSessions.StationSessionsKept && (given == LogType::Bpq || given == LogType::Auto)) {
    ResetStationMonth();
    return;
  }
  BpqSessions.StationSessionsKept = false;
  StartStationLog();
}

}  // namespace

void ScanLogFile() {
  StartLogDating();
  StartLogStations(RunSettings.BbsType);
  // Also an empty log is set up (an FBB log dated by its name or the typed year).
  const LogFormat& given = LogFormatOf(RunSettings.BbsType);
  if (given.StartLog != nullptr) given.StartLog(LogOwnName());
  // A format of long records is read by them from its first line on.
  if (given.LongRecords) EndLinesAtLfOnly(LogFile, LogFile.Next);
  ScanLogFileOn();
}

void ScanLogFileOn() {
  // The first counted line is taken as long as a record may be, and cut to
  // a line's length for a format of lines once the format is known.
  std::string_view line = LogLine.View();
  do {
    if (!TakeLineInPlace(LogFile, LongRecordCapacity, line)) {
      const LongWayLine taken = TakeLineTheLongWay(LogFile.Next, LogFile.EndAt, LongRecordCapacity);
      if (!taken.Taken) {
        KeepAsLogLine(line);
        TellReadFailure();
        return;
      }
      line = taken.Line;
    }
  } while (IsBlankLine(line));
  // The format is settled by the first line that is counted, and its loop
  // reads the rest of the file. A log that AUTO finds of long records takes
  // its first line again as one.
  if (RunSettings.BbsType == LogType::Auto) {
    SettleAutoType(line);
    if (LogFormatOf(RunSettings.BbsType).LongRecords) line = RetakeAsLongRecord(line);
  }
  const LogFormat& format = LogFormatOf(RunSettings.BbsType);
  if (!format.LongRecords) line = line.substr(0, sizeof LogLine.Chars);
  if (format.Scan != nullptr) line = format.Scan(line);
  KeepAsLogLine(line);
  if (BpqSessions.CallForgotten) {
    BpqSessions.CallForgotten = false;
    if (ScanEvents.CallStateForgotten != nullptr) ScanEvents.CallStateForgotten();
  }
  TellReadFailure();
  if (format.EndStations != nullptr && StationCounting.On) {
    if (StationCounting.KeepsOpenSessions)
      SettleStationMonth();
    else
      format.EndStations();
  }
  BpqSessions.StationSessionsKept = StationCounting.On && StationCounting.KeepsOpenSessions &&
                                    RunSettings.BbsType == LogType::Bpq;
}

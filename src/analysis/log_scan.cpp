#include "analysis/log_scan.h"

#include "analysis/bpq_log.h"
#include "analysis/fbb_log.h"
#include "analysis/run_settings.h"
#include "analysis/scan_lines.h"
#include "analysis/tally.h"

ScanEventsRecord ScanEvents;

namespace {

void TellReadFailure() {
  if (LogFile.Result != 0) ScanEvents.ReadFailed(LogFile.Result);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// An FBB line: the date, the time and the channel as twelve digits, then the
// event letter, a capital.
bool HasFbbShape(std::string_view line) {
  if (line.size() < 13 || line[12] < 'A' || line[12] > 'Z') return false;
  for (char c : line.substr(0, 12))
    if (!IsDigit(c)) return false;
  return true;
}

// An AUTO log is FBB or BPQ by the shape of its first counted line, else
// MBL512 when that line starts with a digit, else MBL313.
void SettleAutoType(std::string_view line) {
  char first = line.empty() ? '\0' : line[0];
  if (HasBpqShape(line)) {
    RunSettings.BbsType = LogType::Bpq;
  } else if (HasFbbShape(line)) {
    RunSettings.BbsType = LogType::Fbb;
    StartFbbLog(LogOwnName());
  } else if (IsDigit(first)) {
    RunSettings.BbsType = LogType::Mbl512;
    Tally.Year = RunSettings.TypedYear;
  } else {
    RunSettings.BbsType = LogType::Mbl313;
  }
}

}  // namespace

void ScanLogFile() {
  // Also an empty FBB log is dated by its name or the typed year.
  if (RunSettings.BbsType == LogType::Fbb) StartFbbLog(LogOwnName());
  StartBpqLog();
  // A BPQ log's lines end at LFs alone from its first on.
  if (RunSettings.BbsType == LogType::Bpq) EndLinesAtLfOnly(LogFile, LogFile.Next);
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
  if (RunSettings.BbsType == LogType::Bpq) line = RetakeAsLongRecord(line);
  switch (RunSettings.BbsType) {
    case LogType::W0rli:
      line = ScanW0rliLinesFrom(line);
      break;
    case LogType::Mbl313:
      line = ScanMbl313LinesFrom(line);
      break;
    case LogType::Mbl512:
      line = ScanMbl512LinesFrom(line);
      break;
    case LogType::Fbb:
      line = ScanFbbLinesFrom(line);
      break;
    case LogType::Bpq:
      line = ScanBpqLinesFrom(line);
      break;
    case LogType::Auto:
      break;
  }
  KeepAsLogLine(line);
  if (BpqSessions.CallForgotten && ScanEvents.CallStateForgotten != nullptr)
    ScanEvents.CallStateForgotten();
  TellReadFailure();
}

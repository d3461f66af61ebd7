#include "analysis/log_scan.h"

#include "analysis/classifiers.h"
#include "analysis/line_date.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "platform/console.h"
#include "platform/run_end.h"

FixedText<255> LogLine;
TextFile LogFile;
ScanEventsRecord ScanEvents;

namespace {

void EndOnReadFailure() {
  if (LogFile.Result != 0) EndRunOnFileError(RunSettings.LogFileName.View(), LogFile.Result);
}

bool LogFileAtEnd() {
  bool atEnd = TextFileAtEnd(LogFile);
  EndOnReadFailure();
  return atEnd;
}

bool IsBlankLine(const FixedText<255>& line) {
  return line.Empty() || line == " ";
}

// An AUTO log is MBL512 when its first counted line starts with a digit.
void SettleAutoType(const FixedText<255>& line) {
  char first = line.At(1);
  if (first >= '0' && first <= '9') {
    RunSettings.BbsType = LogType::Mbl512;
    Tally.Year = RunSettings.TypedYear;
  } else {
    RunSettings.BbsType = LogType::Mbl313;
  }
}

// True when the line's code is unknown to its format.
bool Classify(LogType format, const FixedText<255>& line) {
  switch (format) {
    case LogType::Mbl512:
      return ClassifyMbl512Line(line, Tally);
    case LogType::Mbl313:
      return ClassifyMbl313Line(line, Tally);
    case LogType::W0rli:
      return ClassifyW0rliLine(line, Tally);
    case LogType::Auto:
      break;
  }
  return false;
}

}  // namespace

void ScanLogFile() {
  // The format and where the year lies are worked out once per file (and once
  // more when an AUTO log settles), not on every line.
  LogType format = RunSettings.BbsType;
  bool yearInLine = YearInLine(format);
  while (!LogFileAtEnd()) {
    ReadTextLine(LogFile, LogLine);
    EndOnReadFailure();
    if (IsBlankLine(LogLine)) continue;

    if (format == LogType::Auto) {
      SettleAutoType(LogLine);
      format = RunSettings.BbsType;
      yearInLine = YearInLine(format);
    }

    // The date goes straight from the line into the tally, with no copy in
    // between: a month closed here is written out before its date is replaced.
    const std::string_view lineMonth = LineMonth(LogLine.View(), yearInLine);
    if (Tally.TallyMonth == "00") Tally.TallyMonth = lineMonth;
    if (!(Tally.TallyMonth == lineMonth)) {
      ScanEvents.MonthClosed();  // the record still carries the finished month's date
      Tally.TallyMonth = lineMonth;
    }
    if (yearInLine) SetLineYear(LogLine.View(), Tally.Year);
    Tally.Month = lineMonth;

    if (Classify(format, LogLine)) ScanEvents.UnknownCode();
    ScanEvents.LineCounted();
    if (ConsoleKeyWaiting()) ScanEvents.KeyWaiting();
  }
}

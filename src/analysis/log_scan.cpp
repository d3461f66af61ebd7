#include "analysis/log_scan.h"

#include <cstdint>
#include <cstring>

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

// The bytes that date a line (year and month, or the month alone) as one
// number; a line too short to hold them all gives NoDate.
constexpr std::uint64_t NoDate = ~std::uint64_t{0};
std::uint64_t DateBytesOf(const FixedText<255>& line, bool yearInLine) {
  if (yearInLine) {
    if (line.Length < 5) return NoDate;
    std::uint32_t bytes;
    std::memcpy(&bytes, line.Chars + 1, sizeof bytes);
    return bytes;
  }
  if (line.Length < 2) return NoDate;
  std::uint16_t bytes;
  std::memcpy(&bytes, line.Chars, sizeof bytes);
  return bytes;
}

}  // namespace

void ScanLogFile() {
  // The format and where the year lies are worked out once per file (and once
  // more when an AUTO log settles), not on every line.
  LogType format = RunSettings.BbsType;
  bool yearInLine = YearInLine(format);
  // Nearly every line carries the date of the line before it, which the tally
  // already holds: only a line whose date bytes differ is dated again.
  std::uint64_t datedAs = NoDate;
  // With nobody at a keyboard the host is not asked for a key on every line.
  const bool keysCanCome = ConsoleHasKeyboard();
  while (!LogFileAtEnd()) {
    ReadTextLine(LogFile, LogLine);
    EndOnReadFailure();
    if (IsBlankLine(LogLine)) continue;

    if (format == LogType::Auto) {
      SettleAutoType(LogLine);
      format = RunSettings.BbsType;
      yearInLine = YearInLine(format);
    }

    const std::uint64_t dateBytes = DateBytesOf(LogLine, yearInLine);
    if (dateBytes == NoDate || dateBytes != datedAs) {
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
      datedAs = dateBytes;
    }

    if (Classify(format, LogLine)) ScanEvents.UnknownCode();
    ScanEvents.LineCounted();
    if (keysCanCome && ConsoleKeyWaiting()) ScanEvents.KeyWaiting();
  }
}

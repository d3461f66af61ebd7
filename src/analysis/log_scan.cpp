#include "analysis/log_scan.h"

#include "analysis/classifiers.h"
#include "analysis/line_date.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "platform/console.h"
#include "platform/run_end.h"
#include "report/report.h"
#include "screen/screen.h"
#include "windows/windows.h"

FixedText<255> LogLine;
TextFile LogFile;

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
    RunSettings.BbsType = "MBL512";
    Tally.Year = RunSettings.TypedYear;
  } else {
    RunSettings.BbsType = "MBL313";
  }
}

void CloseMonth() {
  ClearWindow();
  WriteReportRecord();
  ResetTally();
  DrawLabels();
}

// The log type as the line loop needs it, worked out once per file (and once
// more when an AUTO log settles) rather than compared as a text on every line.
enum class LineFormat : std::uint8_t { Auto, W0rli, Mbl313, Mbl512, None };

LineFormat FormatOf(const FixedText<10>& bbsType) {
  if (bbsType == "AUTO") return LineFormat::Auto;
  if (bbsType == "MBL512") return LineFormat::Mbl512;
  if (bbsType == "MBL313") return LineFormat::Mbl313;
  if (bbsType == "W0RLI") return LineFormat::W0rli;
  return LineFormat::None;
}

void Classify(LineFormat format, const FixedText<255>& line) {
  switch (format) {
    case LineFormat::Mbl512:
      ClassifyMbl512Line(line, Tally);
      break;
    case LineFormat::Mbl313:
      ClassifyMbl313Line(line, Tally);
      break;
    case LineFormat::W0rli:
      ClassifyW0rliLine(line, Tally);
      break;
    case LineFormat::Auto:
    case LineFormat::None:
      break;
  }
}

// An extended key comes as 0 and its scan code; both halves are one key, so a
// discarded key never leaves its scan code behind to be read as another key.
std::uint8_t ReadWholeKey() {
  std::uint8_t key = ConsoleReadKey();
  if (key == 0 && ConsoleKeyWaiting()) ConsoleReadKey();
  return key;
}

void PauseOnSpaceBar() {
  if (!ConsoleKeyWaiting()) return;
  if (ReadWholeKey() != ' ') return;
  WindowTitle(TitleBottomBorder, TitleCentred, StartDisplayText);
  ConsoleWaitForKey();
  WindowTitle(TitleBottomBorder, TitleCentred, StopDisplayText);
  ReadWholeKey();
}

}  // namespace

void ScanLogFile() {
  LineFormat format = FormatOf(RunSettings.BbsType);
  bool yearInLine = YearInLine(RunSettings.BbsType);
  while (!LogFileAtEnd()) {
    ReadTextLine(LogFile, LogLine);
    EndOnReadFailure();
    if (IsBlankLine(LogLine)) continue;

    if (format == LineFormat::Auto) {
      SettleAutoType(LogLine);
      format = FormatOf(RunSettings.BbsType);
      yearInLine = YearInLine(RunSettings.BbsType);
    }

    // The date goes straight from the line into the tally, with no copy in
    // between: a month closed here is written out before its date is replaced.
    const std::string_view lineMonth = LineMonth(LogLine.View(), yearInLine);
    if (Tally.TallyMonth == "00") Tally.TallyMonth = lineMonth;
    if (!(Tally.TallyMonth == lineMonth)) {
      CloseMonth();  // the record still carries the finished month's date
      Tally.TallyMonth = lineMonth;
    }
    if (yearInLine) SetLineYear(LogLine.View(), Tally.Year);
    Tally.Month = lineMonth;

    Classify(format, LogLine);
    ShowTally();
    PauseOnSpaceBar();
  }
}

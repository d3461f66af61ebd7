#include "analysis/log_scan.h"

#include <cstdint>
#include <cstring>

#include "analysis/classifiers.h"
#include "analysis/line_date.h"
#include "analysis/tally.h"
#include "control/run_settings.h"
#include "platform/console.h"
#include "platform/machine.h"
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
  LineFormat format = FormatOf(RunSettings.BbsType);
  bool yearInLine = YearInLine(RunSettings.BbsType);
  // Nearly every line carries the date of the line before it, which the tally
  // already holds: only a line whose date bytes differ is dated again.
  std::uint64_t datedAs = NoDate;
  while (!LogFileAtEnd()) {
    ReadTextLine(LogFile, LogLine);
    EndOnReadFailure();
    if (IsBlankLine(LogLine)) continue;

    if (format == LineFormat::Auto) {
      SettleAutoType(LogLine);
      format = FormatOf(RunSettings.BbsType);
      yearInLine = YearInLine(RunSettings.BbsType);
    }

    const std::uint64_t dateBytes = DateBytesOf(LogLine, yearInLine);
    if (dateBytes == NoDate || dateBytes != datedAs) {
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
      datedAs = dateBytes;
    }

    Classify(format, LogLine);
    ShowTally();
    // No key ever comes in plain mode, so the keyboard is not asked on every line.
    if (Pc.Host != HostKind::Plain) PauseOnSpaceBar();
  }
}

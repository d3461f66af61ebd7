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

bool IsBlankLine(std::string_view line) {
  return line.empty() || line == " ";
}

// The line is read where it lies in the file's buffer; LogLine takes it for
// those who look at it.
void HoldLine(std::string_view line) {
  if (line.data() == LogLine.Chars)
    LogLine.Length = static_cast<decltype(LogLine.Length)>(line.size());
  else
    LogLine = line;
}

// An AUTO log is MBL512 when its first counted line starts with a digit.
void SettleAutoType(std::string_view line) {
  char first = line.empty() ? '\0' : line[0];
  if (first >= '0' && first <= '9') {
    RunSettings.BbsType = LogType::Mbl512;
    Tally.Year = RunSettings.TypedYear;
  } else {
    RunSettings.BbsType = LogType::Mbl313;
  }
}

// The classifier of a format, picked once per file (and once more when an
// AUTO log settles): it returns true when the line's code is unknown to it.
using Classifier = bool (*)(std::string_view, TallyRecord&);
bool ClassifyNothing(std::string_view, TallyRecord&) {
  return false;
}
Classifier ClassifierOf(LogType format) {
  switch (format) {
    case LogType::Mbl512:
      return ClassifyMbl512Text;
    case LogType::Mbl313:
      return ClassifyMbl313Text;
    case LogType::W0rli:
      return ClassifyW0rliText;
    case LogType::Auto:
      break;
  }
  return ClassifyNothing;
}

// The bytes that date a line (year and month, or the month alone) as one
// number; a line too short to hold them all gives NoDate.
constexpr std::uint64_t NoDate = ~std::uint64_t{0};
std::uint64_t DateBytesOf(std::string_view line, bool yearInLine) {
  if (yearInLine) {
    if (line.size() < 5) return NoDate;
    std::uint32_t bytes;
    std::memcpy(&bytes, line.data() + 1, sizeof bytes);
    return bytes;
  }
  if (line.size() < 2) return NoDate;
  std::uint16_t bytes;
  std::memcpy(&bytes, line.data(), sizeof bytes);
  return bytes;
}

}  // namespace

void ScanLogFile() {
  // The format and where the year lies are worked out once per file (and once
  // more when an AUTO log settles), not on every line.
  LogType format = RunSettings.BbsType;
  bool yearInLine = YearInLine(format);
  Classifier classify = ClassifierOf(format);
  // Nearly every line carries the date of the line before it, which the tally
  // already holds: only a line whose date bytes differ is dated again.
  std::uint64_t datedAs = NoDate;
  // With nobody at a keyboard the host is not asked for a key on every line.
  const bool keysCanCome = ConsoleHasKeyboard();
  void (*const lineCounted)() = ScanEvents.LineCounted;
  std::string_view line = LogLine.View();
  // Where the next line starts, held here between lines and written back to
  // the file's record before anything else can look at it.
  std::uint32_t next = LogFile.Next;
  const auto callSlot = [&next](void (*slot)()) {
    LogFile.Next = next;
    slot();
    next = LogFile.Next;
  };
  for (;;) {
    // Nearly every line is taken where it lies, which also shows that the
    // file had not ended and that nothing was read that could have failed.
    if (!TakeLineAt(LogFile, next, sizeof LogLine.Chars, line)) {
      LogFile.Next = next;
      if (LogFileAtEnd()) break;
      line = ReadTextLineAcrossRefill(LogFile, LogLine.Chars, sizeof LogLine.Chars);
      EndOnReadFailure();
      next = LogFile.Next;
    }
    if (IsBlankLine(line)) continue;

    if (format == LogType::Auto) {
      SettleAutoType(line);
      format = RunSettings.BbsType;
      yearInLine = YearInLine(format);
      classify = ClassifierOf(format);
    }

    const std::uint64_t dateBytes = DateBytesOf(line, yearInLine);
    if (dateBytes == NoDate || dateBytes != datedAs) {
      // The date goes straight from the line into the tally, with no copy in
      // between: a month closed here is written out before its date is replaced.
      const std::string_view lineMonth = LineMonth(line, yearInLine);
      if (Tally.TallyMonth == "00") Tally.TallyMonth = lineMonth;
      if (!(Tally.TallyMonth == lineMonth)) {
        // the record still carries the finished month's date
        callSlot(ScanEvents.MonthClosed);
        Tally.TallyMonth = lineMonth;
      }
      if (yearInLine) SetLineYear(line, Tally.Year);
      Tally.Month = lineMonth;
      datedAs = dateBytes;
    }

    if (classify(line, Tally)) {
      HoldLine(line);
      callSlot(ScanEvents.UnknownCode);
    }
    if (lineCounted) {
      HoldLine(line);
      callSlot(lineCounted);
    }
    if (keysCanCome && ConsoleKeyWaiting()) callSlot(ScanEvents.KeyWaiting);
  }
  HoldLine(line);
}

// The scan's loop over the lines of a log, one copy for each format. Each
// format's own file compiles its copy with its classifier, so that the
// classifier runs inside the loop: a line costs no call and the loop's values
// stay in registers. The scan picks the copy once per file.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/line_date.h"
#include "analysis/line_words.h"
#include "analysis/log_dating.h"
#include "analysis/log_formats.h"
#include "analysis/log_lines.h"
#include "analysis/scan_events_record.h"
#include "analysis/tally.h"
#include "stations/stations.h"

// The bytes that date a line (year and month, or the month alone) as one
// number; a line too short to hold them all gives NoDate.
inline constexpr std::uint64_t NoDate = ~std::uint64_t{0};
template <LineDating Dating>
inline std::uint64_t DateBytesOf(std::string_view line) {
  if constexpr (Dating == LineDating::TwentyStamp) {
    if (line.size() < 4) return NoDate;
    return Load32(line.data());
  } else if constexpr (Dating == LineDating::NineteenYY) {
    if (line.size() < 5) return NoDate;
    return Load32(line.data() + 1);
  } else {
    if (line.size() < 2) return NoDate;
    return Load16(line.data());
  }
}

// Classify adds the line to the Tally and returns true when its code is
// unknown to the format. Dates, when given, tells whether a line whose date
// differs from the line before is dated at all: one that is not leaves the
// month and year as they are (a BPQ line without its stamp). MoveYear, when
// given, sees the month of each dated line whose month differs from the line
// before, once that month's tally is closed. Watched: someone may look at
// each line counted, or press a key. Capacity: the longest line a classifier
// is given; longer ones are cut. A line carries a date of the format
// (LogDating) when DatedByDateBytes, asked only where the date bytes change,
// and ShapedInPlace say so.
using MoveYearFn = void (*)(std::string_view lineMonth);
using DatesFn = bool (*)(std::string_view line);
inline void KeepTheYear(std::string_view) {}
inline bool DatesEveryLine(std::string_view) {
  return true;
}
template <bool (*Classify)(std::string_view, TallyRecord&), LineDating Dating, MoveYearFn MoveYear,
          DatesFn Dates, bool Watched, std::size_t Capacity, DatedLineFn DatedByDateBytes,
          DatedLineFn ShapedInPlace>
// A function of its own for each: inlined side by side, the compiler merges
// their common parts and the plain loop takes the watched loop's tests again.
[[gnu::noinline]] std::string_view ScanLinesWatchedOrNot(std::string_view line) {
  // Nearly every line carries the date of the line before it, which the tally
  // already holds: only a line whose date bytes differ is dated again.
  std::uint64_t datedAs = NoDate;
  // Counted and dated lines, in registers until the loop returns.
  std::uint64_t counted = 0, dated = 0;
  bool datedNow = false;
  // With nobody at a keyboard no key is asked for on every line.
  bool (*const keyCame)() = Watched ? ScanEvents.KeyCame : nullptr;
  const auto lineCounted = Watched ? ScanEvents.LineCounted : nullptr;
  std::uint32_t next = LogFile.Next;
  std::uint32_t endAt = LogFile.EndAt;
  const auto callSlot = [&next, &endAt](const auto& slot) {
    LogFile.Next = next;
    LogFile.EndAt = endAt;
    slot();
    next = LogFile.Next;
    endAt = LogFile.EndAt;
  };
  for (;;) {
    const std::uint64_t dateBytes = DateBytesOf<Dating>(line);
    if (dateBytes == NoDate || dateBytes != datedAs) {
      if (Dates(line)) {
        // The date goes straight from the line into the tally, with no copy in
        // between: a month closed here is written out before its date is replaced.
        const std::string_view lineMonth = LineMonth(line, Dating);
        if (Tally.TallyMonth == "00") Tally.TallyMonth = lineMonth;
        if (!(Tally.TallyMonth == lineMonth)) {
          // the record still carries the finished month's date, and the
          // lines so far tell whether the log is of its type
          LogDating.Counted = counted;
          LogDating.Dated = dated;
          if (StationCounting.On) SettleStationMonth();
          callSlot(ScanEvents.MonthClosed);
          Tally.TallyMonth = lineMonth;
        }
        if constexpr (Dating != LineDating::MonthFirst) SetLineYear(line, Dating, Tally.Year);
        MoveYear(lineMonth);
        Tally.Month = lineMonth;
        datedAs = dateBytes;
      } else {
        // The next line is looked at anew, so that what is said of this one
        // below holds for no other.
        datedAs = NoDate;
      }
      datedNow = DatedByDateBytes(line);
    }
    if (counted < LogSampleLines) [[unlikely]]
      SampleLogLine(line);
    ++counted;
    dated += datedNow & ShapedInPlace(line);

    // The line goes to a slot as a copy of its place and length, so that the
    // loop's own stays in registers.
    if (Classify(line, Tally)) callSlot([line] { ScanEvents.UnknownCode(line); });
    if (lineCounted) callSlot([line, lineCounted] { lineCounted(line, Tally); });
    if (keyCame && keyCame()) callSlot(ScanEvents.KeyWaiting);

    do {
      if (!TakeNextLogLine<Capacity>(next, endAt, line)) {
        LogDating.Counted = counted;
        LogDating.Dated = dated;
        return line;
      }
    } while (IsBlankLine(line));
  }
}

// The loop of a plain run, where nobody looks and no key can come, is a copy
// of its own, with neither test on every line. The format's row tells how a
// line carries a date of it.
template <LogType Type, bool (*Classify)(std::string_view, TallyRecord&), LineDating Dating,
          MoveYearFn MoveYear = KeepTheYear, DatesFn Dates = DatesEveryLine,
          std::size_t Capacity = sizeof LogLine.Chars>
[[gnu::always_inline]] inline std::string_view ScanLinesWith(std::string_view line) {
  constexpr const LogFormat& row = LogFormatOf(Type);
  if (ScanEvents.KeyCame || ScanEvents.LineCounted)
    return ScanLinesWatchedOrNot<Classify, Dating, MoveYear, Dates, true, Capacity,
                                 row.DatedByDateBytes, row.ShapedInPlace>(line);
  return ScanLinesWatchedOrNot<Classify, Dating, MoveYear, Dates, false, Capacity,
                               row.DatedByDateBytes, row.ShapedInPlace>(line);
}

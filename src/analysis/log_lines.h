// The reader of a log's lines: the log file, its current line, and the taking
// of the next line, where it lies in the file's buffer or the long way.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/text_file_in_place.h"
#include "text/fixed_text.h"

extern FixedText<255> LogLine;  // the current log line; a longer one is cut to 255
extern TextFile LogFile;        // opened and closed by the run sequence, read by the scan

// A LinBPQ record holds every line a user typed, whole (643 bytes seen), and a
// BBS answer of several lines: its lines are read up to this length, and
// LogRecordSpill holds one that is copied across a refill.
constexpr std::size_t LongRecordCapacity = 4096;
extern char LogRecordSpill[LongRecordCapacity];

// A line that the scan takes lies in LogFile's buffer or in LogLine, where a
// classifier may read the line in words that reach past its end: up to
// TextFileReadSlack bytes past it, or to the end of LogLine's characters.

// Where the scan stands in LogFile, its Next and EndAt, is held in two locals
// between lines and written back before anything else can look at the file.

// The next line of LogFile when it is not taken where it lies: across a
// refill, or at the file's end or a failed read (not Taken; LogFile.Result
// then tells the failure). Given and returned by value, so that the loop's
// places and line never leave its registers for memory.
struct LongWayLine {
  std::string_view Line;
  std::uint32_t Next;
  std::uint32_t EndAt;
  bool Taken;
};
LongWayLine TakeLineTheLongWay(std::uint32_t next, std::uint32_t endAt,
                               std::size_t capacity = sizeof LogLine.Chars);

template <std::size_t Capacity = sizeof LogLine.Chars>
inline bool TakeNextLogLine(std::uint32_t& next, std::uint32_t& endAt, std::string_view& line) {
  static_assert(Capacity == sizeof LogLine.Chars || Capacity == LongRecordCapacity);
  if (TakeLineAt(LogFile, next, endAt, Capacity, line)) [[likely]]
    return true;
  const LongWayLine taken = TakeLineTheLongWay(next, endAt, Capacity);
  next = taken.Next;
  endAt = taken.EndAt;
  if (taken.Taken) line = taken.Line;
  return taken.Taken;
}

// One test for the usual line, longer than one character.
inline bool IsBlankLine(std::string_view line) {
  return line.size() <= 1 && (line.empty() || line[0] == ' ');
}

// From the line just taken by the PC's rules (up to LongRecordCapacity) on,
// LogFile's lines end at LFs alone: the line is taken again so. A line that
// was copied across a refill stays as it was taken.
std::string_view RetakeAsLongRecord(std::string_view line);

// The line is read where it lies in the file's buffer; LogLine takes it for
// those who look at it.
inline void KeepAsLogLine(std::string_view line) {
  if (line.data() == LogLine.Chars)
    LogLine.Length = static_cast<decltype(LogLine.Length)>(line.size());
  else
    LogLine = line;
}

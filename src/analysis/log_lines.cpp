/*
 * Holds the log file, its current line and the spill for long records, and takes lines that cannot
 * be taken in place. TakeLineTheLongWay writes the caller's places into LogFile before reading and
 * returns the new ones; RetakeAsLongRecord goes back to a line's start to read it by the LF rule.
 */
#include "analysis/log_lines.h"

FixedText<255> LogLine;
TextFile LogFile;
char LogRecordSpill[LongRecordCapacity];

LongWayLine TakeLineTheLongWay(std::uint32_t next, std::uint32_t endAt, std::size_t capacity) {
  LogFile.Next = next;
  LogFile.EndAt = endAt;
  LongWayLine taken{};
  taken.Taken = !TextFileAtEnd(LogFile) && LogFile.Result == 0;
  if (taken.Taken) {
    char* const spill = capacity == LongRecordCapacity ? LogRecordSpill : LogLine.Chars;
    taken.Line = ReadTextLineAcrossRefill(LogFile, spill, capacity);
    taken.Taken = LogFile.Result == 0;
  }
  taken.Next = LogFile.Next;
  taken.EndAt = LogFile.EndAt;
  return taken;
}

std::string_view RetakeAsLongRecord(std::string_view line) {
  const char* const buffer = LogFile.Buffer;
  // Where the line's start cannot be found, the LF rule begins at the next unread character.
  std::uint32_t from = LogFile.Next;
  bool found = line.data() >= buffer && line.data() < buffer + LogFile.Filled;
  if (found) {
    from = static_cast<std::uint32_t>(line.data() - buffer);
  } else if (line.size() < LongRecordCapacity && LogFile.Next >= line.size() &&
             LogFile.Next < LogFile.Filled && buffer[LogFile.Next] == CtrlZ) {
    // A line that stopped at a Ctrl-Z was copied whole from just before it:
    // the part of a line that crossed a refill is shorter than the line.
    from = LogFile.Next - static_cast<std::uint32_t>(line.size());
    // With Next at 40 and a line of 12 characters, the record starts at 28.
    found = true;
  }
  EndLinesAtLfOnly(LogFile, from);
  if (!found) return line;
  std::uint32_t next = LogFile.Next;
  std::uint32_t endAt = LogFile.EndAt;
  // Remains the line as first taken if the second taking fails.
  std::string_view record = line;
  if (TakeNextLogLine<LongRecordCapacity>(next, endAt, record)) {
    LogFile.Next = next;
    LogFile.EndAt = endAt;
  }
  return record;
}

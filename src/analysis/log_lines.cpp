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
  const bool inBuffer = line.data() >= buffer && line.data() < buffer + LogFile.Filled;
  EndLinesAtLfOnly(LogFile,
                   inBuffer ? static_cast<std::uint32_t>(line.data() - buffer) : LogFile.Next);
  if (!inBuffer) return line;
  std::uint32_t next = LogFile.Next;
  std::uint32_t endAt = LogFile.EndAt;
  std::string_view record = line;
  if (TakeNextLogLine<LongRecordCapacity>(next, endAt, record)) {
    LogFile.Next = next;
    LogFile.EndAt = endAt;
  }
  return record;
}

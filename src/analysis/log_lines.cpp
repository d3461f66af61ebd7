/*
 * Takes a line through LogFile itself, handing the scan's places over and back.
 */
#include "analysis/log_lines.h"

FixedText<255> LogLine;
TextFile LogFile;

LongWayLine TakeLineTheLongWay(std::uint32_t next, std::uint32_t endAt) {
  LogFile.Next = next;
  LogFile.EndAt = endAt;
  LongWayLine taken{};
  taken.Taken = !TextFileAtEnd(LogFile) && LogFile.Result == 0;
  if (taken.Taken) {
    taken.Line = ReadTextLineAcrossRefill(LogFile, LogLine.Chars, sizeof LogLine.Chars);
    // A read that fails partway still sets Line, but Taken turns false.
    taken.Taken = LogFile.Result == 0;
  }
  taken.Next = LogFile.Next;
  taken.EndAt = LogFile.EndAt;
  return taken;
}

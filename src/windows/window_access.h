// The pieces of AccessWindow: the common part of two spans, the owner map of
// the target's saved area with its snapshot, and the cell exchange in runs.
// Open to the room's tests and benchmarks; the rest of the system calls only
// AccessWindow.
#pragma once

#include <cstdint>

#include "windows/windows.h"

// The common part of two spans, positions counted from 1 within each span.
struct SpanRecord {
  std::uint8_t PosIn1;  // first common position within span 1 (0 when none)
  std::uint8_t PosIn2;  // the same position within span 2 (0 when none)
  std::uint8_t Length;  // common length; 0 = the spans do not meet
};
SpanRecord SpanOverlap(std::uint8_t start1, std::uint8_t length1, std::uint8_t start2,
                       std::uint8_t length2);

// Where the saved area of a window above the target meets the target's.
struct OverlapRecord {
  std::uint8_t RowInTarget;  // first common row, from 1 within the target's saved area
  std::uint8_t RowInOther;   // the same row, from 1 within the other's saved area
  std::uint8_t RowCount;     // 0 = no overlap
  std::uint8_t ColInTarget;  // first common column within the target's saved area
  std::uint8_t ColInOther;   // the same column within the other's saved area
  std::uint8_t ColCount;     // 0 = no overlap
};

// The one heap block of an access, SaveSize x 3 / 2 bytes, and what it holds.
struct AccessWorkRecord {
  std::uint8_t Target;      // slot of the window being brought up
  std::uint8_t* Block;      // the heap block; none between accesses
  std::uint32_t BlockSize;  // its size in bytes
  std::uint8_t* Snapshot;   // SaveSize bytes: the target's area as shown now
  std::uint8_t* OwnerMap;   // one byte a cell: whose buffer holds the target's picture
  OverlapRecord Overlap[MaxWindows + 1];  // by slot number, for the slots above the target
};
extern AccessWorkRecord AccessWork;

// Fills Overlap[k] and writes k into OwnerMap over the common part of slot
// k's saved area and the target's.
void MarkOverlap(std::uint8_t k);

struct RunRecord {
  std::uint16_t Skip;  // bytes before the first one equal to the value (count when none)
  std::uint16_t Run;   // bytes equal to the value from there on
};
RunRecord FindRun(const std::uint8_t* bytes, std::uint16_t count, std::uint8_t value);

// Exchanges count cells of two bytes each between a and b.
void SwapCells(std::uint8_t* a, std::uint8_t* b, std::uint16_t count);

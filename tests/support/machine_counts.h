// Counts of how the tests drive the machine and its host. The program carries
// nothing of them: every test program links these counts around the
// machine's own functions (the linker's --wrap, tests/CMakeLists.txt), so a
// call from one object file to another is counted on its way. PowerOn sets
// the machine's counts back to 0, as it resets the machine, while the frame
// counts run on.
#pragma once

#include <cstdint>

struct MachineCountsRecord {
  std::uint32_t InterruptDisables;    // calls of DisableInterrupts
  std::uint32_t InterruptEnables;     // calls of EnableInterrupts
  std::uint32_t UnmaskedStatusReads;  // status port reads made with interrupts enabled
  std::uint32_t VideoCalls[256];      // calls of the video BIOS, by function number (AH)
  std::uint32_t SystemConfigCalls;    // calls of interrupt 15h C0h
  std::uint64_t Frames;               // frames the terminal host wrote
  std::uint64_t CellsWritten;         // cells it handed to curses because they changed
};
extern MachineCountsRecord MachineCounts;

// The heap's blocks now out and their bytes: that every block taken was given back.
std::uint32_t HeapBytesInUse();
std::uint32_t HeapBlocksOut();

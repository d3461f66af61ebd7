// Each __wrap_ function stands in for the product's function of the same
// mangled name, counts the call and passes it on to __real_. Only calls
// between object files are seen, which is why the wait for retrace has a
// file of its own (src/pc/retrace_wait.cpp).
#include "support/machine_counts.h"

#include "pc/heap.h"
#include "pc/machine.h"
#include "terminal/curses_calls.h"

MachineCountsRecord MachineCounts;

namespace {

struct HeapCountsRecord {
  std::uint32_t BytesInUse;
  std::uint32_t BlocksOut;
};
HeapCountsRecord HeapCounts;

}  // namespace

std::uint32_t HeapBytesInUse() {
  return HeapCounts.BytesInUse;
}

std::uint32_t HeapBlocksOut() {
  return HeapCounts.BlocksOut;
}

// The names are the linker's: the product's functions as C++ mangles them.
extern "C" {

void __real__Z7PowerOn14MachineProfileRK13MachineTraits(MachineProfile, const MachineTraits&);
void __wrap__Z7PowerOn14MachineProfileRK13MachineTraits(MachineProfile profile,
                                                        const MachineTraits& traits) {
  __real__Z7PowerOn14MachineProfileRK13MachineTraits(profile, traits);
  const std::uint64_t frames = MachineCounts.Frames, cells = MachineCounts.CellsWritten;
  MachineCounts = MachineCountsRecord{};
  MachineCounts.Frames = frames;
  MachineCounts.CellsWritten = cells;
}

void __real__Z17DisableInterruptsv();
void __wrap__Z17DisableInterruptsv() {
  __real__Z17DisableInterruptsv();
  ++MachineCounts.InterruptDisables;
}

void __real__Z16EnableInterruptsv();
void __wrap__Z16EnableInterruptsv() {
  __real__Z16EnableInterruptsv();
  ++MachineCounts.InterruptEnables;
}

std::uint8_t __real__Z6InPortt(std::uint16_t port);
std::uint8_t __wrap__Z6InPortt(std::uint16_t port) {
  if (port == ColourStatusPort && Pc.InterruptsEnabled) ++MachineCounts.UnmaskedStatusReads;
  return __real__Z6InPortt(port);
}

void __real__Z9VideoBiosR9Registers(Registers& r);
void __wrap__Z9VideoBiosR9Registers(Registers& r) {
  ++MachineCounts.VideoCalls[HighByte(r.AX)];
  __real__Z9VideoBiosR9Registers(r);
}

void __real__Z10SystemBiosR9Registers(Registers& r);
void __wrap__Z10SystemBiosR9Registers(Registers& r) {
  if (HighByte(r.AX) == 0xC0) ++MachineCounts.SystemConfigCalls;
  __real__Z10SystemBiosR9Registers(r);
}

std::uint8_t* __real__Z12HeapAllocatej(std::uint32_t size);
std::uint8_t* __wrap__Z12HeapAllocatej(std::uint32_t size) {
  std::uint8_t* block = __real__Z12HeapAllocatej(size);
  if (block) {
    HeapCounts.BytesInUse += size;
    ++HeapCounts.BlocksOut;
  }
  return block;
}

void __real__Z8HeapFreePhj(std::uint8_t* block, std::uint32_t size);
void __wrap__Z8HeapFreePhj(std::uint8_t* block, std::uint32_t size) {
  if (block) {
    HeapCounts.BytesInUse = size < HeapCounts.BytesInUse ? HeapCounts.BytesInUse - size : 0;
    if (HeapCounts.BlocksOut) --HeapCounts.BlocksOut;
  }
  __real__Z8HeapFreePhj(block, size);
}

// The terminal host hands each changed cell to curses with wadd_wch and
// writes a frame with doupdate, nowhere else. Both are reached through the
// record that loading curses fills, so the loading puts counting calls in
// their slots.
bool __real__Z10LoadCursesv();
}

namespace {

struct CountedCursesCallsRecord {
  decltype(Curses.wadd_wch) AddCell;
  decltype(Curses.doupdate) Update;
};
CountedCursesCallsRecord CountedCurses;

int CountedAddCell(WINDOW* window, const cchar_t* cell) {
  ++MachineCounts.CellsWritten;
  return CountedCurses.AddCell(window, cell);
}

int CountedUpdate() {
  ++MachineCounts.Frames;
  return CountedCurses.Update();
}

}  // namespace

extern "C" bool __wrap__Z10LoadCursesv() {
  if (!__real__Z10LoadCursesv()) return false;
  if (Curses.wadd_wch != &CountedAddCell) {
    CountedCurses = {Curses.wadd_wch, Curses.doupdate};
    Curses.wadd_wch = &CountedAddCell;
    Curses.doupdate = &CountedUpdate;
  }
  return true;
}

#include "support/machine_counts.h"

#include "pc/machine.h"

MachineCountsRecord MachineCounts;

namespace {

void Count(MachineEvent event, std::uint32_t detail) {
  MachineCountsRecord& c = MachineCounts;
  switch (event) {
    case MachineEvent::PowerOn: {
      const std::uint64_t frames = c.Frames, cells = c.CellsWritten;
      c = MachineCountsRecord{};
      c.Frames = frames;
      c.CellsWritten = cells;
      break;
    }
    case MachineEvent::InterruptsOff:
      ++c.InterruptDisables;
      break;
    case MachineEvent::InterruptsOn:
      ++c.InterruptEnables;
      break;
    case MachineEvent::StatusRead:
      if (detail) ++c.UnmaskedStatusReads;
      break;
    case MachineEvent::VideoBios:
      ++c.VideoCalls[detail & 0xFF];
      break;
    case MachineEvent::SystemBios:
      if (detail == 0xC0) ++c.SystemConfigCalls;
      break;
    case MachineEvent::FramePresented:
      ++c.Frames;
      c.CellsWritten += detail;
      break;
  }
}

}  // namespace

// Whoever reads MachineCounts links this file, and with it this watcher in
// the place of the program's, which does nothing.
void TellWatcher(MachineEvent event, std::uint32_t detail) {
  Count(event, detail);
}

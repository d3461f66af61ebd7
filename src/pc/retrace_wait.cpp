// The wait for retrace that every timed access to the text memory starts
// with, driven through the machine's own interrupt flag and status port.
#include "pc/machine.h"

bool AwaitRetrace() {
  DisableInterrupts();
  std::uint32_t polls = 0;
  for (; polls < RetracePollLimit; ++polls) {
    const std::uint8_t status = InPort(ColourStatusPort);
    if (status & StatusVerticalRetrace) return true;
    if (!(status & StatusNotDrawing)) break;
    // A horizontal retrace already under way may end mid-access: wait for the next.
  }
  for (polls = 0; polls < RetracePollLimit; ++polls)
    if (InPort(ColourStatusPort) & StatusNotDrawing) break;
  return false;
}

#include "pc/machine.h"

// The system BIOS (interrupt 15h): of its functions only C0h, the system
// configuration, matters here, and only the later BIOSes (the AT's second
// one, the Convertible, the PS/2 line) have it.
void SystemBios(Registers& r) {
  const std::uint8_t function = HighByte(r.AX);
  ++Pc.Events.SystemCalls[function];
  if (function != 0xC0 || !Pc.Traits.ConfigTable) {
    r.AX = MakeWord(0x86, LowByte(r.AX));  // function not supported
    r.Carry = true;
    return;
  }
  r.AX = MakeWord(0x00, LowByte(r.AX));
  r.ES = RomSegment;
  r.BX = ConfigTableOffset;
  r.Carry = false;
  if (Pc.Traits.ConfigCallMasksInterrupts) Pc.InterruptsEnabled = false;
}

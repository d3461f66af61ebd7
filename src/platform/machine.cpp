/*
 * Clears the one machine record and fills in its BIOS data area. PowerOn belongs before StartHost,
 * since clearing sets Pc.Host to zero, which is HostKind::Test.
 */
#include "platform/machine.h"

#include <cstring>

PcMachine Pc;

void PowerOn(MachineProfile profile) {
  std::memset(&Pc, 0, sizeof Pc);
  Pc.Profile = profile;
  Pc.InterruptsEnabled = true;
  PokeByte(BiosDataSegment, BiosVideoMode, 3);
  PokeWord(BiosDataSegment, BiosColumns, 80);
  PokeByte(BiosDataSegment, BiosRowsMinusOne, 24);
  PokeWord(BiosDataSegment, BiosCursorShape, 0x0607);
}

std::uint8_t InPort(std::uint16_t) { return 0; }
void DisableInterrupts() { Pc.InterruptsEnabled = false; }
void EnableInterrupts() { Pc.InterruptsEnabled = true; }
void VideoBios(Registers&) {}
void SystemBios(Registers& registers) { registers.Carry = true; }

/*
 * Answers interrupt 10h from the emulated machine's BIOS data area. VideoBios counts each call and
 * picks the function by AH, while Pc.Traits decides whether the machine has the optional ones.
 * BiosSetMode lays down the mode, page, cursor and port values that the other functions read or
 * change, so a mode must be set before their answers mean anything.
 */
#include <cstring>

#include "pc/machine.h"
#include "pc/machine_bios.h"

// The video BIOS (interrupt 10h), answering only as far as the configured
// machine's BIOS knows the function; an unknown function leaves the registers
// as they came.
namespace {

void SetLow(std::uint16_t& word, std::uint8_t low) {
  word = MakeWord(HighByte(word), low);
}
void SetHigh(std::uint16_t& word, std::uint8_t high) {
  word = MakeWord(high, LowByte(word));
}

bool EgaClassBios() {
  return Pc.Traits.EgaBios || Pc.Traits.CombinationCode;
}

bool IsTextMode(std::uint8_t mode) {
  return mode <= 3 || mode == 7;
}

std::uint8_t ColumnsOfMode(std::uint8_t mode) {
  return mode <= 1 || mode == 4 || mode == 5 || mode == 0x0D || mode == 0x13 ? 40 : 80;
}

// Each page has two bytes, column then row, so page 3 lies 6 bytes in. The mask keeps any page
// number within the eight slots.
std::uint16_t CursorSlot(std::uint8_t page) {
  return static_cast<std::uint16_t>(BiosCursorPositions + 2 * (page & 7));
}

void EgaInformation(Registers& r) {
  if (!Pc.Traits.EgaBios) return;
  r.BX = MakeWord(Pc.Traits.EgaMonochrome, Pc.Traits.EgaMemory);
  r.CX = MakeWord(0x00, Pc.Traits.EgaMonochrome ? 0x0B : 0x09);  // feature bits, switch settings
}

void CursorEmulationSwitch(Registers& r) {
  if (!Pc.Traits.CombinationCode) return;  // only VGA/MCGA-class BIOSes have it
  // AL is read before the next line replaces it with 12h, the reply that tells the caller the
  // function exists.
  Pc.CursorEmulation = LowByte(r.AX) == 0;
  SetLow(r.AX, 0x12);
}

}  // namespace

void BiosSetMode(std::uint8_t mode, bool keepMemory) {
  const bool mono = mode == 7;
  const std::uint8_t columns = ColumnsOfMode(mode);
  PokeByte(BiosDataSegment, BiosVideoMode, mode);
  PokeWord(BiosDataSegment, BiosColumns, columns);
  // A page of 25 rows rounded up: 40 columns take 2000 bytes, so 2048; 80 take 4000, so 4096.
  PokeWord(BiosDataSegment, BiosPageBytes, columns == 40 ? 0x0800 : 0x1000);
  PokeWord(BiosDataSegment, BiosPageOffset, 0);
  std::memset(MemoryAt(BiosDataSegment, BiosCursorPositions), 0, 16);
  PokeWord(BiosDataSegment, BiosCursorShape, mono ? 0x0B0C : 0x0607);
  PokeByte(BiosDataSegment, BiosActivePage, 0);
  PokeWord(BiosDataSegment, BiosCrtPort, mono ? 0x3B4 : 0x3D4);
  if (EgaClassBios()) {
    PokeByte(BiosDataSegment, BiosRowsMinusOne, 24);
    PokeWord(BiosDataSegment, BiosCharHeight, Pc.Traits.CombinationCode ? 16 : 14);
  }
  // Keeping the memory spares only the screen's contents; the data area above is reset either way.
  if (keepMemory) return;
  std::uint8_t* memory = MemoryAt(mono ? MonoTextSegment : ColourTextSegment, 0);
  for (int i = 0; i < 0x8000; i += 2) {
    // Character cells are pairs, the character at the even byte and its attribute at the odd one:
    // text modes get blanks in 07h, grey on black.
    memory[i] = IsTextMode(mode) ? ' ' : 0;
    memory[i + 1] = IsTextMode(mode) ? 0x07 : 0;
  }
}

// Mode 3 comes first, since it writes its own 80 columns and page size, which the size asked for
// then replaces. 43 rows of 80 take 6880 bytes, stored as 6912.
void SetTextModeSize(std::uint8_t rows, std::uint8_t cols) {
  BiosSetMode(3, false);
  PokeWord(BiosDataSegment, BiosColumns, cols);
  PokeByte(BiosDataSegment, BiosRowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  // A page's bytes, rounded up to the next 256 as the BIOS does.
  PokeWord(BiosDataSegment, BiosPageBytes,
           static_cast<std::uint16_t>((rows * cols * 2 + 255) & ~255));
}

void VideoBios(Registers& r) {
  const std::uint8_t function = HighByte(r.AX);
  ++Pc.Events.VideoCalls[function];
  switch (function) {
    case 0x00:
      // Bit 7 of AL asks to keep the screen's memory, and only EGA-class BIOSes heed it: 83h sets
      // mode 3 on each machine but clears the screen on the older ones.
      BiosSetMode(LowByte(r.AX) & 0x7F, EgaClassBios() && (LowByte(r.AX) & 0x80));
      break;
    case 0x01:
      PokeWord(BiosDataSegment, BiosCursorShape, r.CX);
      break;
    case 0x02:
      PokeByte(BiosDataSegment, CursorSlot(HighByte(r.BX)), LowByte(r.DX));
      PokeByte(BiosDataSegment, CursorSlot(HighByte(r.BX)) + 1, HighByte(r.DX));
      break;
    case 0x03: {
      const std::uint16_t slot = CursorSlot(HighByte(r.BX));
      r.DX = MakeWord(PeekByte(BiosDataSegment, slot + 1), PeekByte(BiosDataSegment, slot));
      r.CX = PeekWord(BiosDataSegment, BiosCursorShape);
      break;
    }
    case 0x05:
      PokeByte(BiosDataSegment, BiosActivePage, LowByte(r.AX) & 7);
      break;
    case 0x0F:
      r.AX = MakeWord(PeekByte(BiosDataSegment, BiosColumns),
                      PeekByte(BiosDataSegment, BiosVideoMode));
      SetHigh(r.BX, PeekByte(BiosDataSegment, BiosActivePage));
      break;
    case 0x12:
      if (LowByte(r.BX) == 0x10) EgaInformation(r);
      if (LowByte(r.BX) == 0x34) CursorEmulationSwitch(r);
      break;
    case 0x15:
      if (!Pc.Traits.ConvertibleDisplay) break;
      r.AX = 0;
      r.ES = RomSegment;
      r.DI = ConvertibleTableOffset;
      break;
    case 0x1A:
      // AL comes back as 1Ah only where the function exists, which is how a caller tells; BL then
      // holds the active display and BH the alternate.
      if (!Pc.Traits.CombinationCode || LowByte(r.AX) != 0) break;
      SetLow(r.AX, 0x1A);
      r.BX = MakeWord(Pc.Traits.AlternateDisplay, Pc.Traits.ActiveDisplay);
      break;
    case 0x30:
      // The table is in ROM on every machine, but its address in CX:DX is given out only where the
      // trait is set.
      if (!Pc.Traits.Pc3270Table || LowByte(r.AX) != 0) break;
      r.CX = RomSegment;
      r.DX = Pc3270TableOffset;
      break;
    default:
      break;
  }
}

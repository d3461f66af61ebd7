// The emulated PC: its real-mode memory (BIOS data area, text memory, ROM),
// the colour adapter's status port, the interrupt flag, the BIOS functions that
// the video layer calls, and which host connects it to the world.
// One global record, Pc; everything above the platform talks to this machine.
#pragma once

#include <cstdint>

// Every segment:offset address, 0000:0000 to FFFF:FFFF, lies inside Memory:
// the 1 MiB of real mode, the 64 KiB just above it that FFFF:xxxx reaches, and
// slack for a row copy that starts at the last offset. No access leaves it.
constexpr std::uint32_t MemorySize = 0x100000 + 0x10000 + 0x400;

constexpr std::uint16_t BiosDataSegment = 0x0040;
constexpr std::uint16_t MonoTextSegment = 0xB000;
constexpr std::uint16_t ColourTextSegment = 0xB800;

// Offsets in the BIOS data area (segment 0040h).
constexpr std::uint16_t BiosVideoMode = 0x49;      // byte: current video mode
constexpr std::uint16_t BiosColumns = 0x4A;        // word: text columns
constexpr std::uint16_t BiosCursorPositions = 0x50;  // 8 pages x (column, row), 0-based
constexpr std::uint16_t BiosCursorShape = 0x60;    // word: end line low, start line high
constexpr std::uint16_t BiosActivePage = 0x62;     // byte: active display page
constexpr std::uint16_t BiosRowsMinusOne = 0x84;   // byte: rows on screen - 1 (EGA and later)
constexpr std::uint16_t BiosEgaInfo = 0x87;        // byte: bit 3 set = EGA not active

constexpr std::uint16_t ColourStatusPort = 0x3DA;  // bit 0: not drawing; bit 3: vertical retrace

// The kinds of machine that video detection tells apart.
enum class MachineProfile : std::uint8_t {
  Vga,                  // VGA, colour display, mode 3, 80 x 25 (the default)
  Vga50,                // VGA in a 50-line text mode
  Mcga,                 // MCGA, analogue colour display
  EgaColour,            // EGA with a colour display, no display combination function
  EgaMono,              // EGA with a monochrome display, mode 7
  EgaInactiveBesideCga, // EGA installed but not active, CGA active in mode 3
  CgaMode1,             // CGA in 40-column mode 1
  CgaMode3,             // CGA in mode 3
  MdaMode7,             // MDA in mode 7
  PcJr,                 // PCjr (model FDh) in mode 3
  ConvertibleLcd,       // PC Convertible (model F9h) on its built-in LCD
  ConvertibleExternal,  // PC Convertible on an external display
  Pc3270,               // 3270 PC
  CombinationUnknown,   // display combination function answers FFh
};

// Which host presents the machine and supplies its keys, answers and time.
enum class HostKind : std::uint8_t {
  Test,      // scripted keys and answers, virtual clock; nothing leaves the process
  Plain,     // standard input and output are not both terminals
  Terminal,  // the live screen on an ncursesw terminal
};

// The registers of a BIOS call, as the caller loads them and the BIOS leaves them.
struct Registers {
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
  std::uint16_t ES = 0, DI = 0;
  bool Carry = false;
};
inline std::uint8_t HighByte(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
inline std::uint8_t LowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word); }
inline std::uint16_t MakeWord(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>(high << 8 | low);
}

struct PcMachine {
  alignas(64) std::uint8_t Memory[MemorySize];  // real-mode memory, addressed by segment:offset
  MachineProfile Profile;                       // what kind of machine this is
  HostKind Host;                                // who presents it
  bool InterruptsEnabled;                       // the interrupt flag
  std::uint32_t StatusReads;                    // reads of the status port: the retrace cycle
};
extern PcMachine Pc;

// Resets the machine to the given profile: memory cleared, BIOS data area,
// ROM, configuration table and text mode as that machine boots into them.
void PowerOn(MachineProfile profile);

// Linear address of segment:offset inside Memory.
inline std::uint32_t LinearAddress(std::uint16_t segment, std::uint16_t offset) {
  return (static_cast<std::uint32_t>(segment) << 4) + offset;
}
inline std::uint8_t* MemoryAt(std::uint16_t segment, std::uint16_t offset) {
  return Pc.Memory + LinearAddress(segment, offset);
}
inline std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) {
  return *MemoryAt(segment, offset);
}
inline void PokeByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  *MemoryAt(segment, offset) = value;
}
inline std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset) {
  const std::uint8_t* p = MemoryAt(segment, offset);
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  std::uint8_t* p = MemoryAt(segment, offset);
  p[0] = LowByte(value);
  p[1] = HighByte(value);
}

// Hardware and BIOS.
std::uint8_t InPort(std::uint16_t port);
void DisableInterrupts();
void EnableInterrupts();
void VideoBios(Registers& registers);   // interrupt 10h
void SystemBios(Registers& registers);  // interrupt 15h

// The emulated PC: its real-mode memory (BIOS data area, text memory, ROM),
// the colour adapter's status port, the interrupt flag, the BIOS functions that
// the video layer calls, and which host connects it to the world.
// One global record, Pc; everything above the pc room talks to this machine.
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
constexpr std::uint16_t BiosVideoMode = 0x49;        // byte: current video mode
constexpr std::uint16_t BiosColumns = 0x4A;          // word: text columns
constexpr std::uint16_t BiosCursorPositions = 0x50;  // 8 pages x (column, row), 0-based
constexpr std::uint16_t BiosCursorShape = 0x60;      // word: end line low, start line high
constexpr std::uint16_t BiosActivePage = 0x62;       // byte: active display page
constexpr std::uint16_t BiosRowsMinusOne = 0x84;     // byte: rows on screen - 1 (EGA and later)
constexpr std::uint16_t BiosPageBytes = 0x4C;        // word: bytes per display page
constexpr std::uint16_t BiosPageOffset = 0x4E;       // word: offset of the active page
constexpr std::uint16_t BiosCrtPort = 0x63;          // word: CRT controller port
constexpr std::uint16_t BiosCharHeight = 0x85;       // word: character height (EGA and later)
constexpr std::uint16_t BiosEgaInfo = 0x87;          // byte: EgaInfoInactive and more
constexpr std::uint8_t EgaInfoInactive = 0x08;       // the EGA is not the active display

constexpr std::uint16_t ColourStatusPort = 0x3DA;
constexpr std::uint8_t StatusNotDrawing = 0x01;       // a horizontal or vertical retrace
constexpr std::uint8_t StatusVerticalRetrace = 0x08;  // set together with StatusNotDrawing

// Start line of the cursor shape (high byte of 0040:0060): EGA and later
// controllers switch the cursor off with bit 5 alone; the 6845 of the CGA and
// MDA reads bits 6 and 5 together, 01 meaning off. A shape with bit 5 set and
// bit 6 clear is off on every one of them.
constexpr std::uint8_t CursorOffBit = 0x20;
constexpr std::uint8_t CursorOffBits6845 = 0x60;

struct HostServices;

// The kinds of machine that video detection tells apart.
enum class MachineProfile : std::uint8_t {
  Vga,                   // VGA, colour display, mode 3, 80 x 25 (the default)
  Vga50,                 // VGA in a 50-line text mode
  Mcga,                  // MCGA, analogue colour display
  EgaColour,             // EGA with a colour display, no display combination function
  EgaMono,               // EGA with a monochrome display, mode 7
  EgaInactiveBesideCga,  // EGA installed but not active, CGA active in mode 3
  CgaMode1,              // CGA in 40-column mode 1
  CgaMode3,              // CGA in mode 3
  MdaMode7,              // MDA in mode 7
  PcJr,                  // PCjr (model FDh) in mode 3
  ConvertibleLcd,        // PC Convertible (model F9h) on its built-in LCD
  ConvertibleExternal,   // PC Convertible on an external display
  Pc3270,                // 3270 PC
  CombinationUnknown,    // display combination function answers FFh
};

// The registers of a BIOS call, as the caller loads them and the BIOS leaves them.
struct Registers {
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
  std::uint16_t ES = 0, DI = 0;
  bool Carry = false;
};
inline std::uint8_t HighByte(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}
inline std::uint8_t LowByte(std::uint16_t word) {
  return static_cast<std::uint8_t>(word);
}
inline std::uint16_t MakeWord(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>(high << 8 | low);
}

// How a kind of machine answers: what it boots into, which BIOS functions it
// has and what they report. PowerOn copies its profile's traits into Pc.Traits;
// the BIOS functions read them at each call, so a test may vary one.
struct MachineTraits {
  std::uint8_t VideoMode;            // 0040:0049 at boot
  std::uint8_t Columns;              // 0040:004A at boot
  std::uint8_t RowsMinusOne;         // 0040:0084 at boot
  std::uint16_t CursorShape;         // 0040:0060 at boot
  std::uint8_t EgaInfo;              // 0040:0087 at boot
  std::uint8_t RomModel;             // F000:FFFE
  bool ConfigTable;                  // interrupt 15h C0h answers
  std::uint8_t SubModel;             // byte 3 of the configuration table
  bool ConfigCallMasksInterrupts;    // C0h returns with interrupts disabled
  bool CombinationCode;              // video 1Ah/00h answers
  std::uint8_t ActiveDisplay;        // its active display code
  std::uint8_t AlternateDisplay;     // its alternate display code
  bool EgaBios;                      // video 12h/10h answers
  std::uint8_t EgaMonochrome;        // 12h/10h BH: 0 colour, 1 monochrome
  std::uint8_t EgaMemory;            // 12h/10h BL: 0 = 64 KiB ... 3 = 256 KiB
  std::uint16_t ConvertibleDisplay;  // first word of the video 15h table; 0: no function 15h
  bool Pc3270Table;                  // video 30h/00h gives a table
  std::uint8_t Pc3270Display;        // byte 2 of that table
  bool ColourStatus;                 // port 3DAh exists (else it reads FFh)
};
// The machine the program always powers on as: VGA, colour, mode 3, 80 x 25.
// The others are the tests' (tests/support/machine_profiles.h).
inline constexpr MachineTraits VgaTraits = {.VideoMode = 3,
                                            .Columns = 80,
                                            .RowsMinusOne = 24,
                                            .CursorShape = 0x0607,
                                            .EgaInfo = 0x60,
                                            .RomModel = 0xFC,
                                            .ConfigTable = true,
                                            .SubModel = 0x01,
                                            .ConfigCallMasksInterrupts = false,
                                            .CombinationCode = true,
                                            .ActiveDisplay = 0x08,
                                            .AlternateDisplay = 0x00,
                                            .EgaBios = true,
                                            .EgaMonochrome = 0,
                                            .EgaMemory = 3,
                                            .ConvertibleDisplay = 0,
                                            .Pc3270Table = false,
                                            .Pc3270Display = 0,
                                            .ColourStatus = true};

// The colour status port runs through a frame of reads, one step per read, so
// that every wait for the retrace is repeatable: Lines scan lines of
// DisplayReads reads drawing and HorizontalReads reads in horizontal retrace,
// then VerticalReads reads in vertical retrace. Read 0 is the first of line 0.
struct RetraceCycle {
  std::uint16_t DisplayReads;
  std::uint16_t HorizontalReads;
  std::uint16_t Lines;
  std::uint16_t VerticalReads;
};
constexpr RetraceCycle DefaultRetraceCycle = {4, 1, 200, 48};

// Where ROM tables lie (segment F000h).
constexpr std::uint16_t RomSegment = 0xF000;
constexpr std::uint16_t RomModelOffset = 0xFFFE;
constexpr std::uint16_t ConfigTableOffset = 0xE6F5;
constexpr std::uint16_t ConvertibleTableOffset = 0xE700;
constexpr std::uint16_t Pc3270TableOffset = 0xE720;

// What the machine has been asked to do since power-on: how the layers above
// drive it, for the tests and benchmarks that check it.
struct MachineEvents {
  std::uint32_t InterruptDisables;    // calls of DisableInterrupts
  std::uint32_t InterruptEnables;     // calls of EnableInterrupts
  std::uint32_t UnmaskedStatusReads;  // status port reads made with interrupts enabled
  std::uint32_t VideoCalls[256];      // calls of the video BIOS, by function number (AH)
  std::uint32_t SystemCalls[256];     // calls of the system BIOS, by function number (AH)
};

struct PcMachine {
  alignas(64) std::uint8_t Memory[MemorySize];  // real-mode memory, addressed by segment:offset
  MachineProfile Profile;                       // what kind of machine this is
  const HostServices* Host;                     // who presents it; nullptr: no host yet
  bool InterruptsEnabled;                       // the interrupt flag
  std::uint32_t StatusReads;                    // reads of the status port: the retrace cycle
  MachineTraits Traits;                         // how this machine answers
  RetraceCycle Retrace;                         // the status port's frame
  bool CursorEmulation;                         // video 12h/34h state: CGA cursor shapes translated
  MachineEvents Events;                         // counted from power-on
};
extern PcMachine Pc;

// Resets the machine to the given profile: memory cleared, BIOS data area,
// ROM, configuration table and text mode as that machine boots into them,
// text memory cleared as a mode set leaves it, interrupts enabled, no host
// (StartHost, terminal/host_choice.h, connects one).
void PowerOn(MachineProfile profile, const MachineTraits& traits);
inline void PowerOnVga() {
  PowerOn(MachineProfile::Vga, VgaTraits);
}

// The text screens the colour text memory holds: its 32 KiB at B800h, two
// bytes a cell, and at most 255 columns, as the BIOS data area counts them.
constexpr unsigned TextScreenCellsMax = 0x8000 / 2;
constexpr unsigned TextScreenColsMax = 255;
// A colour text mode of rows x cols, as a VGA BIOS sets one of its extended
// text modes: mode 3 with the BIOS data area telling the size, the cursor
// at the top left and the text memory cleared. The caller keeps rows x cols
// within the limits above.
void SetTextModeSize(std::uint8_t rows, std::uint8_t cols);

// Reads of one whole frame of the status port, and the read that opens its vertical retrace.
std::uint32_t RetraceFrameReads();
std::uint32_t VerticalRetraceStart();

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

// Whether the cursor shape at 0040:0060 shows a cursor on this machine.
bool CursorShown();

// The first steps of a timed access to the text memory: interrupts off, then
// wait until the display is not drawing. True when that is the vertical
// retrace (the access may then burst); false when a horizontal retrace has
// just begun. A status port that never shows a retrace cannot hold the wait
// for ever: each of its two waits gives up after RetracePollLimit reads. The
// caller accesses its cell(s) and enables interrupts.
constexpr std::uint32_t RetracePollLimit = 0x10000;
bool AwaitRetrace();

/*
 * Describes a set of PC models and display adapters as constant data, so that tests can start the
 * emulated machine as any of them. TraitsOf turns a profile into its row, and PowerOnAs hands the
 * profile and that row to PowerOn together. Several rows are copies of VgaTraits or CgaMode3Traits
 * with a few fields changed, so an edit to one of those two reaches its copies as well. A base row
 * has to be defined above the rows that copy it.
 */
#include "support/machine_profiles.h"

#include "pc/machine.h"

// One row per kind of machine that video detection tells apart. Machines whose
// BIOS predates a function simply lack it: the PC, XT and PCjr have no
// configuration table, only the ROM model byte; only EGA-class BIOSes answer
// 12h/10h and only VGA/MCGA-class ones answer 1Ah. BIOSes before the EGA do
// not keep 0040:0084 and leave it 0.
namespace {

// The lambda is called on the spot: it copies the base row, changes what differs and yields a
// compile-time constant. The other derived rows below are made in the same way.
constexpr MachineTraits Vga50Traits = [] {
  MachineTraits t = VgaTraits;
  // The field holds the last row's index, so 49 means 50 rows; every other field stays as on the
  // plain VGA.
  t.RowsMinusOne = 49;
  return t;
}();

// A PS/2 Model 30: its BIOS is one of those that come back from C0h with interrupts off.
constexpr MachineTraits McgaTraits = {.VideoMode = 3,
                                      .Columns = 80,
                                      .RowsMinusOne = 24,
                                      .CursorShape = 0x0607,
                                      .EgaInfo = 0x00,
                                      .RomModel = 0xFA,
                                      .ConfigTable = true,
                                      .SubModel = 0x00,
                                      .ConfigCallMasksInterrupts = true,
                                      .CombinationCode = true,
                                      .ActiveDisplay = 0x0C,
                                      .AlternateDisplay = 0x00,
                                      .EgaBios = false,
                                      .EgaMonochrome = 0,
                                      .EgaMemory = 0,
                                      .ConvertibleDisplay = 0,
                                      .Pc3270Table = false,
                                      .Pc3270Display = 0,
                                      .ColourStatus = true};

// An AT with its first BIOS (no C0h) and an EGA on a colour display.
constexpr MachineTraits EgaColourTraits = {.VideoMode = 3,
                                           .Columns = 80,
                                           .RowsMinusOne = 24,
                                           .CursorShape = 0x0607,
                                           .EgaInfo = 0x60,
                                           .RomModel = 0xFC,
                                           .ConfigTable = false,
                                           .SubModel = 0,
                                           .ConfigCallMasksInterrupts = false,
                                           .CombinationCode = false,
                                           .ActiveDisplay = 0,
                                           .AlternateDisplay = 0,
                                           .EgaBios = true,
                                           .EgaMonochrome = 0,
                                           .EgaMemory = 3,
                                           .ConvertibleDisplay = 0,
                                           .Pc3270Table = false,
                                           .Pc3270Display = 0,
                                           .ColourStatus = true};

// An XT with an EGA on a monochrome display: no colour status port at 3DAh.
constexpr MachineTraits EgaMonoTraits = {.VideoMode = 7,
                                         .Columns = 80,
                                         .RowsMinusOne = 24,
                                         .CursorShape = 0x0B0C,
                                         .EgaInfo = 0x60,
                                         .RomModel = 0xFE,
                                         .ConfigTable = false,
                                         .SubModel = 0,
                                         .ConfigCallMasksInterrupts = false,
                                         .CombinationCode = false,
                                         .ActiveDisplay = 0,
                                         .AlternateDisplay = 0,
                                         .EgaBios = true,
                                         .EgaMonochrome = 1,
                                         .EgaMemory = 3,
                                         .ConvertibleDisplay = 0,
                                         .Pc3270Table = false,
                                         .Pc3270Display = 0,
                                         .ColourStatus = false};

// A PC with a CGA active and an EGA (on a monochrome display) installed beside it.
constexpr MachineTraits EgaInactiveBesideCgaTraits = {.VideoMode = 3,
                                                      .Columns = 80,
                                                      .RowsMinusOne = 24,
                                                      .CursorShape = 0x0607,
                                                      .EgaInfo = 0x68,
                                                      .RomModel = 0xFF,
                                                      .ConfigTable = false,
                                                      .SubModel = 0,
                                                      .ConfigCallMasksInterrupts = false,
                                                      .CombinationCode = false,
                                                      .ActiveDisplay = 0,
                                                      .AlternateDisplay = 0,
                                                      .EgaBios = true,
                                                      .EgaMonochrome = 1,
                                                      .EgaMemory = 1,
                                                      .ConvertibleDisplay = 0,
                                                      .Pc3270Table = false,
                                                      .Pc3270Display = 0,
                                                      .ColourStatus = true};

// The plain CGA machine, and the base of the 40-column, MDA, PCjr, Convertible and 3270 PC rows.
// RowsMinusOne is 0 because this BIOS does not keep that byte: code that simply added 1 would get
// a one-row screen, so the height has to come from elsewhere. A field changed here changes in all
// those rows unless they set it themselves.
constexpr MachineTraits CgaMode3Traits = {.VideoMode = 3,
                                          .Columns = 80,
                                          .RowsMinusOne = 0,
                                          .CursorShape = 0x0607,
                                          .EgaInfo = 0x00,
                                          .RomModel = 0xFF,
                                          .ConfigTable = false,
                                          .SubModel = 0,
                                          .ConfigCallMasksInterrupts = false,
                                          .CombinationCode = false,
                                          .ActiveDisplay = 0,
                                          .AlternateDisplay = 0,
                                          .EgaBios = false,
                                          .EgaMonochrome = 0,
                                          .EgaMemory = 0,
                                          .ConvertibleDisplay = 0,
                                          .Pc3270Table = false,
                                          .Pc3270Display = 0,
                                          .ColourStatus = true};

constexpr MachineTraits CgaMode1Traits = [] {
  MachineTraits t = CgaMode3Traits;
  // Mode 1 is the 40-column colour text mode. Nothing derives the width from the mode, so both
  // fields have to be set together.
  t.VideoMode = 1;
  t.Columns = 40;
  return t;
}();

constexpr MachineTraits MdaMode7Traits = [] {
  MachineTraits t = CgaMode3Traits;
  // Mode 7 is the monochrome 80-column text mode, so Columns can stay as copied.
  t.VideoMode = 7;
  t.CursorShape = 0x0B0C;
  // A monochrome adapter has no status port at 3DAh, so waiting for retrace there would have
  // nothing to read.
  t.ColourStatus = false;
  return t;
}();

constexpr MachineTraits PcJrTraits = [] {
  MachineTraits t = CgaMode3Traits;
  // The model byte is the only difference from the CGA row, so nothing else in the traits can tell
  // a PCjr from a PC with a CGA.
  t.RomModel = 0xFD;
  return t;
}();

constexpr MachineTraits ConvertibleLcdTraits = [] {
  MachineTraits t = CgaMode3Traits;
  t.RomModel = 0xF9;
  // Unlike the PC and PCjr rows, this machine answers C0h, and it leaves interrupts as they were,
  // because ConfigCallMasksInterrupts keeps the copied false. SubModel is written out, though the
  // base has the same value, because the table now reports it.
  t.ConfigTable = true;
  t.SubModel = 0x00;
  t.ConvertibleDisplay = 0x5140;
  return t;
}();

// The Convertible with an IBM colour display attached.
constexpr MachineTraits ConvertibleExternalTraits = [] {
  MachineTraits t = ConvertibleLcdTraits;
  // Only this word differs from the LCD row. Mode, columns and model byte are the same, so the two
  // displays can be told apart by nothing else here.
  t.ConvertibleDisplay = 0x5153;
  return t;
}();

// The 3270 PC is an XT underneath; its table's display type 02h is a colour display.
constexpr MachineTraits Pc3270Traits = [] {
  MachineTraits t = CgaMode3Traits;
  // The EGA monochrome row has the same model byte, so FEh alone does not identify this machine;
  // the 3270 table does. The video mode stays 3, as on a plain CGA.
  t.RomModel = 0xFE;
  t.Pc3270Table = true;
  t.Pc3270Display = 0x02;
  return t;
}();

// An EGA-class BIOS with a display combination function that cannot tell its display.
constexpr MachineTraits CombinationUnknownTraits = [] {
  MachineTraits t = VgaTraits;
  // FFh stands in both codes, so neither the active nor the alternate display gives an answer.
  // This row tests that a caller looks at the codes returned and not just at whether the function
  // exists.
  t.ActiveDisplay = 0xFF;
  t.AlternateDisplay = 0xFF;
  return t;
}();

}  // namespace

// The reference is to a constant that lives as long as the program, so callers may keep it. The
// switch has no default, which lets a compiler warn when a new profile has no case.
const MachineTraits& TraitsOf(MachineProfile profile) {
  switch (profile) {
    case MachineProfile::Vga:
      return VgaTraits;
    case MachineProfile::Vga50:
      return Vga50Traits;
    case MachineProfile::Mcga:
      return McgaTraits;
    case MachineProfile::EgaColour:
      return EgaColourTraits;
    case MachineProfile::EgaMono:
      return EgaMonoTraits;
    case MachineProfile::EgaInactiveBesideCga:
      return EgaInactiveBesideCgaTraits;
    case MachineProfile::CgaMode1:
      return CgaMode1Traits;
    case MachineProfile::CgaMode3:
      return CgaMode3Traits;
    case MachineProfile::MdaMode7:
      return MdaMode7Traits;
    case MachineProfile::PcJr:
      return PcJrTraits;
    case MachineProfile::ConvertibleLcd:
      return ConvertibleLcdTraits;
    case MachineProfile::ConvertibleExternal:
      return ConvertibleExternalTraits;
    case MachineProfile::Pc3270:
      return Pc3270Traits;
    case MachineProfile::CombinationUnknown:
      return CombinationUnknownTraits;
  }
  // Reached only by a value without a case above. A profile added to the enum but not to the
  // switch would run as a VGA, and its tests would then check the wrong machine.
  return VgaTraits;
}

// Taking both arguments from one profile keeps the name and the traits from disagreeing. With the
// counting wrapper linked in, each call also sets the machine's counts back to 0, apart from
// Frames and CellsWritten, so a test must read the others before it powers on again.
void PowerOnAs(MachineProfile profile) {
  PowerOn(profile, TraitsOf(profile));
}

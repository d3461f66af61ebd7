#include "pc/machine.h"

#include <cstring>

#include "pc/machine_bios.h"

PcMachine Pc;

namespace {

void WriteRomTables() {
  const MachineTraits& t = Pc.Traits;
  PokeByte(RomSegment, RomModelOffset, t.RomModel);

  // Configuration table of interrupt 15h C0h: length word, model, submodel,
  // BIOS revision, feature bytes. Written on every machine (ROM bytes cost
  // nothing); only a BIOS that has the function points at it.
  PokeWord(RomSegment, ConfigTableOffset, 8);
  PokeByte(RomSegment, ConfigTableOffset + 2, t.RomModel);
  PokeByte(RomSegment, ConfigTableOffset + 3, t.SubModel);
  PokeByte(RomSegment, ConfigTableOffset + 4, 0x00);
  PokeByte(RomSegment, ConfigTableOffset + 5, 0x70);

  // PC Convertible display parameters: display model, then its geometry in
  // pixels per metre and pixels.
  const std::uint16_t display[] = {t.ConvertibleDisplay, 2750, 3750, 200, 640, 0, 0};
  for (int i = 0; i < 7; ++i)
    PokeWord(RomSegment, static_cast<std::uint16_t>(ConvertibleTableOffset + 2 * i), display[i]);

  // 3270 PC configuration table: byte 2 is the display type.
  PokeByte(RomSegment, Pc3270TableOffset, 0x01);
  PokeByte(RomSegment, Pc3270TableOffset + 2, t.Pc3270Display);
}

}  // namespace

void PowerOn(MachineProfile profile, const MachineTraits& traits) {
  // The record starts out zero, as all static storage does, so the first
  // power-on need not clear it: that would touch (and fault in) the whole
  // megabyte of memory that a run never uses.
  static bool poweredOnBefore = false;
  if (poweredOnBefore) std::memset(&Pc, 0, sizeof Pc);
  poweredOnBefore = true;
  Pc.Profile = profile;
  Pc.Host = nullptr;
  Pc.Traits = traits;
  Pc.Retrace = DefaultRetraceCycle;
  Pc.InterruptsEnabled = true;
  WriteRomTables();

  const MachineTraits& t = Pc.Traits;
  PokeByte(BiosDataSegment, BiosEgaInfo, t.EgaInfo);
  BiosSetMode(t.VideoMode, false);
  PokeWord(BiosDataSegment, BiosColumns, t.Columns);
  PokeByte(BiosDataSegment, BiosRowsMinusOne, t.RowsMinusOne);
  PokeWord(BiosDataSegment, BiosCursorShape, t.CursorShape);
}

std::uint32_t RetraceFrameReads() {
  const RetraceCycle& r = Pc.Retrace;
  return static_cast<std::uint32_t>(r.Lines) * (r.DisplayReads + r.HorizontalReads) +
         r.VerticalReads;
}

std::uint32_t VerticalRetraceStart() {
  const RetraceCycle& r = Pc.Retrace;
  return static_cast<std::uint32_t>(r.Lines) * (r.DisplayReads + r.HorizontalReads);
}

std::uint8_t InPort(std::uint16_t port) {
  if (port != ColourStatusPort) return 0xFF;  // nothing else answers on this machine's bus
  const std::uint32_t read = Pc.StatusReads++;
  if (Pc.InterruptsEnabled) ++Pc.Events.UnmaskedStatusReads;
  if (!Pc.Traits.ColourStatus) return 0xFF;

  constexpr std::uint8_t Drawing = 0x00, HorizontalRetrace = StatusNotDrawing,
                         VerticalRetrace = StatusNotDrawing | StatusVerticalRetrace;
  const RetraceCycle& r = Pc.Retrace;
  // A frame without any retrace would keep every waiting access waiting for ever.
  if (r.HorizontalReads + r.VerticalReads == 0) return VerticalRetrace;
  const std::uint32_t position = read % RetraceFrameReads();
  if (position >= VerticalRetraceStart()) return VerticalRetrace;
  const std::uint32_t line = r.DisplayReads + r.HorizontalReads;
  return position % line < r.DisplayReads ? Drawing : HorizontalRetrace;
}

void DisableInterrupts() {
  Pc.InterruptsEnabled = false;
  ++Pc.Events.InterruptDisables;
}

void EnableInterrupts() {
  Pc.InterruptsEnabled = true;
  ++Pc.Events.InterruptEnables;
}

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

bool CursorShown() {
  const std::uint8_t start = HighByte(PeekWord(BiosDataSegment, BiosCursorShape));
  const bool egaActive =
      Pc.Traits.EgaBios && !(PeekByte(BiosDataSegment, BiosEgaInfo) & EgaInfoInactive);
  if (egaActive || Pc.Traits.CombinationCode) return (start & CursorOffBit) == 0;
  return (start & CursorOffBits6845) != CursorOffBit;
}

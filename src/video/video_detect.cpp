#include "pc/machine.h"
#include "video/video.h"

// Detection of the display adapter at start. SnowCheck holds the running
// guess of whether the adapter snows while the steps refine it.
VideoInfoRecord VideoInfo;

namespace {

constexpr std::uint16_t ConvertibleLcd = 0x5140;

// Display codes are compared as signed bytes, so FFh (unknown) is below every bound.
bool KindBelow(std::uint8_t kind, int bound) {
  return static_cast<std::int8_t>(kind) < bound;
}

std::uint8_t ReadMachineModel() {
  Registers r;
  r.AX = 0xC000;
  r.Carry = true;
  SystemBios(r);
  EnableInterrupts();  // some BIOSes return from this call with interrupts disabled
  if (!r.Carry) return PeekByte(r.ES, static_cast<std::uint16_t>(r.BX + 2));
  return PeekByte(RomSegment, RomModelOffset);
}

void GuessFromMode() {
  const std::uint8_t mode = PeekByte(BiosDataSegment, BiosVideoMode);
  VideoInfo.VgaBios = false;
  if (mode == 7) {
    VideoInfo.TargetSegment = MonoTextSegment;
    VideoInfo.PrimaryDisplay = DisplayMda;
    VideoInfo.SnowCheck = false;
    return;
  }
  VideoInfo.TargetSegment = ColourTextSegment;
  VideoInfo.PrimaryDisplay = DisplayCga;
  VideoInfo.SnowCheck = mode > 1 && VideoInfo.MachineModel != ModelPcJr;
}

void ProbeConvertible() {
  Registers r;
  r.AX = 0x1500;
  VideoBios(r);
  if (PeekWord(r.ES, r.DI) == ConvertibleLcd) VideoInfo.SnowCheck = false;
}

// True when a 3270 PC display settled the question.
bool Probe3270() {
  Registers r;
  r.AX = 0x3000;
  r.CX = 0;
  r.DX = 0;
  VideoBios(r);
  if ((r.CX == 0 && r.DX == 0) || PeekByte(r.CX, static_cast<std::uint16_t>(r.DX + 2)) == 0xFF)
    return false;
  if (VideoInfo.PrimaryDisplay != DisplayMda) VideoInfo.SnowCheck = false;
  return true;
}

// True when a VGA or MCGA answered, which settles the question.
bool ProbeDisplayCombination() {
  Registers r;
  r.AX = 0x1A00;
  VideoBios(r);
  if (LowByte(r.AX) != 0x1A) return false;
  VideoInfo.VgaBios = true;
  VideoInfo.PrimaryDisplay = LowByte(r.BX);
  if (KindBelow(VideoInfo.PrimaryDisplay, 7)) return false;
  Registers emulation;
  emulation.AX = 0x1200;  // with 0: enable cursor emulation
  emulation.BX = 0x0034;
  VideoBios(emulation);
  VideoInfo.SnowCheck = false;
  return true;
}

void Finish() {
  VideoInfo.ScreenCols = PeekByte(BiosDataSegment, BiosColumns);
  VideoInfo.ScreenRows =
      KindBelow(VideoInfo.PrimaryDisplay, 4)
          ? 25
          : static_cast<std::uint8_t>(PeekByte(BiosDataSegment, BiosRowsMinusOne) + 1);
}

}  // namespace

static void ProbeEga();

void DetectVideo() {
  VideoInfo.MachineModel = ReadMachineModel();
  GuessFromMode();
  if (VideoInfo.MachineModel == ModelConvertible) {
    ProbeConvertible();
  } else if (!Probe3270() && !ProbeDisplayCombination()) {
    ProbeEga();
  }
  Finish();
}

static void ProbeEga() {
  Registers r;
  r.AX = 0x1200;
  r.BX = 0x0010;
  VideoBios(r);
  if (LowByte(r.BX) == 0x10) return;  // no EGA-class BIOS
  if (!VideoInfo.VgaBios) {
    const std::uint8_t kind = static_cast<std::uint8_t>(DisplayEgaColour + HighByte(r.BX));
    if (PeekByte(BiosDataSegment, BiosEgaInfo) & EgaInfoInactive)
      return;  // installed but not the active display
    VideoInfo.PrimaryDisplay = kind;
  }
  VideoInfo.SnowCheck = false;
}

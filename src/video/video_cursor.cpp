#include "pc/machine.h"
#include "video/video.h"

// The cursor lives in the BIOS: functions 01h and 02h set it and record it in
// the BIOS data area, from where it is read back.
namespace {

std::uint8_t ActivePage() {
  return PeekByte(BiosDataSegment, BiosActivePage);
}

void SetCursorShape(std::uint8_t start, std::uint8_t end) {
  Registers r;
  r.AX = 0x0100;
  r.CX = MakeWord(start, end);
  VideoBios(r);
}

}  // namespace

void GotoRowCol(std::uint8_t row, std::uint8_t col) {
  Registers r;
  r.AX = 0x0200;
  r.BX = MakeWord(ActivePage(), 0);
  r.DX = MakeWord(static_cast<std::uint8_t>(row - 1), static_cast<std::uint8_t>(col - 1));
  VideoBios(r);
}

void HideCursor() {
  const std::uint16_t shape = PeekWord(BiosDataSegment, BiosCursorShape);
  SetCursorShape(static_cast<std::uint8_t>((HighByte(shape) & ~CursorOffBits6845) | CursorOffBit),
                 LowByte(shape));
}

void ShowCursor() {
  const std::uint16_t shape = PeekWord(BiosDataSegment, BiosCursorShape);
  SetCursorShape(static_cast<std::uint8_t>(HighByte(shape) & ~CursorOffBit), LowByte(shape));
}

std::uint8_t CursorRow() {
  return static_cast<std::uint8_t>(
      1 + PeekByte(BiosDataSegment,
                   static_cast<std::uint16_t>(BiosCursorPositions + 1 + 2 * ActivePage())));
}

std::uint8_t CursorCol() {
  return static_cast<std::uint8_t>(
      1 + PeekByte(BiosDataSegment,
                   static_cast<std::uint16_t>(BiosCursorPositions + 2 * ActivePage())));
}

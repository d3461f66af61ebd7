// The PC's key codes, as its keyboard service gives them: a key's character
// code, or 0 and then the scan code of an extended key (a function, arrow or
// Alt key). The console, both hosts, the terminal's key decoder and the
// history screen all speak these.
#pragma once

#include <cstdint>

constexpr std::uint8_t KeyExtended = 0;  // the first half of an extended key
constexpr std::uint8_t KeyBackspace = 8;
constexpr std::uint8_t KeyTab = 9;
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEscape = 27;

// Scan codes, the second half of an extended key.
constexpr std::uint8_t ScanCtrlAt = 0x03;
constexpr std::uint8_t ScanAltBackspace = 0x0E;
constexpr std::uint8_t ScanShiftTab = 0x0F;
constexpr std::uint8_t ScanAltQ = 0x10;  // the first of the Alt letter rows (QWERTY order)
constexpr std::uint8_t ScanAltEnter = 0x1C;
constexpr std::uint8_t ScanUp = 0x48;
constexpr std::uint8_t ScanPageUp = 0x49;
constexpr std::uint8_t ScanLeft = 0x4B;
constexpr std::uint8_t ScanRight = 0x4D;
constexpr std::uint8_t ScanDown = 0x50;
constexpr std::uint8_t ScanPageDown = 0x51;
constexpr std::uint8_t ScanAlt1 = 0x78;  // the first of the Alt digit row, 1 to =

// Geometry, names and colours of the program's own windows.
#pragma once

#include <cstdint>

constexpr std::uint8_t NoticeWindowName = 1;
constexpr std::uint8_t BannerWindowName = 2;
constexpr std::uint8_t EntriesWindowName = 3;
constexpr std::uint8_t DialogueWindowName = 13;

constexpr std::uint8_t DoubleFrame = 3;

constexpr std::int16_t WhiteOnBlack = 15;
constexpr std::int16_t WhiteOnBlue = 31;
constexpr std::int16_t LightGreenOnBlack = 10;
constexpr std::int16_t YellowOnRed = 78;

constexpr std::uint8_t LabelColour = 14;  // yellow
constexpr std::uint8_t ValueColour = 15;  // white

constexpr unsigned NoticeMilliseconds = 1000;
constexpr unsigned MissingListMilliseconds = 2000;

// Geometry, names and colours of the program's own windows, and the colours
// of the line echo.
#pragma once

#include <cstdint>

#include "windows/window_look.h"

constexpr WindowPlace BannerWindowPlace = {1, 1, 8, 80};
constexpr WindowPlace EntriesWindowPlace = {9, 1, 17, 80};
constexpr WindowPlace DialogueWindowPlace = {11, 5, 10, 70};
constexpr WindowPlace UnrecognizedNoticePlace = {10, 1, 4, 80};
constexpr WindowPlace MissingFileNoticePlace = {10, 25, 4, 30};

constexpr std::uint8_t NoticeWindowName = 1;
constexpr std::uint8_t BannerWindowName = 2;
constexpr std::uint8_t EntriesWindowName = 3;
constexpr std::uint8_t DialogueWindowName = 13;

// PC text colours.
constexpr std::uint8_t ColourCyan = 3;
constexpr std::uint8_t ColourRed = 4;
constexpr std::uint8_t ColourMagenta = 5;
constexpr std::uint8_t ColourLightBlue = 9;
constexpr std::uint8_t ColourLightGreen = 10;
constexpr std::uint8_t ColourYellow = 14;
constexpr std::uint8_t ColourWhite = 15;

constexpr std::uint8_t LabelColour = ColourYellow;
constexpr std::uint8_t ValueColour = ColourWhite;

// The banner's date fields: labels and values on row 2.
constexpr std::uint8_t DateRow = 2;
constexpr std::uint8_t CallCol = 2, LogFileCol = 21;
constexpr std::uint8_t YearLabelCol = 41, YearValueCol = 54;
constexpr std::uint8_t MonthLabelCol = 59, MonthValueCol = 74;

constexpr unsigned NoticeMilliseconds = 1000;
constexpr unsigned MissingListMilliseconds = 2000;

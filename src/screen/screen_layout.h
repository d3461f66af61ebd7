// Geometry, names and colours of the program's own windows, and the colours
// of the line echo.
#pragma once

#include <cstdint>

#include "windows/window_look.h"

// The run's screen is 80 x 25. A terminal of 24 rows gets it one row
// shorter (FitRunScreenToHost): the entries window ends on the last row, so
// that every text of the screen stays in view; a larger one shows the
// 80 x 25 screen in its middle.
constexpr std::uint8_t RunScreenRows = 25, RunScreenCols = 80;
constexpr std::uint8_t RunScreenRowsLeast = 24;

constexpr WindowPlace BannerWindowPlace = {1, 1, 8, 80};
constexpr WindowPlace EntriesWindowPlace = {9, 1, 17, 80};
// The entries window on a screen of that many rows, down to its last.
constexpr WindowPlace EntriesWindowOn(std::uint8_t screenRows) {
  return {EntriesWindowPlace.Top, EntriesWindowPlace.Left,
          static_cast<std::uint8_t>(screenRows - EntriesWindowPlace.Top + 1),
          EntriesWindowPlace.Cols};
}
static_assert(EntriesWindowOn(RunScreenRows).Rows == EntriesWindowPlace.Rows);
constexpr WindowPlace DialogueWindowPlace = {11, 5, 10, 70};
// In the dialogue window's bottom border: the way out of every question.
constexpr std::string_view DialogueWayOutText = "Esc or Ctrl-C leaves the run";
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

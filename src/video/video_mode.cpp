// A text screen of another size than the one the machine starts in.
#include <algorithm>

#include "pc/machine.h"
#include "video/video.h"

void SetTextScreen(unsigned rows, unsigned cols) {
  cols = std::clamp(cols, 1u, TextScreenColsMax);
  // A rows byte of 0 reads as the 25 rows of the adapters before the EGA.
  rows = std::clamp(rows, 2u, std::min(255u, TextScreenCellsMax / cols));
  SetTextModeSize(static_cast<std::uint8_t>(rows), static_cast<std::uint8_t>(cols));
  VideoInfo.ScreenRows = static_cast<std::uint8_t>(rows);
  VideoInfo.ScreenCols = static_cast<std::uint8_t>(cols);
  VideoInfo.TargetSegment = ColourTextSegment;
}

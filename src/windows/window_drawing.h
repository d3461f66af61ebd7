// The drawing steps that the stack and the access share, beyond the public
// operations of windows.h.
#pragma once

#include <cstdint>

#include "windows/window_bounds.h"
#include "windows/windows.h"

// The shadow of Current with its strips at columns given as plain integers,
// so that a strip left of column 1 stays there.
void DrawShadowStrips(int verticalCol, int horizontalCol);

// The boxes that ExplodeWindow draws for a window, in order, each followed by
// a pause; the last one is the window itself.
struct ExplodeStepsRecord {
  std::uint8_t Count;   // boxes drawn
  CellRect Boxes[130];  // a window of 255 columns and rows needs 128
};
void ExplodeSteps(const WindowRecord& window, ExplodeStepsRecord& steps);

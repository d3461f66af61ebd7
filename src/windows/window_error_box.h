// The two halves of the error box around its tone and key wait, apart so that
// the box can be seen while it stands.
#pragma once

#include <cstdint>

#include "windows/window_bounds.h"

struct ErrorBoxRecord {
  CellRect Area;                   // the box's cells that lie on the screen
  bool OnScreen;                   // any of them at all
  std::uint8_t Saved[3 * 56 * 2];  // what they showed; 56 is the widest box, 40 + 16
};

// Saves what the box will cover and draws it with its message. False, with
// nothing saved or drawn, for a code that has no message.
bool ShowErrorBox(std::uint8_t code, ErrorBoxRecord& box);

// Puts back what the box covered.
void RemoveErrorBox(const ErrorBoxRecord& box);

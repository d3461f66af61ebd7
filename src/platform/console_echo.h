// The console's echo of typed answers, shared by its output and input halves.
#pragma once

#include <cstdint>

// A cell at the cursor, never a control: the echo of one typed character.
void ConsoleEchoGlyph(std::uint8_t glyph);

// Backspace in an answer: the cell before the cursor (at the window's left
// edge, the last cell of the line above) becomes a space and takes the cursor.
void ConsoleEraseBack();

// The console's echo of typed answers, shared by its output and input halves.
#pragma once

#include <cstdint>
#include <string_view>

// A cell at the cursor, never a control: the echo of one typed character.
void ConsoleEchoGlyph(std::uint8_t glyph);

// Backspace in an answer: the cell before the cursor (at the window's left
// edge, the last cell of the line above) becomes a space and takes the cursor.
void ConsoleEraseBack();

// What the console wrote since its window was set or the last answer was read:
// the question (with the menu before it) that the next answer line answers.
std::string_view ConsoleQuestion();
void ConsoleForgetQuestion();

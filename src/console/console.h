// The console of the run time: a text window on the emulated screen with its
// own attribute and the BIOS cursor, keys, answer lines, delays and the tone.
// It writes into the same text memory and cursor as the video layer, so both
// roads land on one screen; the host (Pc.Host) supplies keys, answers and time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/fixed_text.h"

// Sets the console up as the run time does at start: a text mode (a graphics
// mode is switched to mode 3), the text window the whole screen, attribute 7,
// no retrace wait. Call after PowerOn.
void ConsoleStart();

// Screen: all positions 1-based and absolute. A text window that does not lie
// on the screen (or has left > right or top > bottom) is refused: the call
// changes nothing, as on the PC.
void ConsoleClear();  // the text window becomes spaces in the text attribute; cursor to its top
                      // left
void ConsoleSetWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom);
void ConsoleSetAttr(std::uint8_t attribute);
void ConsoleSetForeground(std::uint8_t colour);  // bits 0-3; the background stays
// The text window as set, and whether the console's own writes wait for retrace.
struct ConsoleWindowRecord {
  std::uint8_t Left, Top, Right, Bottom;
  bool RetraceWait;
};
ConsoleWindowRecord ConsoleWindow();
void ConsoleSetRetraceWait(bool on);  // the console's own writes wait for retrace

// Output at the cursor: wraps at the window's right edge, scrolls the window up
// at its bottom. BEL sounds and prints nothing; BS, LF and CR act as on the PC
// console; every other byte is a glyph.
void ConsoleWrite(std::string_view text);
void ConsoleWriteChar(char c);
void ConsoleNewLine();

// A name (a file name, a typed answer) at the cursor, one cell per character:
// a valid UTF-8 character as its CP437 glyph ('?' when code page 437 has
// none), every other byte, control bytes included, as the glyph of that byte.
// It moves the cursor as glyphs do and never as a control would.
void ConsoleWriteName(std::string_view name);

// Keyboard.
bool ConsoleKeyWaiting();
// Whether a key can ever be waiting: false when nobody is at a keyboard.
bool ConsoleHasKeyboard();
std::uint8_t ConsoleReadKey();  // without echo; an extended key gives 0, then its scan code
void ConsoleWaitForKey();       // returns once a key is waiting, without reading it

// How the wait for an answer ended; the console ends no run, its caller does.
enum class AnswerEnd : std::uint8_t {
  Answered,    // the answer is there
  InputEnded,  // no answer will ever come: standard input ended
  Cut,         // an ending signal cut the wait short (EndingSignal)
  Left,        // the operator pressed Esc: there is to be no answer
};

// An answer line, typed with echo and line editing, ended by Enter; Esc
// leaves it (Left).
[[nodiscard]] AnswerEnd ConsoleReadLine(FixedText<255>& answer);

// A whole number from answer lines: leading blanks and empty lines are passed
// over, the number ends at a blank or the line end, the rest of the line is
// dropped. Once answered, number is empty when the answer was not a whole number.
[[nodiscard]] AnswerEnd ConsoleReadNumber(std::optional<long>& number);

// Time and sound.
void ConsoleDelay(unsigned milliseconds);
void ConsoleToneOn(unsigned hertz);
void ConsoleToneOff();

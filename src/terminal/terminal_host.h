// The terminal host: the emulated text screen presented through ncursesw, keys
// from the terminal's keyboard, and the terminal put back at every end.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/host.h"

// The terminal host on the given streams (both must be one terminal); false
// when curses cannot start there. StartHost uses standard input and output.
bool StartTerminalHost(std::FILE* input, std::FILE* output);

// The services of the terminal host; all do nothing once the host has stopped.
void StopTerminalHost();
bool TerminalKeyWaiting();
std::uint8_t TerminalReadKey();
void TerminalWaitForKey();
void TerminalDelay(unsigned milliseconds);
void TerminalBeep();
bool TerminalTypesUtf8();  // the terminal's locale is UTF-8
void TerminalPresentIfDue();
void TerminalPresentNow();
bool TerminalFrameDue();
HostScreenSize TerminalScreenSize();  // the terminal's rows and columns

// What the terminal host has written since the program started: the frames,
// and the cells it handed to curses because they had changed.
struct TerminalOutputCounts {
  std::uint64_t Frames;
  std::uint64_t CellsWritten;
};
extern TerminalOutputCounts TerminalOutput;

// Between the terminal host's files.
bool TerminalCanAddressCursor(int outputFd);  // TERM is known and has cursor addressing
void StartFrames(bool unicode);               // colours and the shadow copy, once curses runs
void PresentFrame();        // writes what changed since the last frame, in one update
void RepaintAfterResize();  // curses knows the new size: repaint at once
void DrainTerminalInput();  // every key that curses has, into the key queue
bool TerminalKeyQueued();
std::uint8_t PopTerminalKey();

// The keyboard's bytes from now on: UTF-8 characters, or bytes as they stand.
void StartKeyReading(bool utf8);

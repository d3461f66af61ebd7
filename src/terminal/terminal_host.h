// The terminal host: the emulated text screen presented through ncursesw, keys
// from the terminal's keyboard, and the terminal put back at every end.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/host.h"

extern const HostServices TerminalHost;

// The terminal host on the given streams (both must be one terminal); false
// when curses cannot start there. StartHost uses standard input and output.
bool StartTerminalHost(std::FILE* input, std::FILE* output);

// The services of TerminalHost; all do nothing once the host has stopped.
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

// Between the terminal host's files.
bool TerminalCanAddressCursor(int outputFd);  // TERM is known and has cursor addressing
void StartFrames(bool unicode);               // colours and the shadow copy, once curses runs
void PresentFrame();        // writes what changed since the last frame, in one update
void InvalidateFrame();     // the next frame repaints every cell
void RepaintAfterResize();  // curses knows the new size: repaint at once
void DrainTerminalInput();  // every key that curses has, into the key queue
bool TerminalKeyQueued();
std::uint8_t PopTerminalKey();

// The keyboard's bytes from now on: UTF-8 characters, or bytes as they stand.
void StartKeyReading(bool utf8);

// Inside the emulated PC: what power-on and the video BIOS share.
#pragma once

#include <cstdint>

// A BIOS mode set: the BIOS data area for the mode, and the text memory
// cleared to spaces in attribute 07h unless keepMemory.
void BiosSetMode(std::uint8_t mode, bool keepMemory);

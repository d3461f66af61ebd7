// For the tests and benchmarks: the console's attribute read back, and
// numbers written at the cursor.
#pragma once

#include <cstdint>

#include "console/console.h"

std::uint8_t ConsoleAttr();
void ConsoleWriteNumber(long long number);  // in decimal, as ConsoleWrite writes text

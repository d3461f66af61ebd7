// A count in the five columns that a counter has on the screen.
#pragma once

#include <cstdint>

#include "platform/fixed_text.h"

// At most five characters: up to 99999 as it stands, then whole thousands
// with a k (100k to 9999k), then whole millions with an M (10M to 9999M),
// and on with G, T, P and E so that every 64-bit count keeps to five. The
// value is cut, never rounded up: 131918 is "131k".
FixedText<8> ShortCount(std::uint64_t count);

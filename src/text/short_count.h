// A count in a field of five columns, as the banner and other tables show
// counters: exact up to 99999, then in thousands with 'k' (100k to 9999k),
// millions with 'M' (10M to 9999M) and on by thousands (G, T, P, E). Never
// more than five characters; the count is cut down, never rounded up.
#pragma once

#include <cstdint>
#include <string>

#include "text/fixed_text.h"

constexpr std::size_t ShortCountWidth = 5;
constexpr std::uint64_t ShortCountExactUpTo = 99999;  // shown as they are

FixedText<ShortCountWidth> ShortCount(std::uint64_t count);

// The same rule for a field of any width: the count as it stands when it
// fits, else in whole thousands ("12345k" in six), millions, and so on up
// to "E"; a width of 5 and more holds every 64-bit count.
FixedText<24> FitCount(std::uint64_t count, std::size_t width);

// The count whole, in decimal, as running text and totals give it.
std::string DecimalText(std::uint64_t count);

/*
 * Shortens a count by dropping three digits at a time until at most four digits and a unit letter
 * remain.
 */
#include "platform/short_count.h"

#include <charconv>

FixedText<ShortCountWidth> ShortCount(std::uint64_t count) {
  constexpr char Units[] = {'\0', 'k', 'M', 'G', 'T', 'P', 'E'};
  constexpr std::uint64_t UnitsUpTo = 9999;  // four digits and the unit letter
  std::size_t unit = 0;
  std::uint64_t shown = count;
  if (count > ShortCountExactUpTo) {
    // For 12345678, the first cut gives 12345, still above 9999, so a second gives 12 and "12M".
    // The largest 64-bit count ends at "18E", the last unit in the table.
    for (unit = 1, shown = count / 1000; shown > UnitsUpTo; ++unit) shown /= 1000;
  }
  char digits[ShortCountWidth + 1];
  char* end = std::to_chars(digits, digits + sizeof digits, shown).ptr;
  if (unit > 0) *end++ = Units[unit];
  return FixedText<ShortCountWidth>(
      std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

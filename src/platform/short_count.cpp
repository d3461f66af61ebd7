#include "platform/short_count.h"

#include <charconv>

FixedText<8> ShortCount(std::uint64_t count) {
  static constexpr char Units[] = {'k', 'M', 'G', 'T', 'P', 'E'};
  char digits[24];
  if (count <= 99999) {
    char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    return FixedText<8>(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  // From here on four digits and a unit: step up while the digits would be five.
  std::size_t unit = 0;
  count /= 1000;
  while (count > 9999) {
    count /= 1000;
    ++unit;
  }
  char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  *end++ = Units[unit];
  return FixedText<8>(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

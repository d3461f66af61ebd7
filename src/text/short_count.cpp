/*
 * Shortens a count by dividing it by 1000 until its digits and one unit letter fit the width;
 * ShortCount is the five-column case.
 */
#include "text/short_count.h"

#include <charconv>

FixedText<ShortCountWidth> ShortCount(std::uint64_t count) {
  return FixedText<ShortCountWidth>(FitCount(count, ShortCountWidth).View());
}

FixedText<24> FitCount(std::uint64_t count, std::size_t width) {
  static constexpr char Units[] = {'k', 'M', 'G', 'T', 'P', 'E'};
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  FixedText<24> text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  for (char unit : Units) {
    if (text.Length <= width) break;
    // Integer division drops the remainder: at width 5, 123456 becomes 123, then 123k, whose four
    // characters end the loop.
    count /= 1000;
    end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    text = std::string_view(digits, static_cast<std::size_t>(end - digits));
    text.Append(std::string_view(&unit, 1));
  }
  return text;
}

std::string DecimalText(std::uint64_t count) {
  return std::to_string(count);
}

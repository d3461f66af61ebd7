/*
 * Turns month numbers and pairs of amounts into short display texts; the functions keep no state.
 */
#include <charconv>

#include "ledger/ledger.h"

std::string_view MonthName(unsigned month) {
  static constexpr std::string_view Names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? Names[month - 1] : "???";
}

// The division drops the fraction toward zero: 2 after 3 gives -100 / 3, shown as "-33%", and 1001
// after 1000 gives "0%".
FixedText<16> ChangeText(std::uint64_t current, std::uint64_t previous) {
  if (previous == 0) return current == 0 ? FixedText<16>("0%") : FixedText<16>("new");
  // In 128 bits neither the difference nor its hundredfold can overflow.
  __int128 change = (static_cast<__int128>(current) - static_cast<__int128>(previous)) * 100;
  __int128 percent = change / static_cast<__int128>(previous);
  if (percent > 9999) return FixedText<16>(">9999%");
  char digits[24];
  char* at = digits;
  // Only the plus is written by hand; to_chars puts the minus itself.
  if (percent > 0) *at++ = '+';
  at = std::to_chars(at, digits + sizeof digits, static_cast<long long>(percent)).ptr;
  *at++ = '%';
  return FixedText<16>(std::string_view(digits, static_cast<std::size_t>(at - digits)));
}

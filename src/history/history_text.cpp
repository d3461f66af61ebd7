#include <charconv>

#include "history/history.h"

std::string_view MonthName(unsigned month) {
  static constexpr std::string_view Names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? Names[month - 1] : "???";
}

FixedText<24> FitCount(std::uint64_t count, std::size_t width) {
  static constexpr char Units[] = {'k', 'M', 'G', 'T', 'P', 'E'};
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  FixedText<24> text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  for (char unit : Units) {
    if (text.Length <= width) break;
    count /= 1000;
    end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    text = std::string_view(digits, static_cast<std::size_t>(end - digits));
    text.Append(std::string_view(&unit, 1));
  }
  return text;
}

FixedText<16> ChangeText(std::uint64_t current, std::uint64_t previous) {
  if (previous == 0) return current == 0 ? FixedText<16>("0%") : FixedText<16>("new");
  // In 128 bits neither the difference nor its hundredfold can overflow.
  __int128 change = (static_cast<__int128>(current) - static_cast<__int128>(previous)) * 100;
  __int128 percent = change / static_cast<__int128>(previous);
  if (percent > 9999) return FixedText<16>(">9999%");
  char digits[24];
  char* at = digits;
  if (percent > 0) *at++ = '+';
  at = std::to_chars(at, digits + sizeof digits, static_cast<long long>(percent)).ptr;
  *at++ = '%';
  return FixedText<16>(std::string_view(digits, static_cast<std::size_t>(at - digits)));
}

std::string AsciiOnly(std::string_view utf8) {
  std::string text;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // the rest of a character already shown as '?'
    text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return text;
}

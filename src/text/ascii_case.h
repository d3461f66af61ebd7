// ASCII as the program reads names, keywords and numbers, never by the
// locale: comparison without regard to case, which folds only A-Z and a-z,
// and the digits 0 to 9.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

inline constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// Fixed-capacity texts: a length and up to Capacity bytes, cut on assignment.
// Every text of the system (log line, names, call, dates) is one of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// Texts up to this size (dates, codes, calls, types) are copied and compared
// byte by byte in place: a library call costs more than their few bytes, and
// the scan makes several for every log line.
constexpr std::size_t ShortText = 16;

// The longest file name the OS opens: a path of 4096 bytes with its NUL.
constexpr std::size_t FileNameCapacity = 4095;

template <std::size_t Capacity>
struct FixedText {
  static_assert(Capacity > 0 && Capacity <= 65535, "a fixed text holds at most 65535 bytes");
  // Texts up to 255 bytes keep a one-byte length, as the system's texts always had.
  using LengthType = std::conditional_t<(Capacity <= 255), std::uint8_t, std::uint16_t>;

  LengthType Length = 0;      // bytes in use
  char Chars[Capacity] = {};  // the bytes; no terminator

  FixedText() = default;
  FixedText(std::string_view text) { Assign(text); }

  // Takes the first Capacity bytes of text; the rest is dropped without notice.
  void Assign(std::string_view text) {
    Length = static_cast<LengthType>(text.size() < Capacity ? text.size() : Capacity);
    if constexpr (Capacity <= ShortText) {
      for (std::size_t i = 0; i < Capacity; ++i)
        if (i < Length) Chars[i] = text[i];
    } else if (Length) {
      std::memmove(Chars, text.data(), Length);
    }
  }
  FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  template <std::size_t Other>
  FixedText& operator=(const FixedText<Other>& other) {
    Assign(other.View());
    return *this;
  }

  // Appends as much of text as still fits.
  void Append(std::string_view text) {
    std::size_t room = Capacity - Length;
    std::size_t take = text.size() < room ? text.size() : room;
    if (take) std::memmove(Chars + Length, text.data(), take);
    Length = static_cast<LengthType>(Length + take);
  }

  std::string_view View() const { return std::string_view(Chars, Length); }
  bool Empty() const { return Length == 0; }

  // Character at 1-based position; the caller keeps 1 <= position <= Length.
  char At(std::size_t position) const { return Chars[position - 1]; }
};

// Texts compare exactly: byte by byte, case and length included.
template <std::size_t A>
bool operator==(const FixedText<A>& a, std::string_view b) {
  if constexpr (A <= ShortText) {
    if (a.Length != b.size()) return false;
    for (std::size_t i = 0; i < A && i < a.Length; ++i)
      if (a.Chars[i] != b[i]) return false;
    return true;
  } else {
    return a.View() == b;
  }
}
template <std::size_t A, std::size_t B>
bool operator==(const FixedText<A>& a, const FixedText<B>& b) {
  return a == b.View();
}

#include "ledger/ledger_fields.h"

#include <charconv>
#include <cstring>

#include "text/ascii_case.h"

namespace {

void SetReason(FixedText<80>& reason, std::string_view what, std::size_t field) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, field).ptr;
  reason = what;
  reason.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

namespace {

// Reads the field that starts at at, leaving at on the comma after it or on
// end. False, with the reason, when the field is no CSV field.
bool ReadField(const char*& at, const char* end, LedgerField& field, FixedText<80>& reason,
               std::size_t number) {
  field = LedgerField{{}, false};
  if (at != end && *at == '"') {
    const char* start = ++at;
    for (;;) {
      const void* quote = std::memchr(at, '"', static_cast<std::size_t>(end - at));
      if (quote == nullptr) {
        SetReason(reason, "unclosed quote in field ", number);
        return false;
      }
      at = static_cast<const char*>(quote);
      if (at + 1 != end && at[1] == '"') {
        field.Doubled = true;
        at += 2;
        continue;
      }
      break;
    }
    field.Raw = std::string_view(start, static_cast<std::size_t>(at - start));
    ++at;
    if (at != end && *at != ',') {
      SetReason(reason, "text after the closing quote of field ", number);
      return false;
    }
    return true;
  }
  // Counters are a few digits: a byte loop beats a library call per field.
  const char* start = at;
  while (at != end && *at != ',' && *at != '"') ++at;
  if (at != end && *at == '"') {
    SetReason(reason, "quote inside unquoted field ", number);
    return false;
  }
  field.Raw = std::string_view(start, static_cast<std::size_t>(at - start));
  return true;
}

constexpr std::uint64_t EachByte(std::uint8_t byte) {
  return 0x0101010101010101ull * byte;
}

// The leading digits of the eight bytes at at: how many (0 to 8) and their
// value, without a branch per byte (the field ends are where a byte loop
// mispredicts).
unsigned EightDigits(const char* at, std::uint64_t& value) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  // A byte is a digit when its high nibble is 3 and it stays so with 6 added;
  // a carry out of a byte only reaches bytes after the first non-digit.
  std::uint64_t nonDigits = ((word & EachByte(0xF0)) ^ EachByte(0x30)) |
                            (((word + EachByte(0x06)) & EachByte(0xF0)) ^ EachByte(0x30));
  unsigned count = nonDigits ? static_cast<unsigned>(__builtin_ctzll(nonDigits)) / 8 : 8;
  if (count == 0) return 0;
  std::uint64_t digits = (word - EachByte(0x30)) << (8 * (8 - count));
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFull;
  digits = (digits * (1 + (100ull << 16))) >> 16 & 0x0000FFFF0000FFFFull;
  value = (digits * (1 + (10000ull << 32))) >> 32;
  return count;
}

}  // namespace

bool SplitLedgerLine(std::string_view line, LedgerFields& fields, FixedText<80>& reason) {
  const char* at = line.data();
  const char* const end = at + line.size();
  fields.Count = 0;
  for (;;) {
    LedgerField field;
    if (!ReadField(at, end, field, reason, fields.Count + 1)) return false;
    if (fields.Count < LedgerFieldCount) fields.Fields[fields.Count] = field;
    ++fields.Count;
    if (at == end) return true;
    ++at;  // the comma; a line that ends in one has an empty last field
  }
}

bool ReadRecordFast(std::string_view line, LedgerFields& fields,
                    std::uint64_t (&counters)[LedgerFieldCount - 5]) {
  const char* at = line.data();
  const char* const end = at + line.size();
  FixedText<80> reason;
  for (std::size_t i = 0; i < 5; ++i) {
    if (!ReadField(at, end, fields.Fields[i], reason, i + 1) || at == end) return false;
    ++at;
  }
  for (std::size_t i = 0; i < LedgerFieldCount - 5; ++i) {
    std::uint64_t value = 0;
    unsigned count = 0;
    if (end - at >= 8) count = EightDigits(at, value);
    if (count == 0 || count == 8) {
      // Near the line's end, or a long number: byte by byte.
      const char* start = at;
      value = 0;
      while (at != end && IsDigit(*at) && at - start < 19)
        value = value * 10 + static_cast<unsigned>(*at++ - '0');
      if (at == start || (at != end && IsDigit(*at))) return false;
    } else {
      at += count;
    }
    counters[i] = value;
    if (i + 1 < LedgerFieldCount - 5) {
      if (at == end || *at != ',') return false;
      ++at;
    }
  }
  fields.Count = LedgerFieldCount;
  return at == end;
}

std::string_view LedgerFieldValue(const LedgerField& field, char* buffer) {
  if (!field.Doubled) return field.Raw;
  std::size_t length = 0;
  for (std::size_t i = 0; i < field.Raw.size(); ++i) {
    buffer[length++] = field.Raw[i];
    if (field.Raw[i] == '"') ++i;
  }
  return std::string_view(buffer, length);
}

bool ParseLedgerNumber(std::string_view digits, std::uint64_t& value, bool& tooLarge) {
  tooLarge = false;
  if (digits.empty()) return false;
  // Nineteen digits never reach 2^64: only longer numbers need the overflow test.
  std::uint64_t sum = 0;
  if (digits.size() <= 19) {
    for (char c : digits) {
      unsigned digit = static_cast<unsigned char>(c) - unsigned('0');
      if (digit > 9) return false;
      sum = sum * 10 + digit;
    }
    value = sum;
    return true;
  }
  bool overflow = false;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    overflow |= __builtin_mul_overflow(sum, 10u, &sum);
    overflow |= __builtin_add_overflow(sum, static_cast<unsigned>(c - '0'), &sum);
  }
  tooLarge = overflow;
  value = sum;
  return !overflow;
}

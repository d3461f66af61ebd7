#include "ledger/ledger_fields.h"

#include <charconv>
#include <cstring>

namespace {

void SetReason(FixedText<80>& reason, std::string_view what, std::size_t field) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, field).ptr;
  reason = what;
  reason.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

bool SplitLedgerLine(std::string_view line, LedgerFields& fields, FixedText<80>& reason) {
  const char* at = line.data();
  const char* const end = at + line.size();
  fields.Count = 0;
  for (;;) {
    LedgerField field{{}, false};
    const std::size_t number = fields.Count + 1;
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
    } else {
      const char* start = at;
      const void* comma = std::memchr(at, ',', static_cast<std::size_t>(end - at));
      at = comma ? static_cast<const char*>(comma) : end;
      field.Raw = std::string_view(start, static_cast<std::size_t>(at - start));
      if (field.Raw.find('"') != std::string_view::npos) {
        SetReason(reason, "quote inside unquoted field ", number);
        return false;
      }
    }
    if (fields.Count < LedgerFieldCount) fields.Fields[fields.Count] = field;
    ++fields.Count;
    if (at == end) return true;
    ++at;  // the comma; a line that ends in one has an empty last field
  }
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
  std::uint64_t sum = 0;
  bool overflow = false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    overflow |= __builtin_mul_overflow(sum, 10u, &sum);
    overflow |= __builtin_add_overflow(sum, static_cast<unsigned>(c - '0'), &sum);
  }
  tooLarge = overflow;
  value = sum;
  return !overflow;
}

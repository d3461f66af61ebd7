// One ledger line split into its CSV fields (RFC 4180 within one line): a
// field is quoted, with "" for a quote inside, or holds no quote at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"

constexpr std::size_t LedgerFieldCount = 23;

struct LedgerField {
  std::string_view Raw;  // between the quotes of a quoted field; "" still doubled
  bool Doubled;          // Raw holds "" that stand for one quote
};

struct LedgerFields {
  LedgerField Fields[LedgerFieldCount];
  std::size_t Count;  // fields found; may pass LedgerFieldCount (only those are kept)
};

// Splits line into fields. False, with the reason, when the line is no CSV.
bool SplitLedgerLine(std::string_view line, LedgerFields& fields, FixedText<80>& reason);

// The common record at speed: the first five fields as SplitLedgerLine
// reads them, then eighteen unquoted runs of 1 to 19 digits. False for any
// other line, which SplitLedgerLine and ParseLedgerNumber then judge.
bool ReadRecordFast(std::string_view line, LedgerFields& fields,
                    std::uint64_t (&counters)[LedgerFieldCount - 5]);

// The field's value with each "" made one quote, in buffer (which holds the
// field's Raw size).
std::string_view LedgerFieldValue(const LedgerField& field, char* buffer);

// A whole decimal number of digits only, below 2^64. False for an empty
// field, any other byte, or too large a value (tooLarge set).
bool ParseLedgerNumber(std::string_view digits, std::uint64_t& value, bool& tooLarge);

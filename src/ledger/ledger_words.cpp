/*
 * Puts ledger figures into words: month names, percentage changes and the note on which months a
 * comparison covers. YearBeforeOf sums the earlier year over only the months that the later year
 * has. ComparedMonthsText reads the same month mask back as text, so both must keep bit 0 for
 * January.
 */
#include <bit>
#include <charconv>
#include <string>

#include "ledger/ledger.h"

std::string_view MonthName(unsigned month) {
  static constexpr std::string_view Names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? Names[month - 1] : "???";
}

FixedText<16> ChangeText(std::uint64_t current, std::uint64_t previous) {
  if (previous == 0) return current == 0 ? FixedText<16>("0%") : FixedText<16>("new");
  // In 128 bits neither the difference nor its hundredfold can overflow.
  __int128 change = (static_cast<__int128>(current) - static_cast<__int128>(previous)) * 100;
  // Division cuts toward zero, so 199 after 200 gives "0%" without a sign. The lowest result is
  // -100%, as current cannot be negative.
  __int128 percent = change / static_cast<__int128>(previous);
  if (percent > 9999) return FixedText<16>(">9999%");
  char digits[24];
  char* at = digits;
  if (percent > 0) *at++ = '+';
  at = std::to_chars(at, digits + sizeof digits, static_cast<long long>(percent)).ptr;
  *at++ = '%';
  return FixedText<16>(std::string_view(digits, static_cast<std::size_t>(at - digits)));
}

LedgerYearBefore YearBeforeOf(const LedgerCall& call, const LedgerYear& year) {
  LedgerYearBefore before;
  if (year.Year == 0) return before;
  before.Year = static_cast<std::uint16_t>(year.Year - 1);
  // The mask must be complete before the sums below: a year with January to March gives 0x007, and
  // only those months of the year before are added.
  for (const LedgerMonth& month : call.Months)
    if (month.Year == year.Year)
      before.Months |= static_cast<std::uint16_t>(1u << (month.Month - 1));
  before.Found = FindLedgerYear(call, before.Year) != nullptr;
  for (const LedgerMonth& month : call.Months) {
    if (month.Year != before.Year || !(before.Months & (1u << (month.Month - 1)))) continue;
    before.Counts.Records += month.Counts.Records;
    for (std::size_t i = 0; i < LedgerCounterCount; ++i)
      before.Counts.Counters[i] += month.Counts.Counters[i];
  }
  return before;
}

std::string ComparedMonthsText(const LedgerYearBefore& before, std::string_view dash) {
  if (!before.Found || before.Months == 0 || before.Months == 0xFFF) return "";
  const unsigned first = static_cast<unsigned>(std::countr_zero(before.Months)) + 1;
  // 16 is the mask's width: February to April is 0x00E with 12 leading zeros, so last is 4.
  const unsigned last = 16 - static_cast<unsigned>(std::countl_zero(before.Months));
  const unsigned count = static_cast<unsigned>(std::popcount(before.Months));
  const std::string year = std::to_string(before.Year);
  if (count == 1)
    return std::string(MonthName(first)) + " against " + std::string(MonthName(first)) + " " + year;
  // A gap makes the count smaller than the span: January and March give 2 against 3, and are not
  // written as a range.
  if (count == last - first + 1) {
    const std::string months =
        std::string(MonthName(first)) + std::string(dash) + std::string(MonthName(last));
    return months + " against " + months + " " + year;
  }
  return std::to_string(count) + " months against the same months of " + year;
}

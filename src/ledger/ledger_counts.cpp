/*
 * Sums the four kinds of each message measure, finds a call's year and scales chart bars, reading
 * only its arguments and keeping no state.
 */
#include "ledger/ledger.h"

namespace {

// The four kinds of a message measure lie side by side from first on.
std::uint64_t FourKinds(const LedgerCounts& counts, std::size_t first) {
  return counts.Counters[first] + counts.Counters[first + 1] + counts.Counters[first + 2] +
         counts.Counters[first + 3];
}

}  // namespace

std::uint64_t MessagesIn(const LedgerCounts& counts) {
  return FourKinds(counts, LedgerInFirst);
}
std::uint64_t MessagesOut(const LedgerCounts& counts) {
  return FourKinds(counts, LedgerOutFirst);
}
std::uint64_t MessagesForwarded(const LedgerCounts& counts) {
  return FourKinds(counts, LedgerForwardedFirst);
}
std::uint64_t MessagesAll(const LedgerCounts& counts) {
  return MessagesIn(counts) + MessagesOut(counts) + MessagesForwarded(counts);
}

const LedgerYear* FindLedgerYear(const LedgerCall& call, std::uint16_t year) {
  for (const LedgerYear& entry : call.Years)
    if (entry.Year == year) return &entry;
  return nullptr;
}

unsigned ProportionalHeight(std::uint64_t value, std::uint64_t largest, unsigned full) {
  if (value == 0 || largest == 0) return 0;
  // Past this test value is below largest, so the rounded height is at most full and fits
  // unsigned.
  if (value >= largest) return full;
  // In 128 bits the product cannot overflow, whatever the counts.
  using Wide = unsigned __int128;
  // Both sides are doubled so that adding largest rounds to nearest: 1 of 3 at full 10 gives (20 +
  // 3) / 6 = 3.
  const Wide height = (static_cast<Wide>(value) * full * 2 + largest) / (Wide(largest) * 2);
  return height == 0 ? 1 : static_cast<unsigned>(height);
}

#include "ledger/ledger.h"

namespace {

// The four kinds of a message measure lie side by side from first on.
std::uint64_t FourKinds(const LedgerCounts& counts, std::size_t first) {
  return counts.Counters[first] + counts.Counters[first + 1] + counts.Counters[first + 2] +
         counts.Counters[first + 3];
}

}  // namespace

std::uint64_t MessagesIn(const LedgerCounts& counts) {
  return FourKinds(counts, 0);
}
std::uint64_t MessagesOut(const LedgerCounts& counts) {
  return FourKinds(counts, 4);
}
std::uint64_t MessagesForwarded(const LedgerCounts& counts) {
  return FourKinds(counts, 8);
}
std::uint64_t MessagesAll(const LedgerCounts& counts) {
  return MessagesIn(counts) + MessagesOut(counts) + MessagesForwarded(counts);
}

const LedgerYear* FindLedgerYear(const LedgerCall& call, std::uint16_t year) {
  for (const LedgerYear& entry : call.Years)
    if (entry.Year == year) return &entry;
  return nullptr;
}

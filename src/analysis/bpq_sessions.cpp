// The calls that hold state in a BPQ log: an open-addressed table keyed by
// the call field, probed in line, and deleted from by shifting back, so that
// no tombstone ever slows a search.
#include <cstring>

#include "analysis/bpq_log.h"
#include "analysis/line_words.h"

BpqSessionsRecord BpqSessions;

namespace {

constexpr std::size_t SlotMask = BpqCallSlots - 1;
static_assert((BpqCallSlots & SlotMask) == 0);

std::size_t HomeOf(const char* call) {
  const std::uint64_t head = Load64(call);
  const std::uint16_t tail = Load16(call + 8);
  const std::uint64_t mixed = (head ^ (std::uint64_t{tail} << 48)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> 32) & SlotMask;
}

bool Holds(const BpqCallRecord& slot, const char* call) {
  return slot.InUse && std::memcmp(slot.Call, call, BpqCallField) == 0;
}

std::size_t SlotOf(const char* call) {
  std::size_t at = HomeOf(call);
  while (BpqSessions.Calls[at].InUse && !Holds(BpqSessions.Calls[at], call))
    at = (at + 1) & SlotMask;
  return at;
}

// Empties the slot and moves back each record after it that its home lets
// move, so that every record stays reachable from its home.
void EmptySlot(std::size_t hole) {
  auto& calls = BpqSessions.Calls;
  calls[hole].InUse = false;
  --BpqSessions.InUse;
  for (std::size_t at = (hole + 1) & SlotMask; calls[at].InUse; at = (at + 1) & SlotMask) {
    const std::size_t home = HomeOf(calls[at].Call);
    // The record may fill the hole when its home is not between the hole and it.
    const bool homeBetween = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
    if (homeBetween) continue;
    calls[hole] = calls[at];
    calls[at].InUse = false;
    hole = at;
  }
}

void ForgetOldest() {
  std::size_t oldest = BpqCallSlots;
  for (std::size_t at = 0; at < BpqCallSlots; ++at) {
    const BpqCallRecord& slot = BpqSessions.Calls[at];
    if (slot.InUse && (oldest == BpqCallSlots || slot.LastUse < BpqSessions.Calls[oldest].LastUse))
      oldest = at;
  }
  EmptySlot(oldest);
  BpqSessions.CallForgotten = true;
}

}  // namespace

void ForgetBpqSessions() {
  BpqSessions = BpqSessionsRecord{};
}

void StartBpqLog(std::string_view) {
  BpqSessions.CallForgotten = false;
}

BpqCallRecord* FindBpqCall(const char* call) {
  BpqCallRecord& slot = BpqSessions.Calls[SlotOf(call)];
  if (!slot.InUse) return nullptr;
  slot.LastUse = ++BpqSessions.Uses;
  return &slot;
}

BpqCallRecord& BpqCallState(const char* call) {
  if (BpqCallRecord* found = FindBpqCall(call)) return *found;
  if (BpqSessions.InUse >= BpqCallsWithState) ForgetOldest();
  BpqCallRecord& slot = BpqSessions.Calls[SlotOf(call)];
  slot = BpqCallRecord{};
  std::memcpy(slot.Call, call, BpqCallField);
  slot.InUse = true;
  slot.SendKind = slot.ReadKind = slot.OurTextProposal = BpqKind::None;
  slot.SendAnswered = true;
  slot.LastUse = ++BpqSessions.Uses;
  ++BpqSessions.InUse;
  return slot;
}

void DropBpqCall(const char* call) {
  const std::size_t at = SlotOf(call);
  if (BpqSessions.Calls[at].InUse) EmptySlot(at);
}

bool HasBpqShape(std::string_view line) {
  constexpr std::string_view Stamp = "######_##:##:##_";
  if (line.size() < BpqTextAt) return false;
  for (std::size_t i = 0; i < Stamp.size(); ++i) {
    const char c = line[i];
    const bool fits = Stamp[i] == '#' ? IsDigit(c) : c == (Stamp[i] == '_' ? ' ' : ':');
    if (!fits) return false;
  }
  const char flag = line[BpqFlagAt];
  if (flag != '<' && flag != '>' && flag != '|' && flag != '?' && flag != '!') return false;
  for (std::size_t i = BpqCallAt; i < BpqTextAt; ++i)
    if (line[i] < ' ' || line[i] > '~') return false;
  return true;
}

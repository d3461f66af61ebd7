// What the scan tells the layer above, slot by slot; the layer above fills
// the slots (control/scan_events.h).
#pragma once

#include <string_view>

#include "analysis/tally.h"

// The slots through which the scan tells what happened, in this order for
// each line. The caller fills every slot before the first scan; LineCounted,
// KeyCame and CallStateForgotten may be left null, when nothing is to be done
// for them.
struct ScanEventsRecord {
  // A line of another month came: the Tally still holds the finished month,
  // which is to be written out, and must be started afresh (ResetTally).
  void (*MonthClosed)();
  // The line's code is unknown to its format; it is counted in the fallback counter.
  void (*UnknownCode)(std::string_view line);
  // The line is dated and classified into the tally.
  void (*LineCounted)(std::string_view line, const TallyRecord& tally);
  // Whether a key is waiting once the line is counted; null when no key can
  // ever come, and the scan then never asks.
  bool (*KeyCame)();
  // A key is waiting once the line is counted; the slot reads it.
  void (*KeyWaiting)();
  // A read of LogFile failed with the OS error: the scan ends there.
  void (*ReadFailed)(int osError);
  // At the end of a BPQ log: more calls than BpqCallsWithState held state at
  // once, and the state of the oldest was forgotten. May be left null.
  void (*CallStateForgotten)();
};
extern ScanEventsRecord ScanEvents;

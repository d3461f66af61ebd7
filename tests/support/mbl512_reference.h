// The MBL512 counting rules written out plainly, one step after the other,
// for the tests and the fuzzer to hold the program's classifier against.
// Nothing here is fast or clever: each step reads the line by its positions.
#pragma once

#include <string_view>

#include "analysis/tally.h"

// The one counter the line adds 1 to (nullptr for none) and its kind.
struct Mbl512ReferenceCount {
  TallyCount TallyRecord::*Counts;
  LineKind Kind;
};

// The line as the scan gives it (at most 255 bytes).
Mbl512ReferenceCount CountMbl512LineByRules(std::string_view line);

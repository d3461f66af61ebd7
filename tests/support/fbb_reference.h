// The FBB counting rules written out plainly, one rule after the other, for
// the tests and the fuzzer to hold the program's classifier against. Nothing
// here is fast or clever: each rule reads the line by its positions.
#pragma once

#include <array>
#include <string_view>

#include "analysis/tally.h"

// What the last M line of each channel (00 to 99) was: an MBL refusal
// ("MN B:", "MR B:") or not. A fresh record, or ForgetReferenceRefusals,
// starts a log file.
struct FbbReferenceChannels {
  std::array<bool, 100> Refused{};
};
void ForgetReferenceRefusals(FbbReferenceChannels& channels);
// The channel at positions 11 and 12, or -1 when they are not two digits.
int FbbReferenceChannel(std::string_view line);

// The one counter the line adds 1 to (nullptr for none) and its kind.
struct FbbReferenceCount {
  TallyCount TallyRecord::*Counts;
  LineKind Kind;
};

// The line as the scan gives it (at most 255 bytes); the channels' refusals
// are read and kept for the next line.
FbbReferenceCount CountFbbLineByRules(std::string_view line, FbbReferenceChannels& channels);

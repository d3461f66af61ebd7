// The FBB counting rules written out plainly, one rule after the other, for
// the tests and the fuzzer to hold the program's classifier against. Nothing
// here is fast or clever: each rule reads the line by its positions.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/tally.h"

// What each channel (00 to 99) carries from line to line: whether its last
// M line was an MBL refusal ("MN B:", "MR B:") since its last C or X line,
// and of which partner; and whether its last line was a YAPP download or
// upload ("YD NAME", "YU NAME"), and what followed the subcode. A fresh
// record, or ForgetReferenceChannels, starts a log file.
struct FbbReferenceChannel {
  bool Refused = false;
  std::string RefusedPartner;
  char YappLine = 0;  // 'D', 'U', or 0 for none
  std::string YappRest;
};
struct FbbReferenceChannels {
  std::array<FbbReferenceChannel, 100> Channels{};
};
void ForgetReferenceChannels(FbbReferenceChannels& channels);
// Whether the line is an FBB line at all: twelve digits, a month of 01 to 12,
// then a capital letter.
bool IsFbbLineByRules(std::string_view line);
// The channel at positions 11 and 12 of an FBB line, or -1 for any other line.
int FbbReferenceChannelOf(std::string_view line);

// The one counter the line adds 1 to (nullptr for none) and its kind.
struct FbbReferenceCount {
  TallyCount TallyRecord::*Counts;
  LineKind Kind;
};

// The line as the scan gives it (at most 255 bytes); the channels' refusals
// are read and kept for the next line.
FbbReferenceCount CountFbbLineByRules(std::string_view line, FbbReferenceChannels& channels);

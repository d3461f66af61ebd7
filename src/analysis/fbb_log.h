// What the scan of an FBB log keeps from line to line of one file: the year
// of its lines and, per channel, whether the last message line was a refusal.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"

// FBB writes the channel as two digits: 00 to 99.
constexpr std::size_t FbbChannelCount = 100;
// A flag for each channel (1 to 100), and places where the classifier reads
// and writes for lines of no channel, lines that no refusal voids and lines
// that are not messages.
constexpr std::size_t FbbRefusalFlags = 256;

struct FbbChannelsRecord {
  // The channel's last M line was an MBL refusal ("MN B:", "MR B:"), which
  // FBB follows with an MF line for the message it never sent.
  std::array<bool, FbbRefusalFlags> Refused;
};
extern FbbChannelsRecord FbbChannels;
void ForgetFbbRefusals();

// The year that a log's name gives, "fbblogYY.WW" in any case as the last part
// of the name: 20YY, or 19YY for YY of 80 and above. Empty for any other name.
FixedText<4> FbbYearOfName(std::string_view name);

// Starts the scan of an FBB log: no refusals, and the tally's year the one its
// name gives, else the typed year, which then moves on with the New Year.
void StartFbbLog(std::string_view name);

// Called with each line's month when it differs from the line before: a month
// below the last one (December to January) moves a typed year of four digits
// on by one, for the rest of the file.
void MoveFbbYearOn(std::string_view lineMonth);

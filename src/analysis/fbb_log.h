// What the scan of an FBB log keeps from line to line of one file: the year
// of its lines and, per channel, what its last lines leave for the next: a
// refusal that voids the refused message's own send, and a YAPP line that
// FBBDOS follows with its own line for the same transfer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "analysis/line_date.h"
#include "analysis/line_words.h"
#include "text/fixed_text.h"

// An FBB line: month, day, hour, minute, second and channel as twelve
// digits, a month of 01 to 12, then the event letter, a capital. Any other
// line is echoed and nothing more: it counts nothing, dates nothing and
// leaves every channel as it was.
constexpr std::uint8_t FbbMonthNumber(char tens, char units) {
  if (tens < '0' || tens > '1' || !IsDigit(units)) return 0;
  const int month = (tens - '0') * 10 + (units - '0');
  return month >= 1 && month <= 12 ? static_cast<std::uint8_t>(month) : 0;
}
constexpr bool IsFbbLine(std::string_view line) {
  return HasFbbLineShape(line) && FbbMonthNumber(line[0], line[1]) != 0;
}

// FBB writes the channel as two digits: 00 to 99, kept at places 1 to 100.
constexpr std::size_t FbbChannelCount = 100;
// A state for each channel's place, and places from 128 on where the fast
// classifier writes what no line reads.
constexpr std::size_t FbbChannelFlags = 256;

// What the channel's last line was, for the FBBDOS line that may follow it.
enum class FbbYappLine : std::uint8_t { None, Download, Upload };

// A channel's state in one byte, so that a line that ends both its refusal
// and its YAPP line does it with one store: the YAPP line in the two lowest
// bits, the refusal at the bit where the fast classifier's index of an
// entry has it.
constexpr std::uint8_t FbbRefusedBit = 0x20;
constexpr std::uint8_t FbbYappBits = 3;
constexpr FbbYappLine YappLineOf(std::uint8_t state) {
  return static_cast<FbbYappLine>(state & FbbYappBits);
}
constexpr std::uint8_t StateWithYapp(std::uint8_t state, FbbYappLine yapp) {
  return static_cast<std::uint8_t>((state & FbbRefusedBit) | static_cast<unsigned>(yapp));
}

struct FbbChannelTexts {
  FixedText<255> RefusedPartner;  // the V: of the channel's refusal
  FixedText<255> YappRest;        // what follows the subcode of its YAPP line
};

struct FbbChannelsRecord {
  // FbbRefusedBit: the channel's last M line was an MBL refusal ("MN B:",
  // "MR B:") of the partner in Texts, which FBB follows with an MF line for
  // the message it never sent; the channel's C and X lines end it. Above
  // it, the YAPP line (a download or upload, "YD NAME") that was the
  // channel's last line, or none.
  std::array<std::uint8_t, FbbChannelFlags> State;
  std::array<FbbChannelTexts, FbbChannelCount + 1> Texts;
};
extern FbbChannelsRecord FbbChannels;
// A log file starts with no refusal and no YAPP line on any channel.
void ForgetFbbChannels();

// The year that a log's name gives, "fbblogYY.WW" in any case as the last part
// of the name, also with a rotation number (".1") and a compression suffix
// (".gz", ".bz2", ".xz", ".zst", ".Z", ".lzma") after it: 20YY, or 19YY for
// YY of 80 and above. Empty for any other name.
FixedText<4> FbbYearOfName(std::string_view name);

// Starts the scan of an FBB log: no refusals, and the tally's year the one its
// name gives, else the typed year.
void StartFbbLog(std::string_view name);

// The turn of the year: a month more than six below the month of the FBB
// line before it (December to January, November to February across a gap).
// A late line (May after June) is none.
constexpr bool IsTurnOfTheYear(std::uint8_t monthBefore, std::uint8_t month) {
  return monthBefore > month + 6;
}

// Called with each FBB line's month when it differs from the FBB line
// before: at the turn of the year the year of four digits, named or typed,
// moves on by one for the rest of the file.
void MoveFbbYearOn(std::string_view lineMonth);

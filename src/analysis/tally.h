// The tally of the month being counted: eighteen counters, the colour of the
// current line's echo, the month the counters belong to and the date of the
// last counted line. One for the whole run.
#pragma once

#include <cstdint>

#include "platform/fixed_text.h"

// PC text colours in which a line is echoed.
constexpr std::int16_t ColourCyan = 3;         // file transfers
constexpr std::int16_t ColourRed = 4;          // right after a reset
constexpr std::int16_t ColourMagenta = 5;      // X lines
constexpr std::int16_t ColourLightBlue = 9;    // YAPP transfers
constexpr std::int16_t ColourLightGreen = 10;  // every other line
constexpr std::int16_t ColourYellow = 14;      // C lines
constexpr std::int16_t ColourWhite = 15;       // message lines

// Counters are 64 bits wide so that they hold the exact count of any log
// and never wrap; the report writes them as they stand.
using TallyCount = std::uint64_t;

struct TallyRecord {
  TallyCount In_Bulletins;
  TallyCount In_Personals;
  TallyCount In_Traffic;
  TallyCount In_Others;
  TallyCount Out_Bulletins;
  TallyCount Out_Personals;
  TallyCount Out_Traffic;
  TallyCount Out_Others;
  TallyCount FWD_Bulletins;
  TallyCount FWD_Personals;
  TallyCount FWD_Traffic;
  TallyCount FWD_Others;
  TallyCount Yapp_uploads;
  TallyCount Yapp_downloads;
  TallyCount File_uploads;
  TallyCount File_downloads;
  TallyCount Reject_Count;
  TallyCount Orig_Count;
  std::int16_t LineColour;  // colour of the current line's echo, 0 to 15
  FixedText<2> TallyMonth;  // month of the counters; "00" for none since the reset
  FixedText<4> Year;        // year of the last counted line (or the operator's)
  FixedText<2> Month;       // month of the last counted line
};
extern TallyRecord Tally;

// The eighteen counters in report and screen order.
constexpr TallyCount TallyRecord::*TallyCounters[18] = {
    &TallyRecord::In_Bulletins,   &TallyRecord::In_Personals,   &TallyRecord::In_Traffic,
    &TallyRecord::In_Others,      &TallyRecord::Out_Bulletins,  &TallyRecord::Out_Personals,
    &TallyRecord::Out_Traffic,    &TallyRecord::Out_Others,     &TallyRecord::FWD_Bulletins,
    &TallyRecord::FWD_Personals,  &TallyRecord::FWD_Traffic,    &TallyRecord::FWD_Others,
    &TallyRecord::Yapp_uploads,   &TallyRecord::Yapp_downloads, &TallyRecord::File_uploads,
    &TallyRecord::File_downloads, &TallyRecord::Reject_Count,   &TallyRecord::Orig_Count,
};

// Starts a fresh tally: counters 0, LineColour red, TallyMonth "00".
// Year and Month are kept: they still date the tally being written out.
void ResetTally();

// The tally of the month being counted: eighteen counters, the kind of the
// current line, the month the counters belong to and the date of the last
// counted line. One for the whole run. TallyCounters is the one list of the
// counters: the report's columns and the banner's labels are made from it.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"

// Counters are 64 bits wide so that they hold the exact count of any log
// and never wrap; the report writes them as they stand.
using TallyCount = std::uint64_t;

// What the current line records, as far as its echo tells; the screen shows
// each kind in a colour of its own.
enum class LineKind : std::uint8_t {
  AfterReset,    // no line classified since the tally was reset
  Other,         // every line that no rule below takes
  Message,       // a message line
  CLine,         // record type C
  XLine,         // record type X
  FileTransfer,  // a file upload or download by its command code
  YappTransfer,  // a YAPP upload or download
};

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
  LineKind Kind;            // kind of the current line, for its echo
  FixedText<2> TallyMonth;  // month of the counters; "00" for none since the reset
  FixedText<4> Year;        // year of the last counted line (or the operator's)
  FixedText<2> Month;       // month of the last counted line
};
extern TallyRecord Tally;

// One row per counter, in report and screen order. The name is the report's
// column and the banner's label; the label and the value share a row.
struct TallyCounter {
  TallyCount TallyRecord::*Member;
  std::string_view Name;
  std::uint8_t Row;       // banner row, absolute on the screen
  std::uint8_t LabelCol;  // where the label starts
  std::uint8_t ValueCol;  // where the value starts
};

// clang-format off
constexpr TallyCounter TallyCounters[18] = {
    {&TallyRecord::In_Bulletins,   "In_Bulletins",   3,  2, 16},
    {&TallyRecord::In_Personals,   "In_Personals",   3, 21, 36},
    {&TallyRecord::In_Traffic,     "In_Traffic",     3, 41, 54},
    {&TallyRecord::In_Others,      "In_Others",      3, 59, 74},
    {&TallyRecord::Out_Bulletins,  "Out_Bulletins",  4,  2, 16},
    {&TallyRecord::Out_Personals,  "Out_Personals",  4, 21, 36},
    {&TallyRecord::Out_Traffic,    "Out_Traffic",    4, 41, 54},
    {&TallyRecord::Out_Others,     "Out_Others",     4, 59, 74},
    {&TallyRecord::FWD_Bulletins,  "FWD_Bulletins",  5,  2, 16},
    {&TallyRecord::FWD_Personals,  "FWD_Personals",  5, 21, 36},
    {&TallyRecord::FWD_Traffic,    "FWD_Traffic",    5, 41, 54},
    {&TallyRecord::FWD_Others,     "FWD_Others",     5, 59, 74},
    {&TallyRecord::Yapp_uploads,   "Yapp_uploads",   6,  2, 16},
    {&TallyRecord::Yapp_downloads, "Yapp_downloads", 6, 21, 36},
    {&TallyRecord::File_uploads,   "File_uploads",   6, 41, 54},
    {&TallyRecord::File_downloads, "File_downloads", 6, 59, 74},
    {&TallyRecord::Reject_Count,   "Reject_Count",   7,  2, 16},
    {&TallyRecord::Orig_Count,     "Orig_Count",     7, 21, 36},
};
// clang-format on

// Starts a fresh tally: counters 0, Kind AfterReset, TallyMonth "00".
// Year and Month are kept: they still date the tally being written out.
void ResetTally();

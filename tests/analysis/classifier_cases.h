// One row per line: what a classifier must count, in which colour the line is
// echoed, and whether it shows the unrecognized-entry notice.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "analysis/tally.h"
#include "screen/screen.h"

using Counter = TallyCount TallyRecord::*;

struct ClassifierCase {
  std::string Line;
  Counter Counts;  // the one counter that gets 1; nullptr for none
  std::int16_t Colour;
  bool Notice;
};

inline const char* CounterName(Counter counter) {
  static const char* const names[18] = {
      "In_Bulletins",   "In_Personals", "In_Traffic",   "In_Others",      "Out_Bulletins",
      "Out_Personals",  "Out_Traffic",  "Out_Others",   "FWD_Bulletins",  "FWD_Personals",
      "FWD_Traffic",    "FWD_Others",   "Yapp_uploads", "Yapp_downloads", "File_uploads",
      "File_downloads", "Reject_Count", "Orig_Count"};
  for (int i = 0; i < 18; ++i)
    if (TallyCounters[i] == counter) return names[i];
  return "nothing";
}

// Each row starts from a fresh tally with a colour no classifier gives, so
// that a colour left unset shows.
template <typename Classify>
void ExpectCases(Classify classify, std::span<const ClassifierCase> cases) {
  for (const ClassifierCase& c : cases) {
    SCOPED_TRACE("line \"" + c.Line + "\", expected " + CounterName(c.Counts));
    ResetTally();
    Tally.LineColour = 0;
    FixedText<255> line(c.Line);
    std::uint64_t noticesBefore = NoticeCounts.Unrecognized;
    classify(line, Tally);
    for (int i = 0; i < 18; ++i)
      EXPECT_EQ(Tally.*TallyCounters[i], TallyCounters[i] == c.Counts ? 1u : 0u)
          << "counter " << CounterName(TallyCounters[i]);
    EXPECT_EQ(Tally.LineColour, c.Colour);
    EXPECT_EQ(NoticeCounts.Unrecognized - noticesBefore, c.Notice ? 1u : 0u) << "notice";
    EXPECT_EQ(line.View(), c.Line.substr(0, 255)) << "the line is left alone";
  }
}

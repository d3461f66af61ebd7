// One row per line: what a classifier must count, which kind of line it makes
// it (the screen's echo colour), and whether it reports the code as unknown.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "analysis/tally.h"

using Counter = TallyCount TallyRecord::*;

struct ClassifierCase {
  std::string Line;
  Counter Counts;  // the one counter that gets 1; nullptr for none
  LineKind Kind;
  bool Notice;  // the code is reported unknown, which raises the notice
};

inline std::string CounterName(Counter counter) {
  for (const TallyCounter& c : TallyCounters)
    if (c.Member == counter) return std::string(c.Name);
  return "nothing";
}

// Each row starts from a fresh tally, whose kind no classifier gives, so
// that a kind left unset shows.
template <typename Classify>
void ExpectCases(Classify classify, std::span<const ClassifierCase> cases) {
  for (const ClassifierCase& c : cases) {
    SCOPED_TRACE("line \"" + c.Line + "\", expected " + CounterName(c.Counts));
    ResetTally();
    FixedText<255> line(c.Line);
    const bool unknown = classify(line, Tally);
    for (const TallyCounter& counter : TallyCounters)
      EXPECT_EQ(Tally.*counter.Member, counter.Member == c.Counts ? 1u : 0u)
          << "counter " << counter.Name;
    EXPECT_EQ(Tally.Kind, c.Kind);
    EXPECT_EQ(unknown, c.Notice) << "notice";
    EXPECT_EQ(line.View(), c.Line.substr(0, 255)) << "the line is left alone";
  }
}

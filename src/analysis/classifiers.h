// One line classifier per log format. Each reads the line, adds 1 to at most
// one counter of the tally and sets its line kind. The W0RLI and MBL313
// classifiers return true for a message code they do not know (and MBL313 for
// an unknown YAPP code), so that the scan tells its caller; MBL512 and FBB
// never do. The FBB classifier also keeps each channel's refusal flag
// (analysis/fbb_log.h).
#pragma once

#include <string_view>

#include "analysis/tally.h"
#include "text/fixed_text.h"

// The line as the scan sees it: at most 255 bytes, where it lies.
bool ClassifyW0rliText(std::string_view line, TallyRecord& tally);
bool ClassifyMbl313Text(std::string_view line, TallyRecord& tally);
bool ClassifyMbl512Text(std::string_view line, TallyRecord& tally);
bool ClassifyFbbText(std::string_view line, TallyRecord& tally);
// BPQ lines are records of up to LongRecordCapacity bytes, with bare CRs in
// them; the classifier keeps each call's state (analysis/bpq_log.h) and may
// count more than once for one line.
bool ClassifyBpqText(std::string_view line, TallyRecord& tally);

inline bool ClassifyW0rliLine(const FixedText<255>& line, TallyRecord& tally) {
  return ClassifyW0rliText(line.View(), tally);
}
inline bool ClassifyMbl313Line(const FixedText<255>& line, TallyRecord& tally) {
  return ClassifyMbl313Text(line.View(), tally);
}
inline bool ClassifyMbl512Line(const FixedText<255>& line, TallyRecord& tally) {
  return ClassifyMbl512Text(line.View(), tally);
}
inline bool ClassifyFbbLine(const FixedText<255>& line, TallyRecord& tally) {
  return ClassifyFbbText(line.View(), tally);
}

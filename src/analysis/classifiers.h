// One line classifier per log format. Each reads the line, adds 1 to at most
// one counter of the tally and sets its line kind. The W0RLI and MBL313
// classifiers return true for a message code they do not know (and MBL313 for
// an unknown YAPP code), so that the scan tells its caller; MBL512 never does.
#pragma once

#include "analysis/tally.h"
#include "platform/fixed_text.h"

bool ClassifyW0rliLine(const FixedText<255>& line, TallyRecord& tally);
bool ClassifyMbl313Line(const FixedText<255>& line, TallyRecord& tally);
bool ClassifyMbl512Line(const FixedText<255>& line, TallyRecord& tally);

// One line classifier per log format. Each reads the line, adds 1 to at most
// one counter of the tally and sets its LineColour; the W0RLI and MBL313
// classifiers show the unrecognized-entry notice for a message code they do
// not know (and MBL313 for an unknown YAPP code) before they return.
#pragma once

#include "analysis/tally.h"
#include "platform/fixed_text.h"

void ClassifyW0rliLine(const FixedText<255>& line, TallyRecord& tally);
void ClassifyMbl313Line(const FixedText<255>& line, TallyRecord& tally);
void ClassifyMbl512Line(const FixedText<255>& line, TallyRecord& tally);

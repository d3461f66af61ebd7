#include "analysis/tally.h"

TallyRecord Tally;

void ResetTally() {
  Tally.TallyMonth = "00";
  for (TallyCount TallyRecord::*counter : TallyCounters) Tally.*counter = 0;
  Tally.LineColour = ColourRed;
}

/*
 * Keeps the run's tally and restarts it.
 */
#include "analysis/tally.h"

TallyRecord Tally;

void ResetTally() {
  Tally.TallyMonth = "00";
  // A counter missing from TallyCounters would keep its old count.
  for (const TallyCounter& counter : TallyCounters) Tally.*counter.Member = 0;
  Tally.Kind = LineKind::AfterReset;
}

// Whether a run needs the year typed or given with -y: a format whose lines
// carry no year does, unless every log the run names gives its own year by
// its name (FBB's fbblogYY.WW).
#pragma once

#include "analysis/log_formats.h"

// The logs named are those of the command line: the log arguments, or the
// lines of the list given with -l, read ahead when it is a regular file. A
// list still to be asked, or one that may be read only once (a FIFO, a
// pipe), may name any log, and so needs the year. A list that is not there
// names none.
bool TypedYearNeeded(const LogFormat& type);

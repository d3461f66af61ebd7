// The signal that is to end the run (SIGINT, SIGTERM, SIGHUP), as the
// terminal host's handler notes it (and SIGHUP for a terminal that hung up);
// 0 while none came. Every room that may wait (in a poll, an open, a read)
// looks at it and gives up, returning the reason; control ends the run.
#pragma once

#include <csignal>

extern volatile std::sig_atomic_t EndingSignal;

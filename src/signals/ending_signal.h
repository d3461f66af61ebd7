// The signal that is to end the run (SIGINT, SIGTERM, SIGHUP), as the
// terminal host's handler notes it; 0 while none came. Every room that may
// wait (in a poll, an open, a read) looks at it, and the room above ends the run.
#pragma once

#include <csignal>

extern volatile std::sig_atomic_t EndingSignal;

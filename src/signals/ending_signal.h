// The signal that is to end the run (SIGINT, SIGTERM, SIGHUP), as the
// terminal host's handler notes it (and SIGHUP for a terminal that hung up);
// 0 while none came. Every room that may wait (in a poll, an open, a read)
// looks at it and gives up, returning the reason; control ends the run.
#pragma once

#include <signal.h>

#include <csignal>

extern volatile std::sig_atomic_t EndingSignal;

// The signals that end the run.
constexpr int EndingSignalNumbers[] = {SIGINT, SIGTERM, SIGHUP};

// The ending signals held back around a write that must land whole. A signal
// that kills the process (plain mode installs no handler) can cut a write to
// a regular file where it crosses a page: the record would end half-written.
// Held, the signal comes once the write is done, and does what it would have.
struct HeldEndingSignals {
  sigset_t Former;  // the mask before the hold
};
HeldEndingSignals HoldEndingSignals();
void ReleaseEndingSignals(const HeldEndingSignals& held);

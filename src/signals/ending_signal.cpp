/*
 * Blocks the ending signals in the calling thread and later restores the mask saved before, so
 * nested holds must be released in reverse order.
 */
#include "signals/ending_signal.h"

#include <pthread.h>

volatile std::sig_atomic_t EndingSignal = 0;

HeldEndingSignals HoldEndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : EndingSignalNumbers) sigaddset(&ending, signal);
  HeldEndingSignals held;
  pthread_sigmask(SIG_BLOCK, &ending, &held.Former);
  return held;
}

void ReleaseEndingSignals(const HeldEndingSignals& held) {
  pthread_sigmask(SIG_SETMASK, &held.Former, nullptr);
}

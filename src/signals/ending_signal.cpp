#include "signals/ending_signal.h"

volatile std::sig_atomic_t EndingSignal = 0;

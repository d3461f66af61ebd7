// The ends of a run: every way out of the program passes here, so the host
// can put the terminal back before the process exits.
#pragma once

#include <string_view>

#include "signals/ending_signal.h"

// Ends the run with status 128 + the signal when one came (EndingSignal).
void EndRunOnPendingSignal();

// Ends the program with the status, the host restored first.
[[noreturn]] void EndRun(int status);

// Ends the run after a failed file operation: one line on standard error
// naming the file and the operating system's reason, exit status osError.
// An operation that an ending signal cut short (EINTR) ends the run as the
// signal does, with status 128 + the signal and no line.
[[noreturn]] void EndRunOnFileError(std::string_view fileName, int osError);

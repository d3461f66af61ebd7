// The ends of a run: every way out of the program passes here, so the host
// can put the terminal back before the process exits.
#pragma once

#include <csignal>
#include <string_view>

// A signal that is to end the run (SIGINT, SIGTERM, SIGHUP), as the host's
// handler notes it; 0 while none came.
extern volatile std::sig_atomic_t EndingSignal;

// Ends the run with status 128 + the signal when one came. Called where the
// program may wait outside the host's poll points: an open or a read that
// blocks (a FIFO without a writer) or runs on (a line without an end).
void EndRunOnPendingSignal();

// Ends the program with the status, the host restored first.
[[noreturn]] void EndRun(int status);

// Ends the run after a failed file operation: one line on standard error
// naming the file and the operating system's reason, exit status osError.
[[noreturn]] void EndRunOnFileError(std::string_view fileName, int osError);

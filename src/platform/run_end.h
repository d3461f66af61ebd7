// The ends of a run: every way out of the program passes here, so the host
// can put the terminal back before the process exits.
#pragma once

#include <string_view>

// Ends the program with the status, the host restored first.
[[noreturn]] void EndRun(int status);

// Ends the run after a failed file operation: one line on standard error
// naming the file and the operating system's reason, exit status osError.
[[noreturn]] void EndRunOnFileError(std::string_view fileName, int osError);

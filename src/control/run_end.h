// The ends of a run: every way out of the program but main's own return
// passes here, so the host can put the terminal back before the process
// exits. Only control ends the run: the rooms below return the reason.
#pragma once

#include <string_view>

// Ends the run with status 128 + the signal when an ending signal came
// (EndingSignal): the waits below give up once it has, and leave the end here.
void EndRunIfSignalled();

// The status of a run left with Esc at a question: that of Ctrl-C (SIGINT).
constexpr int StatusOfEsc = 130;

// Ends the program with the status, the host restored first. An ending
// signal that came before wins: the status is then 128 + the signal.
[[noreturn]] void EndRun(int status);

// Ends the run after a failed file operation: one line on standard error
// naming the file and the operating system's reason, exit status osError.
// An operation that an ending signal cut short (EINTR) ends the run as the
// signal does, with status 128 + the signal and no line.
[[noreturn]] void EndRunOnFileError(std::string_view fileName, int osError);

// Ends the run after a failure told in its own words: one line on standard
// error (text), then the status; EINTR as for EndRunOnFileError.
[[noreturn]] void EndRunOnFailure(std::string_view text, int status);

// Ends the run when standard input ended while an answer was awaited: a
// line that says so, status 2.
[[noreturn]] void EndRunOnEndOfAnswers();

/*
 * The ends of a run funnel into EndRun, which stops the host, flushes standard output and exits.
 */
#include "control/run_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/complaint.h"
#include "host/host.h"
#include "signals/ending_signal.h"

void EndRunIfSignalled() {
  if (EndingSignal != 0) EndRun(128 + EndingSignal);
}

void EndRun(int status) {
  // Looked at again here because a signal may come after the caller chose its status: SIGTERM (15)
  // turns 2 into 143.
  if (EndingSignal != 0) status = 128 + EndingSignal;
  StopHost();
  std::fflush(stdout);
  std::exit(status);
}

void EndRunOnFileError(std::string_view fileName, int osError) {
  EndRunOnFailure(std::string(fileName) + ": " + std::strerror(osError), osError);
}

void EndRunOnFailure(std::string_view text, int status) {
  // EINTR without an ending signal noted falls through and is told like another failure.
  if (status == EINTR) EndRunIfSignalled();
  // The terminal first, so that the message lands on the shell's screen and stays.
  StopHost();
  Complain(text);
  EndRun(status);
}

void EndRunOnEndOfAnswers() {
  EndRunIfSignalled();
  StopHost();
  Complain("standard input ended while an answer was awaited");
  EndRun(2);
}

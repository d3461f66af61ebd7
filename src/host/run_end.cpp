#include "host/run_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/complaint.h"
#include "host/host.h"
#include "text/locale_text.h"

void EndRunOnPendingSignal() {
  if (EndingSignal != 0) EndRun(128 + EndingSignal);
}

void EndRun(int status) {
  StopHost();
  std::fflush(stdout);
  std::exit(status);
}

void EndRunOnFileError(std::string_view fileName, int osError) {
  if (osError == EINTR) EndRunOnPendingSignal();
  // The terminal first, so that the message lands on the shell's screen and stays.
  StopHost();
  Complain(std::string(fileName) + ": " + std::strerror(osError));
  EndRun(osError);
}

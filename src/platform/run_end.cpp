/*
 * Ends the process through std::exit, so that handlers registered with atexit, StopHost among
 * them, still run.
 */
#include "platform/run_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void EndRun(int status) {
  std::fflush(stdout);
  std::exit(status);
}

void EndRunOnFileError(std::string_view fileName, int osError) {
  std::fprintf(stderr, "karvello: %.*s: %s\n", static_cast<int>(fileName.size()), fileName.data(),
               std::strerror(osError));
  EndRun(osError);
}

#include <cstdio>
#include <exception>
#include <string_view>

#include "control/history_command.h"
#include "control/run_sequence.h"
#include "host/complaint.h"
#include "host/host.h"
#include "text/locale_text.h"

namespace {

int Run(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == HistoryCommandName)
    return RunHistoryCommand(argc - 1, argv + 1);
  return RunKarvello(argc, argv);
}

// What escapes the run (memory that ran out, say) ends it on the shell's
// screen, not in raw mode on the alternate screen.
int FailedRun(const char* what) {
  StopHost();
  Complain(what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  TakeLocaleEncoding();  // usage errors are escaped for the locale too
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    return FailedRun(error.what());
  } catch (...) {
    return FailedRun("unexpected error");
  }
}

// The run's command line: answers given as options, log files as arguments,
// and the answers to --help and --version.
#pragma once

#include <cstdint>

// What the command line gave; a field left empty is asked in the dialogue.
// The texts point into argv and live as long as the process.
struct CommandLineRecord {
  const char* Call;         // -c, --call; nullptr when not given
  std::int16_t TypeChoice;  // -t, --type as its menu number 1, 2, 3, 5 or 6; 0 when not given
  const char* Year;         // -y, --year; nullptr when not given
  const char* List;         // -l, --list; nullptr when not given
  bool CountNew;            // -n, --new: only what each log gained since the last such run
  char* const* LogNames;    // the log file arguments, in their order
  int LogCount;             // how many; 0 when the logs come from a list
};
extern CommandLineRecord CommandLine;

// Reads the arguments into CommandLine. True when the run should go on;
// false when the command line was answered here (--help, --version) or
// refused (one line naming what was not understood, then the usage, on
// standard error), with the exit status in status.
bool ReadCommandLine(int argc, char** argv, int& status);

// The menu number of a log type given as 1, 2, 3, 5, 6 or, in any case, as
// W0RLI, AUTO, MBL313, MBL512 or FBB; 0 for anything else.
std::int16_t LogTypeChoiceFor(const char* value);

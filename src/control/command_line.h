// The run's command line: answers given as options, log files as arguments,
// and the answers to --help and --version.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/run_settings.h"
#include "control/command_parse.h"

// What the command line gave; a field left empty is asked in the dialogue.
// The texts point into argv and live as long as the process.
struct CommandLineRecord {
  const char* Call;  // -c, --call; nullptr when not given
  std::int16_t
      TypeChoice;    // -t, --type as its menu number (analysis/log_formats.h); 0 when not given
  const char* Year;  // -y, --year; nullptr when not given
  const char* List;  // -l, --list; nullptr when not given
  bool CountNew;     // -n, --new: only what each log gained since the last such run
  bool Follow;       // -f, --follow: the last log read on as it grows (and --new)
  char* const* LogNames;  // the log file arguments, in their order
  int LogCount;           // how many; 0 when the logs come from a list
  Verbosity Told;         // -v, --verbose; -q, --quiet; Normal when neither
};
extern CommandLineRecord CommandLine;

// Reads the arguments into CommandLine. The run goes on, or the command line
// was answered here (--help, --version) or refused (one line naming what was
// not understood, and the hint of --help, on standard error).
ParseOutcome ReadCommandLine(int argc, char** argv);

// The text of --help.
std::string UsageText();

// What is wrong with the year given with -y for logs of the format, in the
// words of a usage error; empty when it is a year of theirs (YearFitsFormat).
std::string GivenYearProblem(const LogFormat& format);

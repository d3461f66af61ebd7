// Runs a real program of the project (karvello itself, or a test's own probe)
// with piped input, none of its streams a terminal.
#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.h"

struct ProgramRun {
  int Status = -1;  // exit status; -1 when it did not exit
  std::string Stdout;
  std::string Stderr;
};

// The text quoted for the shell, whatever bytes it holds.
std::string ShellQuote(std::string_view text);

// What a shell command prints on standard output.
std::string CommandOutput(const std::string& command);

// Whether a command of that name is installed.
bool HaveCommand(const char* name);

// Runs binary in dir with the given standard input and (already quoted) arguments.
ProgramRun RunBinary(const std::string& binary, const std::string& dir, std::string_view input,
                     const std::string& arguments = "");

// The same for karvello.
inline ProgramRun RunProgram(const std::string& dir, std::string_view input,
                             const std::string& arguments = "") {
  return RunBinary(KARVELLO_BINARY, dir, input, arguments);
}

// What `karvello history --csv` sums of the report in dir, each month's line
// without its count of records: equal for one run over a log and for runs
// over its pieces.
std::string HistorySums(const std::string& dir, const std::string& report);

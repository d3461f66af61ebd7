// Runs the real karvello binary in a directory with piped input.
#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.h"

struct ProgramRun {
  int Status = -1;  // exit status
  std::string Stdout;
  std::string Stderr;
};

// Runs karvello in dir with the given standard input and arguments.
ProgramRun RunProgram(const std::string& dir, std::string_view input,
                      const std::string& arguments = "");

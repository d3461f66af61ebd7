// Runs the real karvello binary in a temporary directory with piped input.
#pragma once

#include <string>
#include <string_view>

struct ProgramRun {
  int Status = -1;     // exit status, or 128 + signal
  std::string Stdout;
  std::string Stderr;
};

// A fresh directory under the system's temporary directory, removed by the
// harness when the test program ends.
std::string MakeTempDir();

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);

// Runs karvello in dir with the given standard input and arguments.
ProgramRun RunProgram(const std::string& dir, std::string_view input,
                      const std::string& arguments = "");

#include "support/program_harness.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

ProgramRun RunBinary(const std::string& binary, const std::string& dir, std::string_view input,
                     const std::string& arguments) {
  const std::string inputPath = dir + "/.stdin";
  const std::string outPath = dir + "/.stdout";
  const std::string errPath = dir + "/.stderr";
  WriteBytes(inputPath, std::string(input));
  const std::string command = "cd " + ShellQuote(dir) + " && " + ShellQuote(binary) + " " +
                              arguments + " <" + ShellQuote(inputPath) + " >" +
                              ShellQuote(outPath) + " 2>" + ShellQuote(errPath);
  const int raw = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(raw)) run.Status = WEXITSTATUS(raw);
  run.Stdout = ReadBytes(outPath);
  run.Stderr = ReadBytes(errPath);
  for (const std::string& path : {inputPath, outPath, errPath}) std::filesystem::remove(path);
  return run;
}

/*
 * Runs commands through the shell and hands back what they print. RunBinary passes input and
 * output through three hidden files in the working directory, and HistorySums builds on it to
 * reduce a CSV report to text that can be compared between runs.
 */
#include "support/program_harness.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new quote opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  // A failed popen gives an empty string, as does a command that prints nothing; the exit status
  // is dropped.
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

bool HaveCommand(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

ProgramRun RunBinary(const std::string& binary, const std::string& dir, std::string_view input,
                     const std::string& arguments) {
  const std::string inputPath = dir + "/.stdin";
  const std::string outPath = dir + "/.stdout";
  const std::string errPath = dir + "/.stderr";
  WriteBytes(inputPath, std::string(input));
  // The shell opens the redirections after the cd, so dir must be an absolute path for them to
  // name the files written and read here.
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

std::string HistorySums(const std::string& dir, const std::string& report) {
  const ProgramRun run = RunProgram(dir, "", "history --csv " + ShellQuote(report));
  std::string sums;
  std::size_t at = 0;
  while (at < run.Stdout.size()) {
    std::size_t end = run.Stdout.find('\n', at);
    if (end == std::string::npos) end = run.Stdout.size();
    const std::string line = run.Stdout.substr(at, end - at);
    // Call,Year,Month,Records,...: the fourth field is left out.
    std::size_t comma = 0;
    for (int i = 0; i < 3 && comma != std::string::npos; ++i) comma = line.find(',', comma + 1);
    const std::size_t next = comma == std::string::npos ? comma : line.find(',', comma + 1);
    // N0CALL,1991,12,340,5 becomes N0CALL,1991,12,5; a line with fewer than four commas stays
    // whole.
    sums += (next == std::string::npos ? line : line.substr(0, comma) + line.substr(next)) + "\n";
    at = end + 1;
  }
  return sums;
}

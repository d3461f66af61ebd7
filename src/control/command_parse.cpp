/*
 * Both functions write their text and return GoOn false, leaving the caller to end with Status.
 */
#include "control/command_parse.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/complaint.h"
#include "host/host.h"

ParseOutcome RefuseUsage(std::string_view problem, std::string_view command) {
  Complain(problem);
  const std::string hint = "Try '" + std::string(command) + " --help'.\n";
  std::fwrite(hint.data(), 1, hint.size(), stderr);
  return {false, 2};
}

ParseOutcome AnswerOnStandardOutput(std::string_view text) {
  int error = WriteStandardOutput(text);
  // The close is tried even after a failed write, whose error is kept; stdout cannot be used
  // afterwards.
  if (std::fclose(stdout) != 0 && error == 0) error = errno;
  if (error == 0) return {false, 0};
  ComplainOfWriteError(error);
  return {false, 1};
}

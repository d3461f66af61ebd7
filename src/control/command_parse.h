// What a command's parser decided: the run's and `karvello history`'s alike.
#pragma once

#include <string_view>

struct ParseOutcome {
  bool GoOn;   // the command goes on with what was parsed
  int Status;  // else it ends at once with this: 0 after --help or --version,
               // 2 for a usage error, 1 when the answer could not be written
};
inline constexpr ParseOutcome GoOnWithCommand{true, 0};

// A usage error: the problem as one line ("karvello: ..."), then the line
// "Try 'COMMAND --help'."; status 2.
ParseOutcome RefuseUsage(std::string_view problem, std::string_view command);

// The answer to --help or --version on standard output. The write is checked
// at the write and at the close, so that a full disk or a closed pipe is an
// error (status 1) and not a silent success.
ParseOutcome AnswerOnStandardOutput(std::string_view text);

// The plain host: no screen, answer lines from standard input, notices on
// standard error as the program's other lines there (host/complaint.h).
#pragma once

#include <string_view>

#include "host/host.h"

// PlainHost (declared in host.h) is made of these and of services that do nothing.
void PlainShowQuestion(std::string_view question);
AnswerSource PlainTakeAnswerLine(FixedText<255>& answer);
void PlainNotice(std::string_view line);

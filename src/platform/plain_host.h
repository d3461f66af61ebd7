// The plain host: no screen, answer lines from standard input, notices on
// standard error.
#pragma once

#include <string_view>

#include "platform/host.h"

void PlainShowQuestion(std::string_view question);
AnswerSource PlainTakeAnswerLine(FixedText<255>& answer);
void PlainNotice(std::string_view line);

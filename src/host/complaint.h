// The program's own lines on standard error: failures, usage errors and a
// plain run's notices all speak through Complain. Only the questions of a
// plain run asked at a terminal and the hint after a usage error
// ("Try 'karvello --help'.") are written otherwise.
#pragma once

#include <string_view>

// "karvello: " and the text, escaped for the locale (EscapeForLocale), as one
// line on standard error.
void Complain(std::string_view text);

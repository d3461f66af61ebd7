// The program's own lines on standard error.
#pragma once

#include <string_view>

// "karvello: " and the text, escaped for the locale (EscapeForLocale), as one
// line on standard error.
void Complain(std::string_view text);

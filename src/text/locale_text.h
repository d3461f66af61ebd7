// The character encoding of the user's locale, and texts escaped for it.
#pragma once

#include <string>
#include <string_view>

// Takes LC_CTYPE from the environment, once, and notes whether it is UTF-8.
// Until then (and under any other encoding) texts are escaped as plain ASCII.
void TakeLocaleEncoding();

// The text for the user's terminal, so that no byte of a name or a log line
// reaches it raw: every control byte and every byte that is no printable
// character of the locale written as \xHH. Under a UTF-8 locale valid
// printable UTF-8 passes as it is; C1 controls, and the invisible characters
// that reorder or hide what a line shows (zero-width spaces and joiners,
// bidirectional marks, embeddings and isolates, the line and paragraph
// separators, U+FEFF), are written as their UTF-8 bytes in \xHH form. Under
// any other encoding every byte from 7Fh up is escaped. '\' stays as it is.
std::string EscapeForLocale(std::string_view text);

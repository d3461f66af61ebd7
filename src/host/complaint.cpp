/*
 * Builds the whole prefixed line first, then writes it in one go and flushes.
 */
#include "host/complaint.h"

#include <cstdio>
#include <string>

#include "text/locale_text.h"

void Complain(std::string_view text) {
  const std::string line = "karvello: " + EscapeForLocale(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The tools that single tests run (tmux, Chromium, sqlite3, ...). Where one
// is missing its tests are skipped, naming it; under CI (CI=true) every tool
// must be there, so a missing one fails the test instead of hiding it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

#define REQUIRE_TEST_TOOL(present, tool)                                                 \
  do {                                                                                   \
    if (!(present)) {                                                                    \
      if (UnderCi()) FAIL() << tool << " is not installed, and CI needs it";             \
      GTEST_SKIP() << tool << " is not installed (scripts/install-packages.sh --tests)"; \
    }                                                                                    \
  } while (0)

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

// Whether the tests are built with AddressSanitizer, which then runs the
// binary too: its own memory (shadow, freed blocks held back) hides a run's.
#if defined(__SANITIZE_ADDRESS__)
#define KARVELLO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KARVELLO_UNDER_ASAN 1
#endif
#endif

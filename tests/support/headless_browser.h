// Headless Chromium for the tests of the HTML page: a fresh, empty profile
// and home in a temporary directory per run, no network of its own, a bounded time.
#pragma once

#include <string>

#include "support/program_harness.h"

// Whether Debian's chromium is installed.
bool HaveChromium();

// Runs headless Chromium on the page file (an absolute path) with the extra
// arguments (already quoted), e.g. "--dump-dom" or "--screenshot=FILE".
// Status is -1 when it did not exit within its time.
ProgramRun RunChromium(const std::string& page, const std::string& arguments);

// Where the tests keep what a person may want to look at afterwards.
std::string ArtefactPath(const std::string& name);

// Packed logs for the tests: the shipped example logs in a temporary
// directory, packed there with the real tools, and the few ZIP files no tool
// makes (names with '\', a method no reader has), written byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

// The bytes of examples/NAME.
std::string ExampleLog(const std::string& name);

// A temporary directory holding W0RLI.LOG, MBL313.LOG and MBL512.LOG.
struct ExampleLogsDir : TempDir {
  ExampleLogsDir();
  // Runs a shell command in the directory; true when it succeeds.
  bool Make(const std::string& command) const;
};

// A ZIP of stored members written by hand, each member's method field set to
// method (0, stored, for a sound archive; 6, imploded, for one that
// libarchive does not unpack).
bool MakeStoredZip(const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& members,
                   std::uint16_t method = 0);

// Flips the bits of the byte at offset (from the end when negative).
void FlipByte(const std::string& path, long offset);

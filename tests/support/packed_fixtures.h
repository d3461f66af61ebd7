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

// A ZIP of stored members (name, data) written by hand, as PKZIP wrote them
// on DOS. methods sets the method field of each member (0, stored, when not
// given; 6, imploded, is one that libarchive does not unpack).
void MakeStoredZip(const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& members,
                   const std::vector<std::uint16_t>& methods = {});

// Flips the bits of the byte at offset (from the end when negative).
void FlipByte(const std::string& path, long offset);

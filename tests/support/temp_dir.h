// Real files for the tests: a fresh directory under /tmp per test, removed
// afterwards, and whole-file reads and writes of raw bytes.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

struct TempDir {
  std::string Path;
  TempDir() {
    char pattern[] = "/tmp/karvello-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    Path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return Path + "/" + name; }
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool PathExists(const std::string& path) {
  return std::filesystem::exists(path);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the test with the temporary directory as the current directory, as the
// report file always lies in the current directory.
struct InTempDir {
  TempDir Dir;
  std::filesystem::path Before = std::filesystem::current_path();
  InTempDir() { std::filesystem::current_path(Dir.Path); }
  ~InTempDir() { std::filesystem::current_path(Before); }
};

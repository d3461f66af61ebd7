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

// A name of exactly length bytes relative to dir, its directories made: a
// path as long as the OS opens (4,095 bytes) is made of many directories,
// and is too long to make from an absolute path.
inline std::string DeepName(const std::string& dir, std::size_t length, char fill) {
  std::string parents;
  while (length - parents.size() > 200) parents += std::string(199, fill) + "/";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::filesystem::create_directories(parents);
  std::filesystem::current_path(before);
  return parents + std::string(length - parents.size(), fill);
}

// Writes a file named relative to dir, however long the name.
inline void WriteDeep(const std::string& dir, const std::string& name, const std::string& bytes) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  WriteBytes(name, bytes);
  std::filesystem::current_path(before);
}

// Runs the test with the temporary directory as the current directory, as the
// report file always lies in the current directory.
struct InTempDir {
  TempDir Dir;
  std::filesystem::path Before = std::filesystem::current_path();
  InTempDir() { std::filesystem::current_path(Dir.Path); }
  ~InTempDir() { std::filesystem::current_path(Before); }
};

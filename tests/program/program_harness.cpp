/*
 * Runs a command-line program through the shell for tests and hands back what it wrote. RunProgram
 * passes the input and both outputs through files in the working directory, using WriteFile and
 * ReadFile, and deletes them afterwards. Directories from MakeTempDir are noted in one static
 * list, whose destructor removes them at normal program exit.
 */
#include "program_harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Removes every directory the test program made when it ends.
struct TempDirList {
  std::vector<std::string> Dirs;
  ~TempDirList() {
    for (const std::string& dir : Dirs) {
      std::error_code ignored;
      // The error_code overload reports a failed removal without throwing, which inside a
      // destructor would end the process.
      std::filesystem::remove_all(dir, ignored);
    }
  }
} TempDirs;

}  // namespace

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "karvello-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  TempDirs.Dirs.push_back(pattern);
  return pattern;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A file that can't be opened yields an empty string, not an error.
  content << in.rdbuf();
  return content.str();
}

bool PathExists(const std::string& path) { return std::filesystem::exists(path); }

ProgramRun RunProgram(const std::string& dir, std::string_view input,
                      const std::string& arguments) {
  const std::string inputPath = dir + "/.stdin";
  const std::string outPath = dir + "/.stdout";
  const std::string errPath = dir + "/.stderr";
  WriteFile(inputPath, input);
  // The shell opens the redirections after the cd, so dir must be absolute. arguments stands
  // unquoted, so the shell splits it into words.
  const std::string command = "cd '" + dir + "' && '" KARVELLO_BINARY "' " + arguments + " <'" +
                              inputPath + "' >'" + outPath + "' 2>'" + errPath + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  // Without a normal exit of the shell, Status keeps its initial -1.
  if (WIFEXITED(raw)) run.Status = WEXITSTATUS(raw);
  run.Stdout = ReadFile(outPath);
  run.Stderr = ReadFile(errPath);
  std::filesystem::remove(inputPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

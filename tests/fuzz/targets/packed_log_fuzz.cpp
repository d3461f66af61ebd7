// Arbitrary bytes as a log file named in a list, through the whole run
// sequence in plain mode: the look at the first bytes, libarchive's
// recognition and reading of what it takes for a packed file (its filters and
// formats included), the members read as logs, the notices of bad ones.
// Properties:
//   - no crash, no leak and no undefined behaviour (the sanitizers watch);
//   - the run ends normally, by returning, whatever the bytes are;
//   - the report, when there is one, is whole lines ending in CR LF.
//
// Input: byte 0 picks the type (1, 2, 3 or 5); the rest is the log file.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "control/command_line.h"
#include "control/run_sequence.h"
#include "fuzz_support.h"
#include "pc/heap_testing.h"

namespace {

const std::string Directory = FuzzDirectory();
const std::string LogPath = Directory + "LOG.ZIP";
const std::string ListPath = Directory + "logs.lst";
const std::string ReportPath = Directory + "FUZZ.VXR";

struct FuzzFilesCleanup {
  ~FuzzFilesCleanup() {
    for (const std::string* path : {&LogPath, &ListPath, &ReportPath}) ::unlink(path->c_str());
    ::rmdir(Directory.c_str());
  }
} Cleanup;

void WriteWhole(const std::string& name, std::string_view bytes) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0, "the fuzz directory takes a file");
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    FUZZ_CHECK(put > 0, "the file is written");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  ::close(fd);
}

std::string ReadWhole(const std::string& name) {
  std::string bytes;
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

constexpr std::int16_t Types[] = {1, 2, 3, 5};

// libarchive's readers reserve their read-ahead for a header's sizes before
// they read it: a cpio header may ask for 4 GiB that a small file never
// fills, address space never touched. Such a reservation is no finding; the
// fuzzer's limit on one allocation is raised above it (the limit on resident
// memory stays).
char MallocLimit[] = "-malloc_limit_mb=8192";
char* Arguments[64];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (*argc < 62) {
    for (int i = 0; i < *argc; ++i) Arguments[i] = (*argv)[i];
    Arguments[*argc] = MallocLimit;
    Arguments[*argc + 1] = nullptr;
    ++*argc;
    *argv = Arguments;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  WriteWhole(LogPath, {reinterpret_cast<const char*>(data + 1), size - 1});
  // The archive's name as a DOS list gives it: found by case, never its members.
  WriteWhole(ListPath, "log.zip\r\n");
  ::unlink(ReportPath.c_str());

  FreshMachine(MachineProfile::Vga);
  static char call[] = "FUZZ";
  static char year[] = "1992";
  static char list[] = "logs.lst";
  CommandLine = CommandLineRecord{};
  CommandLine.Call = call;
  CommandLine.TypeChoice = Types[data[0] % 4];
  CommandLine.Year = year;
  CommandLine.List = list;
  // The report lies in the current directory: the run's, for as long as it goes.
  const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FUZZ_CHECK(here >= 0 && ::chdir(Directory.c_str()) == 0, "the run goes to its directory");
  RunSequence();
  FUZZ_CHECK(::fchdir(here) == 0, "the fuzzer comes back");
  ::close(here);
  FUZZ_CHECK(HeapBlocksOut() == 0, "the run gives every block back");

  const std::string report = ReadWhole(ReportPath);
  FUZZ_CHECK(
      report.empty() || (report.size() >= 2 && report.compare(report.size() - 2, 2, "\r\n") == 0),
      "the report ends with a whole line");
  return 0;
}

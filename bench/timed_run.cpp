// The whole-program benchmark's stopwatch: runs one command and reports its
// wall time and peak memory.
//
//     timed_run [--stdin FILE] [--stdout FILE] [--stderr FILE] [--result FILE] -- COMMAND...
//
// Prints "<seconds> <peak KiB> <exit status>" on one line, to --result when
// given (written whole, then renamed into place, so that a watcher never reads
// half a line), else to standard output. The clock runs from just before the
// fork to the end of the wait; the peak is the child's maximum resident set
// as the kernel counts it (wait4). It is a small C++ program rather than a
// script because a child forked from a large interpreter inherits that
// interpreter's resident set into its peak. Standard output of the command
// goes to /dev/null unless --stdout names a file, or "-" to keep this one's;
// standard error stays this one's unless --stderr names a file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

struct TimedRunOptions {
  const char* Stdin = nullptr;
  const char* Stdout = "/dev/null";
  const char* Stderr = nullptr;
  const char* Result = nullptr;
  char** Command = nullptr;
};

bool ParseOptions(int argc, char** argv, TimedRunOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") {
      options.Command = argv + i + 1;
      return i + 1 < argc;
    }
    if (i + 1 >= argc) return false;
    if (argument == "--stdin") {
      options.Stdin = argv[++i];
    } else if (argument == "--stdout") {
      options.Stdout = argv[++i];
    } else if (argument == "--stderr") {
      options.Stderr = argv[++i];
    } else if (argument == "--result") {
      options.Result = argv[++i];
    } else {
      return false;
    }
  }
  return false;
}

void RedirectOrDie(const char* path, int flags, int target) {
  int fd = open(path, flags, 0644);
  if (fd < 0 || dup2(fd, target) < 0) {
    std::perror(path);
    _exit(127);
  }
  close(fd);
}

double NowSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool WriteResult(const char* path, const std::string& line) {
  if (path == nullptr) return std::fputs(line.c_str(), stdout) >= 0;
  const std::string part = std::string(path) + ".part";
  std::FILE* file = std::fopen(part.c_str(), "w");
  if (file == nullptr) return false;
  bool written = std::fputs(line.c_str(), file) >= 0;
  written = std::fclose(file) == 0 && written;
  return written && std::rename(part.c_str(), path) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  TimedRunOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(
        "usage: timed_run [--stdin FILE] [--stdout FILE|-] [--stderr FILE] [--result FILE] -- "
        "COMMAND...\n",
        stderr);
    return 2;
  }
  const double start = NowSeconds();
  pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    if (options.Stdin) RedirectOrDie(options.Stdin, O_RDONLY, STDIN_FILENO);
    if (std::strcmp(options.Stdout, "-") != 0) {
      RedirectOrDie(options.Stdout, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    }
    if (options.Stderr) RedirectOrDie(options.Stderr, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    execvp(options.Command[0], options.Command);
    std::perror(options.Command[0]);
    _exit(127);
  }
  int status = 0;
  rusage usage;
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("wait4");
      return 1;
    }
  }
  const double seconds = NowSeconds() - start;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  char line[96];
  std::snprintf(line, sizeof line, "%.6f %ld %d\n", seconds, usage.ru_maxrss, exitStatus);
  return WriteResult(options.Result, line) ? 0 : 1;
}

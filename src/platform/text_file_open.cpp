// Opening and closing text files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text_file.h"

namespace {

constexpr std::size_t PathCapacity = 4096;
constexpr off_t CtrlZWindow = 128;  // how far back from the end an append looks for Ctrl-Z

// The OS wants a NUL-terminated path; a NUL inside the name would silently
// name another file, so such a name names none.
bool MakePath(std::string_view name, char (&path)[PathCapacity], int& error) {
  if (name.size() >= PathCapacity) {
    error = ENAMETOOLONG;
    return false;
  }
  if (std::memchr(name.data(), '\0', name.size()) != nullptr) {
    error = ENOENT;
    return false;
  }
  std::memcpy(path, name.data(), name.size());
  path[name.size()] = '\0';
  return true;
}

void Forget(TextFile& file) {
  file.Fd = -1;
  file.Mode = TextFileMode::Closed;
  file.Next = 0;
  file.Filled = 0;
  file.DataEnded = false;
}

void OpenWith(TextFile& file, std::string_view name, int flags, TextFileMode mode) {
  if (file.Fd >= 0) CloseTextFile(file);
  Forget(file);
  file.Result = 0;
  char path[PathCapacity];
  if (!MakePath(name, path, file.Result)) return;
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    file.Result = errno;
    return;
  }
  file.Fd = fd;
  file.Mode = mode;
}

// Cuts the file at the first Ctrl-Z of its last 128 bytes, as PC editors
// leave one behind the text.
int CutTrailingCtrlZ(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return errno;
  if (!S_ISREG(status.st_mode) || status.st_size == 0) return 0;
  off_t from = status.st_size > CtrlZWindow ? status.st_size - CtrlZWindow : 0;
  char tail[CtrlZWindow];
  std::size_t want = static_cast<std::size_t>(status.st_size - from);
  ssize_t got;
  do {
    got = ::pread(fd, tail, want, from);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return errno;
  const void* mark = std::memchr(tail, CtrlZ, static_cast<std::size_t>(got));
  if (mark == nullptr) return 0;
  off_t cut = from + (static_cast<const char*>(mark) - tail);
  return ::ftruncate(fd, cut) == 0 ? 0 : errno;
}

}  // namespace

void OpenTextFile(TextFile& file, std::string_view name) {
  OpenWith(file, name, O_RDONLY, TextFileMode::Reading);
}

void CreateTextFile(TextFile& file, std::string_view name, TextCreate how) {
  // An exclusive create also appends: should another run append to the new
  // file before its first write, neither overwrites the other.
  int flags = how == TextCreate::Exclusive ? O_WRONLY | O_CREAT | O_EXCL | O_APPEND
                                           : O_WRONLY | O_CREAT | O_TRUNC;
  OpenWith(file, name, flags, TextFileMode::Writing);
}

void AppendTextFile(TextFile& file, std::string_view name) {
  OpenWith(file, name, O_RDWR | O_APPEND, TextFileMode::Writing);
  if (file.Fd < 0) return;
  int error = CutTrailingCtrlZ(file.Fd);
  if (error != 0) {
    ::close(file.Fd);
    Forget(file);
    file.Result = error;
  }
}

void CloseTextFile(TextFile& file) {
  if (file.Fd < 0) {
    Forget(file);
    return;
  }
  if (file.Mode == TextFileMode::Writing) FlushTextFile(file);
  // Linux releases the descriptor even when close fails, so it is never retried.
  if (::close(file.Fd) != 0 && file.Result == 0) file.Result = errno;
  Forget(file);
}

#include "control/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "paths/paths.h"
#include "text/fixed_text.h"

int FileOpenError(std::string_view name) {
  std::string path;
  if (name.empty() || !OsPathOf(name, path)) return ENOENT;
  if (name.size() > FileNameCapacity) return ENAMETOOLONG;
  // A FIFO is not opened to test it: that open would pair with a writer that
  // is waiting for the run's reader, which then writes into a pipe that closes.
  struct stat entry;
  if (::stat(path.c_str(), &entry) == 0 && S_ISFIFO(entry.st_mode))
    return ::access(path.c_str(), R_OK) == 0 ? 0 : errno;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat info;
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  }
  ::close(fd);
  return error;
}

bool OpenMayWait(std::string_view name) {
  return !NamesRegularFile(name);
}

bool NamesNoFile(int openError) {
  return openError == ENOENT || openError == ENOTDIR || openError == ENAMETOOLONG;
}

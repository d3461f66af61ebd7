#include "control/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

bool FileExists(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  const std::string path(name);
  // A FIFO is not opened to test it: that open would pair with a writer that
  // is waiting for the run's reader, which then writes into a pipe that closes.
  struct stat entry;
  if (::stat(path.c_str(), &entry) == 0 && S_ISFIFO(entry.st_mode)) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  const bool regular = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return regular;
}

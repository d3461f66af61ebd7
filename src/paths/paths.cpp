/*
 * Splits names at their last '/' and tells files apart by what stat reports. Names bound for a
 * system call pass through OsPathOf first, because a C string would end at an inner NUL and name
 * something else. Failures come back as errno values, or as false from the yes-or-no questions.
 */
#include "paths/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

int StatusOf(std::string_view name, struct stat& status) {
  std::string path;
  if (!OsPathOf(name, path)) return ENOENT;
  return ::stat(path.c_str(), &status) == 0 ? 0 : errno;
}

}  // namespace

bool SameFileStatus(const struct stat& a, const struct stat& b) {
  // Inode numbers are unique only within one device, so both must match.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string_view PathDirectory(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The general case would cut "/etc" to an empty name instead of the root.
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

std::string_view PathLastPart(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool OsPathOf(std::string_view name, std::string& path) {
  if (name.find('\0') != std::string_view::npos) return false;
  path = name;
  return true;
}

int NameNamesOpenFile(std::string_view name, int fd, bool& same) {
  same = false;
  struct stat named;
  struct stat open;
  if (const int error = StatusOf(name, named); error != 0) return error;
  if (::fstat(fd, &open) != 0) return errno;
  same = SameFileStatus(named, open);
  return 0;
}

bool NamesOneFile(std::string_view a, std::string_view b) {
  struct stat first;
  struct stat second;
  return StatusOf(a, first) == 0 && StatusOf(b, second) == 0 && SameFileStatus(first, second);
}

bool NamesRegularFile(std::string_view name) {
  struct stat status;
  return StatusOf(name, status) == 0 && S_ISREG(status.st_mode);
}

int SyncDirectory(int at, std::string_view directory) {
  std::string path;
  if (!OsPathOf(directory, path)) return ENOENT;
  const int fd = ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;
  // The error is taken before close, which may set errno itself.
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error == EINVAL ? 0 : error;
}

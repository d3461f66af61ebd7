#include "control/replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Where path leads through its symbolic links, each relative link read from
// the directory that holds it. The last one may lead to no file yet: the
// page is made there. A loop of links gives ELOOP.
int FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    if (hops == 40) return ELOOP;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1,
                     '\0');
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == link.size()) return ENAMETOOLONG;  // it grew meanwhile
    link.resize(static_cast<std::size_t>(length));
    const std::size_t slash = target.rfind('/');
    target = link.starts_with('/') || slash == std::string::npos
                 ? link
                 : target.substr(0, slash + 1) + link;
  }
}

// The rename is on the disk only once the directory is: without this, a
// crash soon after could bring back the old file, or neither.
int SyncDirectory(const std::string& directory) {
  const int fd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a directory, and say so: nothing is lost.
  return error == EINVAL ? 0 : error;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// mkostemp makes the file 0600 and the process's own; a page is meant to be
// read by others, and by those who could read the old one. Only the
// permission bits are copied: a set-user-ID bit or the like on the old file
// is no reason to give it to a new one. The owner and group only a
// privileged process may give away; an unprivileged one leaves them its own.
int TakeOldFilesPlace(int fd, const std::string& target) {
  struct stat old;
  if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  }
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return errno;
  return ::fchmod(fd, old.st_mode & 0777) == 0 ? 0 : errno;
}

}  // namespace

int StartReplacement(const std::string& path, FileReplacement& replacement) {
  replacement = FileReplacement{};
  if (path.empty() || path.back() == '/') return EISDIR;
  if (int error = FollowLinks(path, replacement.Target); error != 0) return error;
  const std::string& target = replacement.Target;
  struct stat info;
  if (::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
  if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    // A device, a FIFO or a socket is no file to replace: /dev/stdout is
    // written as standard output is, and the node stays.
    replacement.Fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (replacement.Fd < 0) return errno;
    replacement.Direct = true;
    return 0;
  }
  // A short name of its own, not the target's name with more added: a FILE
  // whose name is near the longest the system allows is replaced all the same.
  replacement.Temporary = DirectoryOf(target) + ".karvello-XXXXXX";
  replacement.Fd = ::mkostemp(replacement.Temporary.data(), O_CLOEXEC);
  if (replacement.Fd < 0) {
    replacement.Temporary.clear();
    return errno;
  }
  return 0;
}

int FinishReplacement(FileReplacement& replacement, int error) {
  const int fd = replacement.Fd;
  replacement.Fd = -1;
  if (replacement.Direct) {
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
  }
  const std::string& target = replacement.Target;
  if (error == 0) error = TakeOldFilesPlace(fd, target);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(replacement.Temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(replacement.Temporary.c_str());
    return error;
  }
  return SyncDirectory(DirectoryOf(target));
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

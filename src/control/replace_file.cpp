#include "control/replace_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "paths/paths.h"
#include "signals/ending_signal.h"

namespace {

constexpr int MostLinks = 40;  // as the kernel follows at most

// The parts of a path still to walk, the next one last.
using PathParts = std::vector<std::string>;

void PushParts(std::string_view path, PathParts& parts) {
  std::vector<std::string> forward;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    forward.emplace_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  parts.insert(parts.end(), forward.rbegin(), forward.rend());
}

std::string OwnerName(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry != nullptr ? "user " + std::string(entry->pw_name)
                          : "uid " + std::to_string(static_cast<unsigned long>(uid));
}

// The rule of the kernel's protected_symlinks, kept on every system and for
// every directory: a link is followed when its owner is the caller or root,
// or when nobody but the caller or root may write the directory holding it.
// Anyone else's link could aim the caller at a file of the caller's own.
bool MayFollow(const struct stat& link, int directory) {
  if (link.st_uid == ::geteuid() || link.st_uid == 0) return true;
  struct stat holder;
  if (::fstat(directory, &holder) != 0) return false;
  return (holder.st_uid == ::geteuid() || holder.st_uid == 0) &&
         (holder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int OpenRoot(bool absolute, int& directory) {
  const int fd = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (directory >= 0) ::close(directory);
  directory = fd;
  return 0;
}

// Walks path one name at a time from descriptors, each name opened without
// following it, so that what was checked is what is used. Sets Directory,
// Shown and Name; info is Name's, or st_mode 0 where it is not there yet (the
// file is made there).
int WalkTo(const std::string& path, FileReplacement& replacement, struct stat& info) {
  PathParts parts;
  PushParts(path, parts);
  if (int error = OpenRoot(path.starts_with('/'), replacement.Directory); error != 0) return error;
  replacement.Shown = path.starts_with('/') ? "/" : "";
  if (path.starts_with('/')) parts.pop_back();
  for (int links = 0;;) {
    if (parts.empty()) return EISDIR;  // the path names a directory, as "." does
    const std::string part = std::move(parts.back());
    parts.pop_back();
    const bool last = parts.empty();
    if (part.empty() || part == ".") {
      if (last) return EISDIR;
      continue;
    }
    const int fd = ::openat(replacement.Directory, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT && last && part != "..") {
        info.st_mode = 0;
        replacement.Name = part;
        return 0;
      }
      return errno;
    }
    if (::fstat(fd, &info) != 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (S_ISLNK(info.st_mode)) {
      if (++links > MostLinks || !MayFollow(info, replacement.Directory)) {
        ::close(fd);
        if (links > MostLinks) return ELOOP;
        replacement.Problem = replacement.Shown + part + ": a symbolic link of " +
                              OwnerName(info.st_uid) +
                              " where others may write; the page is not written through it";
        return EPERM;
      }
      std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1,
                         '\0');
      const ssize_t length = ::readlinkat(fd, "", target.data(), target.size());
      const int error = length < 0 ? errno : 0;
      ::close(fd);
      if (error != 0) return error;
      if (static_cast<std::size_t>(length) == target.size()) return ENAMETOOLONG;  // it grew
      target.resize(static_cast<std::size_t>(length));
      if (target.empty()) return ENOENT;
      if (target.starts_with('/')) {
        if (int failed = OpenRoot(true, replacement.Directory); failed != 0) return failed;
        replacement.Shown = "/";
      }
      PushParts(target.starts_with('/') ? std::string_view(target).substr(1) : target, parts);
      continue;
    }
    if (last) {
      ::close(fd);
      if (S_ISDIR(info.st_mode)) return EISDIR;
      replacement.Name = part;
      return 0;
    }
    if (!S_ISDIR(info.st_mode)) {
      ::close(fd);
      return ENOTDIR;
    }
    ::close(replacement.Directory);
    replacement.Directory = fd;
    replacement.Shown += part + "/";
  }
}

// A device, a FIFO or a socket is no file to replace: /dev/stdout is written
// as standard output is, and the node stays. A block device never: the page
// would go over a disk's first sectors.
int OpenDirect(FileReplacement& replacement) {
  const std::string shown = replacement.Shown + replacement.Name;
  replacement.Fd = ::openat(replacement.Directory, replacement.Name.c_str(),
                            O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (replacement.Fd < 0) return errno;
  struct stat info;
  if (::fstat(replacement.Fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    ::close(replacement.Fd);
    replacement.Fd = -1;
    replacement.Problem = shown + ": changed while it was opened; the page is not written";
    return EPERM;
  }
  replacement.Direct = true;
  return 0;
}

std::string TemporaryName() {
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(std::rand());
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".karvello-";
  for (unsigned char byte : bytes) name += Letters[byte % (sizeof Letters - 1)];
  return name;
}

// The named temporary that an ending signal removes: a run killed on its way
// leaves nothing hidden beside the page.
int TemporaryDirectory = -1;
char TemporaryPath[32];
struct sigaction FormerActions[std::size(EndingSignalNumbers)];
bool Caught[std::size(EndingSignalNumbers)];

void RemoveTemporaryAndEnd(int signal) {
  ::unlinkat(TemporaryDirectory, TemporaryPath, 0);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void CatchEndingSignals(const FileReplacement& replacement) {
  TemporaryDirectory = replacement.Directory;
  std::snprintf(TemporaryPath, sizeof TemporaryPath, "%s", replacement.Temporary.c_str());
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndEnd;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(EndingSignalNumbers); ++i) {
    ::sigaction(EndingSignalNumbers[i], nullptr, &FormerActions[i]);
    // An ignored signal stays ignored; a handler of the program's own notes it.
    Caught[i] = FormerActions[i].sa_handler == SIG_DFL;
    if (Caught[i]) ::sigaction(EndingSignalNumbers[i], &action, nullptr);
  }
}

void ReleaseEndingSignalsCaught() {
  for (std::size_t i = 0; i < std::size(EndingSignalNumbers); ++i)
    if (Caught[i]) ::sigaction(EndingSignalNumbers[i], &FormerActions[i], nullptr);
}

int CreateNamedTemporary(FileReplacement& replacement) {
  for (int tries = 0; tries < 100; ++tries) {
    replacement.Temporary = TemporaryName();
    const HeldEndingSignals held = HoldEndingSignals();
    replacement.Fd = ::openat(replacement.Directory, replacement.Temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int error = replacement.Fd < 0 ? errno : 0;
    if (error == 0) CatchEndingSignals(replacement);
    ReleaseEndingSignals(held);
    if (error != EEXIST) {
      if (error != 0) replacement.Temporary.clear();
      return error;
    }
  }
  replacement.Temporary.clear();
  return EEXIST;
}

// Links the unnamed file into the directory through its /proc entry, the one
// way an unprivileged process can, under a temporary name that the rename
// then moves over the page's.
int LinkUnnamed(FileReplacement& replacement) {
  char self[40];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", replacement.Fd);
  for (int tries = 0; tries < 100; ++tries) {
    replacement.Temporary = TemporaryName();
    if (::linkat(AT_FDCWD, self, replacement.Directory, replacement.Temporary.c_str(),
                 AT_SYMLINK_FOLLOW) == 0)
      return 0;
    if (errno != EEXIST) break;
  }
  replacement.Temporary.clear();
  return errno;
}

// The new file is made as its process's own and 0600; a page is meant to be
// read by others, and by those who could read the old one. Only the
// permission bits are copied: a set-user-ID bit or the like on the old file
// is no reason to give it to a new one. The owner and group only a
// privileged process may give away; an unprivileged one leaves them its own.
int TakeOldFilesPlace(const FileReplacement& replacement) {
  struct stat old;
  if (::fstatat(replacement.Directory, replacement.Name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(old.st_mode)) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(replacement.Fd, 0666 & ~mask) == 0 ? 0 : errno;
  }
  if (::fchown(replacement.Fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return errno;
  return ::fchmod(replacement.Fd, old.st_mode & 0777) == 0 ? 0 : errno;
}

void Forget(FileReplacement& replacement) {
  if (replacement.Directory >= 0) ::close(replacement.Directory);
  replacement.Directory = -1;
}

}  // namespace

int StartReplacement(const std::string& path, FileReplacement& replacement) {
  Forget(replacement);
  replacement = FileReplacement{};
  if (path.empty() || path.back() == '/') return EISDIR;
  struct stat info;
  int error = WalkTo(path, replacement, info);
  if (error == 0 && S_ISBLK(info.st_mode)) {
    replacement.Problem =
        replacement.Shown + replacement.Name + ": is a block device; the page is not written to it";
    error = EPERM;
  }
  if (error == 0 && info.st_mode != 0 && !S_ISREG(info.st_mode)) error = OpenDirect(replacement);
  if (error == 0 && !replacement.Direct) {
    replacement.Fd = ::openat(replacement.Directory, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    replacement.Unnamed = replacement.Fd >= 0;
    error = replacement.Unnamed ? 0 : errno;
    // File systems without unnamed files say so; kernels before them take
    // O_TMPFILE for O_DIRECTORY and fail with EISDIR.
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)
      error = CreateNamedTemporary(replacement);
    if (error != 0)
      replacement.Problem = (replacement.Shown.empty() ? "./" : replacement.Shown) + ": " +
                            std::strerror(error) + "; the page cannot be made there";
  }
  if (error != 0) Forget(replacement);
  return error;
}

int FinishReplacement(FileReplacement& replacement, int error) {
  const int fd = replacement.Fd;
  replacement.Fd = -1;
  if (replacement.Direct) {
    if (::close(fd) != 0 && error == 0) error = errno;
    Forget(replacement);
    return error;
  }
  replacement.Fd = fd;
  if (error == 0) error = TakeOldFilesPlace(replacement);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Held, an ending signal cannot leave the named file without the rename.
  const HeldEndingSignals held = HoldEndingSignals();
  if (error == 0 && replacement.Unnamed) error = LinkUnnamed(replacement);
  if (::close(fd) != 0 && error == 0) error = errno;
  replacement.Fd = -1;
  const int directory = replacement.Directory;
  const char* temporary = replacement.Temporary.c_str();
  if (error == 0 && ::renameat(directory, temporary, directory, replacement.Name.c_str()) != 0)
    error = errno;
  if (error != 0 && !replacement.Temporary.empty()) ::unlinkat(directory, temporary, 0);
  if (!replacement.Unnamed) ReleaseEndingSignalsCaught();
  ReleaseEndingSignals(held);
  if (error == 0) error = SyncDirectory(directory, ".");
  Forget(replacement);
  return error;
}

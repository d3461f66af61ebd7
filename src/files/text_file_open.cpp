// Opening and closing text files.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/packed_file.h"
#include "archive/packing_signatures.h"
#include "files/text_file.h"
#include "files/text_file_source.h"
#include "paths/paths.h"
#include "signals/ending_signal.h"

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
  if (file.Packed != nullptr) LetLogPackingsGo(file);
  file.Fd = -1;
  file.Mode = TextFileMode::Closed;
  EmptyTextBuffer(file);
}

void Forget(TextWriter& file) {
  file.Fd = -1;
  file.Mode = TextFileMode::Closed;
  file.Filled = 0;
  file.Sent = 0;
  file.OutputFrom = -1;
  file.Tail = TextFileTail::Empty;
  file.Refusal = TextFileRefusal::None;
  file.MarkDue = false;
  file.Marked = false;
}

template <typename File>
void OpenWith(File& file, std::string_view name, int flags, TextFileMode mode) {
  if (file.Fd >= 0) CloseTextFile(file);
  Forget(file);
  file.Result = 0;
  char path[PathCapacity];
  if (!MakePath(name, path, file.Result)) return;
  int fd;
  for (;;) {
    fd = ::open(path, flags | O_CLOEXEC, 0666);
    // A FIFO without a writer holds the open until a signal: an ending one
    // leaves it with EINTR.
    if (fd >= 0 || errno != EINTR || EndingSignal != 0) break;
  }
  if (fd < 0) {
    file.Result = errno;
    return;
  }
  file.Fd = fd;
  file.Mode = mode;
}

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// The last bytes of data size long: the window where an end mark is looked
// for, and the byte before it, which ends the data when the cut falls on the
// window's first byte.
struct DataTail {
  off_t From;          // where Bytes begin in the file
  std::size_t Read;    // how many were read
  std::size_t MarkAt;  // where the end mark begins in Bytes; Read for none
  char Bytes[CtrlZWindow + 1];
};

// The end mark, as PC editors leave one behind the text: the first Ctrl-Z
// of the last 128 bytes that has no line end after it.
int ReadDataTail(int fd, off_t size, DataTail& tail) {
  tail.From = size > CtrlZWindow ? size - CtrlZWindow - 1 : 0;
  const std::size_t windowStart = tail.From > 0 ? 1 : 0;
  ssize_t got;
  do {
    got = ::pread(fd, tail.Bytes, static_cast<std::size_t>(size - tail.From), tail.From);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return errno;
  tail.Read = static_cast<std::size_t>(got);
  std::size_t searchFrom = windowStart;
  for (std::size_t i = windowStart; i < tail.Read; ++i)
    if (IsLineEnd(tail.Bytes[i])) searchFrom = i + 1;
  tail.MarkAt = tail.Read;
  for (std::size_t i = searchFrom; i < tail.Read; ++i) {
    if (tail.Bytes[i] == CtrlZ) {
      tail.MarkAt = i;
      break;
    }
  }
  return 0;
}

// Cuts off an end mark and all that follows it. Then tells how the
// remaining data ends, and where (size; -1 for a device).
int CutEndMark(int fd, TextFileTail& tail, std::int64_t& size) {
  tail = TextFileTail::LineEnd;
  size = -1;
  struct stat status;
  if (::fstat(fd, &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return 0;
  DataTail data;
  if (const int error = ReadDataTail(fd, status.st_size, data); error != 0) return error;
  const std::size_t end = data.MarkAt;
  if (end < data.Read && ::ftruncate(fd, data.From + static_cast<off_t>(end)) != 0) return errno;
  size = data.From + static_cast<off_t>(end);
  if (end == 0) {
    tail =
        data.From == 0 ? TextFileTail::Empty : TextFileTail::LineEnd;  // the file shrank meanwhile
  } else {
    tail = IsLineEnd(data.Bytes[end - 1]) ? TextFileTail::LineEnd : TextFileTail::MidLine;
  }
  return 0;
}

// Whether the data holds nothing but a byte-order mark at its start and
// blank lines. A file that holds text tells at its first bytes; one that
// holds none is read through, a piece at a time.
int HoldsNoText(int fd, bool& noText) {
  noText = true;
  char bytes[4096];
  for (off_t at = 0;;) {
    ssize_t got = ::pread(fd, bytes, sizeof bytes, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    std::size_t i = 0;
    if (at == 0 && got >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) i = 3;
    for (; i < static_cast<std::size_t>(got); ++i) {
      const char c = bytes[i];
      if (c != ' ' && c != '\t' && !IsLineEnd(c)) {
        noText = false;
        return 0;
      }
    }
    at += got;
  }
}

// Sets NoText; a byte-order mark alone is the start of an empty text, whose
// Tail is Empty (no line end goes before what follows it).
int LookForText(TextWriter& file) {
  file.NoText = true;
  if (file.Tail == TextFileTail::Empty) return 0;
  struct stat status;
  if (::fstat(file.Fd, &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) {
    file.NoText = false;  // a device: nothing to look at
    return 0;
  }
  if (int error = HoldsNoText(file.Fd, file.NoText); error != 0) return error;
  char start[3];
  if (file.NoText && status.st_size == 3 && ::pread(file.Fd, start, 3, 0) == 3 &&
      std::memcmp(start, "\xEF\xBB\xBF", 3) == 0)
    file.Tail = TextFileTail::Empty;
  return 0;
}

// Where the file system has no such locks, the append goes on unlocked:
// it still lands at the end, only the look at the end may be out of date.
// The wait for another writer's lock ends with EINTR when Ctrl-C comes.
int LockForAppend(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR)
    if (EndingSignal != 0) return EINTR;
  return 0;
}

void CloseWithError(TextWriter& file, int error) {
  ::close(file.Fd);
  Forget(file);
  file.Result = error;
}

void CreateUnnamed(TextWriter& file, std::string_view name) {
  char path[PathCapacity];
  int error = 0;
  if (!MakePath(name, path, error)) {  // checked now, although the name is used only at the link
    if (file.Fd >= 0) CloseTextFile(file);
    Forget(file);
    file.Result = error;
    return;
  }
  OpenWith(file, PathDirectory(name), O_WRONLY | O_TMPFILE, TextFileMode::Writing);
  // Kernels before O_TMPFILE take it for O_DIRECTORY and fail with EISDIR.
  if (file.Result == EOPNOTSUPP || file.Result == EISDIR || file.Result == EINVAL)
    file.Result = EOPNOTSUPP;
}

// Links the unnamed file under name through its /proc entry, the one way an
// unprivileged process can; fails with EEXIST when the name is taken.
int LinkUnnamed(int fd, std::string_view name) {
  char path[PathCapacity];
  int error = 0;
  if (!MakePath(name, path, error)) return error;
  char self[40];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  error = errno;
  if (error == EPERM || error == EOPNOTSUPP) return EOPNOTSUPP;  // no hard links here
  if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) return EOPNOTSUPP;  // no /proc
  return error;
}

int Refuse(TextWriter& file, TextFileRefusal refusal) {
  file.Refusal = refusal;
  return EINVAL;
}

TextFileRefusal RefusalOfType(mode_t mode) {
  if (S_ISFIFO(mode)) return TextFileRefusal::Fifo;
  if (S_ISSOCK(mode)) return TextFileRefusal::Socket;
  if (S_ISBLK(mode)) return TextFileRefusal::BlockDevice;
  return TextFileRefusal::None;
}

// Looked at by name before the open, so that such a file is never opened,
// and by descriptor after it, should the name have changed meanwhile.
bool RefusedByName(TextWriter& file, std::string_view name) {
  char path[PathCapacity];
  int error = 0;
  struct stat status;
  if (!MakePath(name, path, error) || ::stat(path, &status) != 0) return false;
  const TextFileRefusal refusal = RefusalOfType(status.st_mode);
  if (refusal == TextFileRefusal::None) return false;
  if (file.Fd >= 0) CloseTextFile(file);
  Forget(file);
  file.Result = Refuse(file, refusal);
  return true;
}

int RefuseNoRegularFile(TextWriter& file) {
  struct stat status;
  if (::fstat(file.Fd, &status) != 0) return errno;
  const TextFileRefusal refusal = RefusalOfType(status.st_mode);
  if (refusal != TextFileRefusal::None) return Refuse(file, refusal);
  return 0;
}

// Whether the first bytes of a regular file are those of a packing (as the
// look for a packed log tells them), or hold a NUL byte before the first
// line end, which no text holds. 0, or the OS error of the read.
int LooksPackedOrBinary(int fd, bool& notText) {
  notText = false;
  char head[512];
  ssize_t got;
  do {
    got = ::pread(fd, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return errno;
  const std::string_view bytes(head, static_cast<std::size_t>(got));
  const HeadLook look = LookAtHead(bytes);
  const std::string_view firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
  notText =
      look.Candidate || look.Arc || look.Arj || firstLine.find('\0') != std::string_view::npos;
  return 0;
}

// Looked at before anything of the file is touched.
int RefusePackedOrBinary(TextWriter& file) {
  struct stat status;
  if (::fstat(file.Fd, &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return 0;  // a device: nothing to look at
  bool notText = false;
  if (const int error = LooksPackedOrBinary(file.Fd, notText); error != 0) return error;
  return notText ? Refuse(file, TextFileRefusal::NotText) : 0;
}

// What the mark of an append whose process died before its close says: where
// its output began in the file (-1 for none, or for a place that falls
// outside the data, size), and for an append that another file's went with
// (MarkJointAppend), that file's name in the same directory and where its
// output began. Marked tells whether fd holds a mark at all.
struct UnfinishedAppend {
  bool Marked = false;
  off_t From = -1;
  off_t OtherFrom = -1;
  std::string_view OtherName;  // in Text; empty for an append alone
  char Text[PathCapacity + 64];
};

void ReadUnfinishedAppend(int fd, off_t size, UnfinishedAppend& append) {
  const ssize_t got = ::fgetxattr(fd, AppendMarkName, append.Text, sizeof append.Text - 1);
  append.Marked = got >= 0;
  if (!append.Marked) return;  // no mark, or no such attributes here
  append.Text[got] = '\0';
  char* end = nullptr;
  const long long from = std::strtoll(append.Text, &end, 10);
  if (end == append.Text || from < 0) return;
  if (*end == ' ') {
    char* otherEnd = nullptr;
    const long long otherFrom = std::strtoll(end + 1, &otherEnd, 10);
    if (otherEnd == end + 1 || otherFrom < 0 || *otherEnd != ' ' || otherEnd[1] == '\0') return;
    // A name of the same directory, as MarkJointAppend writes it, and no other.
    const std::string_view otherName = otherEnd + 1;
    if (otherName.find('/') != std::string_view::npos || otherName == "." || otherName == "..")
      return;
    append.OtherFrom = static_cast<off_t>(otherFrom);
    append.OtherName = otherName;
  } else if (*end != '\0') {
    return;
  }
  if (size > from) append.From = static_cast<off_t>(from);
}

off_t UnfinishedAppendFrom(int fd, off_t size) {
  UnfinishedAppend append;
  ReadUnfinishedAppend(fd, size, append);
  return append.From;
}

// The other file of a joint append, cut back to where its output began,
// under its own lock, and its own mark gone. One that is not there any more
// has nothing to take back.
int TakeBackOtherAppend(int fd, std::string_view name, const UnfinishedAppend& append) {
  std::string other(PathDirectory(name));
  other += '/';
  other += append.OtherName;
  char path[PathCapacity];
  int error = 0;
  if (!MakePath(other, path, error)) return error;
  const int otherFd = ::open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (otherFd < 0) return errno == ENOENT ? 0 : errno;
  struct stat status;
  struct stat marked;
  if (::fstat(otherFd, &status) != 0 || ::fstat(fd, &marked) != 0) error = errno;
  // The marked file itself is never the other: its lock is held already.
  const bool itself = error == 0 && SameFileStatus(status, marked);
  if (error == 0 && !itself && S_ISREG(status.st_mode)) {
    error = LockForAppend(otherFd);
    if (error == 0 && ::fstat(otherFd, &status) != 0) error = errno;
    if (error == 0 && status.st_size > append.OtherFrom &&
        ::ftruncate(otherFd, append.OtherFrom) != 0)
      error = errno;
    if (error == 0 && ::fremovexattr(otherFd, AppendMarkName) != 0 && errno != ENODATA &&
        errno != ENOTSUP)
      error = errno;
  }
  ::close(otherFd);  // and its lock, which the append of that file takes next
  return error;
}

// The output of an append whose process died before its close: the file is
// cut back to where that output began, and so is the other file of a joint
// append, first.
int TakeBackUnfinishedAppend(int fd, std::string_view name) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return errno;
  UnfinishedAppend append;
  ReadUnfinishedAppend(fd, status.st_size, append);
  if (!append.Marked) return 0;
  if (!append.OtherName.empty())
    if (const int error = TakeBackOtherAppend(fd, name, append); error != 0) return error;
  if (append.From >= 0 && ::ftruncate(fd, append.From) != 0) return errno;
  if (::fremovexattr(fd, AppendMarkName) != 0 && errno != ENODATA) return errno;
  return 0;
}

}  // namespace

std::string_view TextFileDirectory(std::string_view name) {
  return PathDirectory(name);
}

// A UTF-8 byte-order mark, which Windows editors put at the start of a text,
// is not part of the first line. The first bytes are read now to look for it.
void SkipByteOrderMark(TextFile& file) {
  constexpr std::string_view Mark = "\xEF\xBB\xBF";
  while (file.Filled < Mark.size() && !file.DataEnded) {
    if (!ReadMoreOfHead(file)) return;
    // A pipe is not waited on for bytes that cannot make a mark any more.
    if (std::memcmp(file.Buffer, Mark.data(), std::min<std::size_t>(file.Filled, Mark.size())) != 0)
      return;
  }
  if (file.Filled >= Mark.size() && std::memcmp(file.Buffer, Mark.data(), Mark.size()) == 0)
    file.Next = Mark.size();
}

void OpenTextFile(TextFile& file, std::string_view name) {
  OpenWith(file, name, O_RDONLY, TextFileMode::Reading);
  if (file.Fd >= 0) SkipByteOrderMark(file);
}

void OpenTextFileUnread(TextFile& file, std::string_view name) {
  OpenWith(file, name, O_RDONLY, TextFileMode::Reading);
}

void LimitTextFile(TextFile& file, std::uint64_t upTo) {
  if (file.DataEnded && file.Taken == file.Limit && upTo > file.Limit) file.DataEnded = false;
  file.Limit = upTo;
}

namespace {

int WholeLinesLengthOf(int fd, std::uint64_t& length, bool lfOnly) {
  length = 0;
  struct stat status;
  if (::fstat(fd, &status) != 0) return errno;
  char bytes[4096];
  for (off_t end = status.st_size; end > 0 && length == 0;) {
    const off_t from =
        end > static_cast<off_t>(sizeof bytes) ? end - static_cast<off_t>(sizeof bytes) : 0;
    const ssize_t got = ::pread(fd, bytes, static_cast<std::size_t>(end - from), from);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : 0;
    for (ssize_t i = got; i > 0; --i) {
      const char c = bytes[i - 1];
      if (lfOnly ? c == '\n' : IsLineEnd(c) || c == CtrlZ) {
        length = static_cast<std::uint64_t>(from + i);
        break;
      }
    }
    end = from;
  }
  return 0;
}

}  // namespace

int WholeLinesLength(std::string_view name, std::uint64_t& length, bool lfOnly) {
  length = 0;
  char path[PathCapacity];
  int error = 0;
  if (!MakePath(name, path, error)) return error;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  error = WholeLinesLengthOf(fd, length, lfOnly);
  ::close(fd);
  return error;
}

int WholeLinesLength(const TextFile& file, std::uint64_t& length) {
  return WholeLinesLengthOf(file.Fd, length, file.LineEnds == TextLineEnds::LfOnly);
}

void CreateTextFile(TextWriter& file, std::string_view name, TextCreate how) {
  if (how == TextCreate::Unnamed) {
    CreateUnnamed(file, name);
  } else {
    // An exclusive create also appends: should another run append to the new
    // file before its first write, neither overwrites the other.
    int flags = how == TextCreate::Exclusive ? O_WRONLY | O_CREAT | O_EXCL | O_APPEND
                                             : O_WRONLY | O_CREAT | O_TRUNC;
    OpenWith(file, name, flags, TextFileMode::Writing);
  }
  if (file.Fd >= 0) file.OutputFrom = 0;
}

void CreateScratchTextFile(TextWriter& file, std::string_view directory) {
  OpenWith(file, directory, O_RDWR | O_TMPFILE, TextFileMode::Writing);
  if (file.Result == EOPNOTSUPP || file.Result == EISDIR || file.Result == EINVAL) {
    char path[PathCapacity];
    constexpr std::string_view Passing = "/.karvello-XXXXXX";
    file.Result = ENAMETOOLONG;
    if (directory.size() + Passing.size() >= PathCapacity) return;
    std::memcpy(path, directory.data(), directory.size());
    std::memcpy(path + directory.size(), Passing.data(), Passing.size());
    path[directory.size() + Passing.size()] = '\0';
    const int fd = ::mkostemp(path, O_CLOEXEC);
    if (fd < 0) {
      file.Result = errno;
      return;
    }
    ::unlink(path);
    file.Result = 0;
    file.Fd = fd;
    file.Mode = TextFileMode::Writing;
  }
  if (file.Fd >= 0) file.OutputFrom = 0;
}

void AppendTextFile(TextWriter& file, std::string_view name, TextAppend how) {
  const int create = how == TextAppend::OrCreate ? O_CREAT : 0;
  if (RefusedByName(file, name)) return;
  OpenWith(file, name, O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | create, TextFileMode::Writing);
  if (file.Fd < 0) return;
  int error = RefuseNoRegularFile(file);
  if (error == 0 && ::fcntl(file.Fd, F_SETFL, O_APPEND) != 0) error = errno;
  if (error == 0) error = LockForAppend(file.Fd);
  if (error == 0) error = TakeBackUnfinishedAppend(file.Fd, name);
  if (error == 0) error = RefusePackedOrBinary(file);
  if (error == 0) error = CutEndMark(file.Fd, file.Tail, file.OutputFrom);
  if (error == 0) error = LookForText(file);
  if (error != 0) {
    const TextFileRefusal refusal = file.Refusal;
    CloseWithError(file, error);
    file.Refusal = refusal;
    return;
  }
  file.MarkDue = file.OutputFrom >= 0;
}

int TakeBackUnfinishedAppendOf(std::string_view name) {
  char path[PathCapacity];
  int error = 0;
  if (!MakePath(name, path, error)) return error;
  const int fd = ::open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENXIO ? 0 : errno;
  struct stat status;
  if (::fstat(fd, &status) != 0) error = errno;
  if (error == 0 && S_ISREG(status.st_mode)) {
    error = LockForAppend(fd);
    if (error == 0) error = TakeBackUnfinishedAppend(fd, name);
  }
  ::close(fd);
  return error;
}

int TextFileAppendsAt(std::string_view name, std::uint64_t& at) {
  at = 0;
  char path[PathCapacity];
  int error = 0;
  if (!MakePath(name, path, error)) return error;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    error = errno;
  } else if (!S_ISREG(status.st_mode)) {
    at = static_cast<std::uint64_t>(status.st_size);
  } else {
    const off_t takenBack = UnfinishedAppendFrom(fd, status.st_size);
    DataTail data;
    error = ReadDataTail(fd, takenBack >= 0 ? takenBack : status.st_size, data);
    if (error == 0) at = static_cast<std::uint64_t>(data.From) + data.MarkAt;
  }
  ::close(fd);
  return error;
}

TextFileRefusal AppendRefusalOf(std::string_view name) {
  char path[PathCapacity];
  int error = 0;
  struct stat status;
  if (!MakePath(name, path, error) || ::stat(path, &status) != 0) return TextFileRefusal::None;
  if (!S_ISREG(status.st_mode)) return RefusalOfType(status.st_mode);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return TextFileRefusal::None;
  bool notText = false;
  LooksPackedOrBinary(fd, notText);
  ::close(fd);
  return notText ? TextFileRefusal::NotText : TextFileRefusal::None;
}

void DiscardTextFile(TextWriter& file) {
  file.Filled = 0;
  CloseTextFile(file);
  file.Result = 0;
}

bool TextFileIsPacked(const TextFile& file) {
  return file.Packed != nullptr;
}

void CountTowardLogLimits(TextFile& file, std::uint64_t bytes) {
  if (file.Packed != nullptr) CountTowardPackLimits(*file.Packed, bytes);
}

void NameTextFile(TextWriter& file, std::string_view name) {
  FlushTextFile(file);
  if (file.Result == 0) file.Result = LinkUnnamed(file.Fd, name);
  CloseTextFile(file);  // an unnamed file that got no name goes with its descriptor
}

namespace {

template <typename File>
void CloseAndForget(File& file) {
  // Linux releases the descriptor even when close fails, so it is never retried.
  if (file.Fd >= 0 && ::close(file.Fd) != 0 && file.Result == 0) file.Result = errno;
  Forget(file);
}

}  // namespace

void CloseTextFile(TextFile& file) {
  CloseAndForget(file);
}

void CloseTextFile(TextWriter& file) {
  if (file.Fd >= 0) FlushTextFile(file);
  // Whole, or taken back after a failed write: the mark's work is done.
  if (file.Marked && ::fremovexattr(file.Fd, AppendMarkName) != 0 && file.Result == 0)
    file.Result = errno;
  CloseAndForget(file);
}

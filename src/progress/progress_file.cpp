// The state file on disk: read whole under its lock, appended to with a
// pending append, replaced whole by a new file renamed over it.
#include "progress/progress_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "files/text_file.h"
#include "files/write_all.h"
#include "paths/paths.h"
#include "signals/ending_signal.h"

ProgressFileRecord ProgressFile;

namespace {

int OpenPath(std::string_view name, int flags, int& fd) {
  std::string path;
  if (!OsPathOf(name, path)) return ENOENT;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR && EndingSignal == 0);
  return fd < 0 ? errno : 0;
}

// The wait for another run's lock ends with EINTR when Ctrl-C comes.
int Lock(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return errno == ENOLCK || errno == EOPNOTSUPP ? 0 : errno;
    if (EndingSignal != 0) return EINTR;
  }
  return 0;
}

// Whether fd is still the file under the name: a run that replaced it holds
// the new one's lock, and ours then locks a file nobody reads.
bool StillNamed(int fd, std::string_view name) {
  bool same = false;
  return NameNamesOpenFile(name, fd, same) == 0 && same;
}

int ReadWhole(int fd, std::string& text) {
  text.clear();
  char bytes[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    text.append(bytes, static_cast<std::size_t>(got));
    at += got;
  }
}

int Sync(int fd) {
  return ::fsync(fd) == 0 ? 0 : errno;
}

void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The bytes of a file from a place on, read a chunk at a time.
struct FileCursor {
  int Fd = -1;
  off_t At = 0;  // the file's place of the chunk's end
  std::size_t Next = 0, Filled = 0;
  char Chunk[65536];
};

// The cursor's next byte; false at the file's end or a failure (error).
bool NextByte(FileCursor& cursor, unsigned char& byte, int& error) {
  while (cursor.Next == cursor.Filled) {
    const ssize_t got = ::pread(cursor.Fd, cursor.Chunk, sizeof cursor.Chunk, cursor.At);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      return false;
    }
    cursor.At += got;
    cursor.Next = 0;
    cursor.Filled = static_cast<std::size_t>(got);
  }
  byte = static_cast<unsigned char>(cursor.Chunk[cursor.Next++]);
  return true;
}

// Whether the file holds records of that length and hash at or after from.
int FileHoldsRecords(int fd, std::uint64_t from, std::uint64_t length, std::uint64_t hash,
                     bool& holds) {
  holds = false;
  struct stat status;
  if (::fstat(fd, &status) != 0) return errno;
  // Records longer than what follows from cannot be there.
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (length == 0 || size < from || size - from < length) return 0;
  // The hash of the last length bytes, rolled on byte by byte: the byte that
  // leaves the window is read again, length bytes behind the one that comes.
  std::uint64_t power = 1;  // RecordsHashBase to the length - 1
  for (std::uint64_t i = 1; i < length; ++i) power *= RecordsHashBase;
  const auto coming = std::make_unique<FileCursor>();
  const auto leaving = std::make_unique<FileCursor>();
  coming->Fd = leaving->Fd = fd;
  coming->At = leaving->At = static_cast<off_t>(from);
  std::uint64_t rolled = 0;
  std::uint64_t seen = 0;
  int error = 0;
  unsigned char in = 0, out = 0;
  while (!holds && NextByte(*coming, in, error)) {
    if (seen >= length) {
      if (!NextByte(*leaving, out, error)) break;
      rolled -= out * power;
    }
    rolled = rolled * RecordsHashBase + in;
    ++seen;
    holds = seen >= length && rolled == hash;
  }
  return error;
}

// Station records of a pending append whose report records never landed,
// taken back when they are what the station file ends with, past where it
// ended before the append; records that another append put after them stay.
int TakeBackStationRecords(std::string_view stationName, const PendingCount& pending) {
  int fd = -1;
  if (const int error = OpenPath(stationName, O_RDWR | O_NONBLOCK | O_NOCTTY, fd); error != 0)
    return error == ENOENT ? 0 : error;
  struct stat status {};
  int error = ::fstat(fd, &status) != 0 ? errno : 0;
  if (error == 0 && S_ISREG(status.st_mode)) error = Lock(fd);
  if (error == 0 && ::fstat(fd, &status) != 0) error = errno;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (error == 0 && S_ISREG(status.st_mode) && size >= pending.StationLength &&
      size - pending.StationLength >= pending.StationFrom) {
    const std::uint64_t from = size - pending.StationLength;
    bool holds = false;
    error = FileHoldsRecords(fd, from, pending.StationLength, pending.StationHash, holds);
    if (error == 0 && holds && ::ftruncate(fd, static_cast<off_t>(from)) != 0) error = errno;
  }
  ::close(fd);
  return error;
}

// Each pending append is settled now, once: one found in the report counts,
// one not found never landed (and its station records are taken back). Left
// in the file, a later append of the same records (the lines counted again)
// would be taken for it. An append that was cut off is taken back first, as
// the next append would take it back: records it left are no records.
int SettlePending(std::string_view reportName, std::string_view stationName) {
  if (ProgressFile.State.Pending.empty()) return 0;
  ProgressFile.FailedName = reportName;
  if (const int error = TakeBackUnfinishedAppendOf(reportName); error != 0) return error;
  for (const PendingCount& pending : ProgressFile.State.Pending) {
    ProgressFile.FailedName = reportName;
    bool holds = false;
    if (const int error = ReportHoldsRecords(reportName, pending.ReportFrom, pending.RecordsLength,
                                             pending.RecordsHash, holds);
        error != 0)
      return error;
    if (holds) {
      KeepCountedLog(ProgressFile.State, pending.Log);
    } else if (pending.StationLength > 0) {
      ProgressFile.FailedName = stationName;
      if (const int error = TakeBackStationRecords(stationName, pending); error != 0) return error;
    }
  }
  ProgressFile.State.Pending.clear();
  ProgressFile.FailedName = ProgressFile.Name;
  return SaveProgress();
}

}  // namespace

int HoldProgress(std::string_view name, std::string_view reportName, std::string_view stationName,
                 ProgressDamage& damage) {
  ReleaseProgress();
  ProgressFile.Name = name;
  ProgressFile.FailedName = name;
  int fd = -1;
  for (;;) {
    if (const int error = OpenPath(name, O_RDWR | O_CREAT | O_APPEND, fd); error != 0) return error;
    if (const int error = Lock(fd); error != 0) {
      Close(fd);
      return error;
    }
    if (StillNamed(fd, name)) break;
    Close(fd);
  }
  ProgressFile.Fd = fd;
  std::string text;
  if (const int error = ReadWhole(fd, text); error != 0) {
    ReleaseProgress();
    return error;
  }
  ProgressFile.WasThere = !text.empty();
  if (!ReadProgressText(text, ProgressFile.State, damage)) {
    ReleaseProgress();
    return EBADMSG;
  }
  const int error = SettlePending(reportName, stationName);
  if (error != 0) ReleaseProgress();
  return error;
}

int WritePending(const std::vector<PendingCount>& pending) {
  // A state file that this run made empty gets its first line with them.
  std::string text = ProgressFile.WasThere ? std::string() : ProgressText(ProgressRecord{});
  for (const PendingCount& log : pending) text += PendingLine(log);
  if (const int error = WriteAll(ProgressFile.Fd, text); error != 0) return error;
  ProgressFile.WasThere = true;
  ProgressFile.State.Pending.insert(ProgressFile.State.Pending.end(), pending.begin(),
                                    pending.end());
  return Sync(ProgressFile.Fd);
}

// The new file is locked before it takes the name, so that the lock is
// never let go of between the two files.
int SaveProgress() {
  const std::string newName = ProgressFile.Name + ".new";
  int fd = -1;
  int error = OpenPath(newName, O_RDWR | O_CREAT | O_TRUNC | O_APPEND, fd);
  if (error != 0) return error;
  error = Lock(fd);
  if (error == 0) error = WriteAll(fd, ProgressText(ProgressFile.State));
  if (error == 0) error = Sync(fd);
  if (error == 0 && ::rename(newName.c_str(), ProgressFile.Name.c_str()) != 0) error = errno;
  if (error != 0) {
    Close(fd);
    ::unlink(newName.c_str());
    return error;
  }
  ProgressFile.State.Pending.clear();
  ProgressFile.WasThere = true;
  Close(ProgressFile.Fd);
  ProgressFile.Fd = fd;
  return SyncDirectory(AT_FDCWD, PathDirectory(ProgressFile.Name));
}

void ReleaseProgress() {
  Close(ProgressFile.Fd);
}

int ReportHoldsRecords(std::string_view reportName, std::uint64_t from, std::uint64_t length,
                       std::uint64_t hash, bool& holds) {
  holds = false;
  int fd = -1;
  if (const int error = OpenPath(reportName, O_RDONLY, fd); error != 0)
    return error == ENOENT ? 0 : error;
  const int error = FileHoldsRecords(fd, from, length, hash, holds);
  ::close(fd);
  return error;
}

int SyncFile(std::string_view name) {
  int fd = -1;
  if (const int error = OpenPath(name, O_RDONLY, fd); error != 0) return error;
  const int error = Sync(fd);
  ::close(fd);
  return error;
}

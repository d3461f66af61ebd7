// Writing: output gathers in the file's buffer and leaves in as few write()
// calls as the OS allows, so a record that fits the buffer lands whole.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/text_file.h"
#include "files/write_all.h"

namespace {

bool Writable(TextWriter& file) {
  if (file.Mode != TextFileMode::Writing && file.Result == 0) file.Result = EBADF;
  return file.Mode == TextFileMode::Writing && file.Result == 0;
}

// Takes back what the output put in the file after a failed write of
// written bytes (Sent counts them already); see FlushTextFile.
void TakeBackOutput(TextWriter& file, std::uint32_t written) {
  const off_t end = ::lseek(file.Fd, 0, SEEK_CUR);
  struct stat info;
  if (end < 0 || ::fstat(file.Fd, &info) != 0 || info.st_size != end) return;
  off_t to = end - static_cast<off_t>(written);
  if (file.OutputFrom >= 0 && static_cast<std::uint64_t>(end - file.OutputFrom) == file.Sent)
    to = static_cast<off_t>(file.OutputFrom);
  if (to < 0 || to == end) return;
  if (::ftruncate(file.Fd, to) != 0) return;
}

// Before the first write of an append that a kill could cut, the file is
// marked with where the append's output begins (see AppendTextFile). Linux
// cuts a write only where it crosses a page (a multiple of 4096 bytes at
// least), so a record that lies within one needs no mark. A file system
// without such marks is written unmarked.
void MarkAppend(TextWriter& file) {
  file.MarkDue = false;
  char mark[24];
  const int length =
      std::snprintf(mark, sizeof mark, "%lld", static_cast<long long>(file.OutputFrom));
  file.Marked =
      ::fsetxattr(file.Fd, AppendMarkName, mark, static_cast<std::size_t>(length), 0) == 0;
}

// Hands the first count bytes of the output to the OS and keeps the rest.
void WriteOut(TextWriter& file, std::uint32_t count) {
  const std::uint64_t at = static_cast<std::uint64_t>(file.OutputFrom) + file.Sent;
  if (file.MarkDue && count > 0 && at / 4096 != (at + count - 1) / 4096) MarkAppend(file);
  std::size_t done = 0;
  const int error = WriteAll(file.Fd, std::string_view(file.Buffer, count), done);
  file.Sent += done;
  if (error != 0) {
    file.Result = error;
    TakeBackOutput(file, static_cast<std::uint32_t>(done));
    file.Filled = 0;
    return;
  }
  std::memmove(file.Buffer, file.Buffer + count, file.Filled - count);
  file.Filled -= count;
}

// A full buffer leaves up to its last line end; only a line longer than the
// buffer leaves in pieces.
void MakeRoom(TextWriter& file) {
  const void* lastLf = ::memrchr(file.Buffer, '\n', file.Filled);
  WriteOut(file, lastLf == nullptr ? file.Filled
                                   : static_cast<std::uint32_t>(static_cast<const char*>(lastLf) -
                                                                file.Buffer + 1));
}

}  // namespace

void MarkJointAppend(TextWriter& file, TextWriter& other, std::string_view otherName) {
  const std::size_t slash = otherName.rfind('/');
  if (slash != std::string_view::npos) otherName.remove_prefix(slash + 1);
  if (file.OutputFrom < 0 || other.OutputFrom < 0 || otherName.empty()) return;
  std::string mark = std::to_string(file.OutputFrom) + " " + std::to_string(other.OutputFrom) + " ";
  mark += otherName;
  file.MarkDue = false;
  file.Marked = ::fsetxattr(file.Fd, AppendMarkName, mark.data(), mark.size(), 0) == 0;
  // The other file's output is taken back with this one's, so it is not
  // marked on its own: its own mark, gone at its close, could outlast this
  // one's and take back records whose partners stay.
  if (file.Marked) other.MarkDue = false;
}

void TakeBackAppend(TextWriter& file) {
  file.Filled = 0;
  struct stat info;
  if (file.Fd >= 0 && file.OutputFrom >= 0 && file.Sent > 0 && ::fstat(file.Fd, &info) == 0 &&
      static_cast<std::uint64_t>(info.st_size) ==
          static_cast<std::uint64_t>(file.OutputFrom) + file.Sent &&
      ::ftruncate(file.Fd, static_cast<off_t>(file.OutputFrom)) != 0 && file.Result == 0)
    file.Result = errno;
  CloseTextFile(file);
}

void FlushTextFile(TextWriter& file) {
  if (!Writable(file)) return;
  WriteOut(file, file.Filled);
}

void WriteText(TextWriter& file, std::string_view text) {
  while (!text.empty() && Writable(file)) {
    if (file.Filled == TextFileBufferSize) {
      MakeRoom(file);
      continue;
    }
    std::size_t room = TextFileBufferSize - file.Filled;
    std::size_t take = text.size() < room ? text.size() : room;
    std::memcpy(file.Buffer + file.Filled, text.data(), take);
    file.Filled += static_cast<std::uint32_t>(take);
    text.remove_prefix(take);
  }
}

void WriteTextChar(TextWriter& file, char c) {
  WriteText(file, std::string_view(&c, 1));
}

void EndTextLine(TextWriter& file) {
  WriteText(file, "\r\n");
}

// Straight from the scratch file into the output's buffer, a buffer at a time.
void WriteScratchCopy(TextWriter& file, TextWriter& scratch) {
  FlushTextFile(scratch);
  if (scratch.Result != 0) {
    if (file.Result == 0) file.Result = scratch.Result;
    return;
  }
  for (std::uint64_t at = 0; at < scratch.Sent && Writable(file);) {
    if (file.Filled == TextFileBufferSize) {
      MakeRoom(file);
      continue;
    }
    const std::uint64_t left = scratch.Sent - at;
    const std::size_t room = TextFileBufferSize - file.Filled;
    const ssize_t got =
        ::pread(scratch.Fd, file.Buffer + file.Filled,
                left < room ? static_cast<std::size_t>(left) : room, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The scratch file cannot have shrunk but by a fault.
      scratch.Result = got < 0 ? errno : EIO;
      file.Result = scratch.Result;
      file.Filled = 0;
      TakeBackOutput(file, 0);
      return;
    }
    file.Filled += static_cast<std::uint32_t>(got);
    at += static_cast<std::uint64_t>(got);
  }
}

// Reading lines: the hot path of every scan, so lines are taken where they
// lie in the buffer, by its list of line ends, and the OS is touched only to
// refill it.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive/packed_file.h"
#include "files/text_file.h"
#include "files/text_file_in_place.h"
#include "files/text_file_line_ends.h"
#include "files/text_file_source.h"
#include "signals/ending_signal.h"

namespace {

// True when a byte is waiting in the buffer, refilling it when it is used up.
bool Refill(TextFile& file) {
  if (file.Next < file.Filled) return true;
  if (file.Mode != TextFileMode::Reading) {
    if (file.Result == 0) file.Result = EBADF;
    return false;
  }
  if (file.DataEnded) return false;
  const std::size_t got = ReadFromSource(file, file.Buffer, TextFileBufferSize);
  file.Next = 0;
  file.Filled = static_cast<std::uint32_t>(got);
  if (got > 0) {
    MapLineEnds(file);
    return true;
  }
  file.DataEnded = true;
  file.EndsCover = 0;
  file.EndAt = 0;
  file.Ends[0] = NoLineEnd;
  return false;
}

inline bool EndsLineOrFile(unsigned char c) {
  return c <= 26 && (c == 13 || c == 10 || c == 26);
}

// The first CR, LF or Ctrl-Z in [from, end), or end: eight bytes at a time as
// one word.
const char* FindLineStop(const char* from, const char* end) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull;
  constexpr std::uint64_t Highs = 0x8080808080808080ull;
  while (end - from >= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
    if (((word - Ones * 27) & ~word & Highs) != 0) {
      for (int i = 0; i < 8; ++i)
        if (EndsLineOrFile(static_cast<unsigned char>(from[i]))) return from + i;
    }
    from += 8;
  }
  while (from != end && !EndsLineOrFile(static_cast<unsigned char>(*from))) ++from;
  return from;
}

// A line that ends at an LF alone, read the long way: a bare CR and a Ctrl-Z
// are bytes of it, and a CR just before the LF belongs to the line end,
// also when the refill falls between the two.
std::size_t CopyLongWayToLf(TextFile& file, char* chars, std::size_t capacity) {
  std::size_t length = 0;
  std::size_t run = 0;  // the line's bytes so far, kept or cut
  while (Refill(file)) {
    const char* begin = file.Buffer + file.Next;
    const char* end = file.Buffer + file.Filled;
    const char* stop = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
    if (stop == nullptr) stop = end;
    const std::size_t piece = static_cast<std::size_t>(stop - begin);
    const std::size_t take = piece < capacity - length ? piece : capacity - length;
    std::memcpy(chars + length, begin, take);
    length += take;
    run += piece;
    file.Next += static_cast<std::uint32_t>(piece);
    if (stop == end) continue;
    ++file.Next;
    // The CR of the CR LF was kept only when nothing of the line was cut.
    if (run == length && length > 0 && chars[length - 1] == '\r') --length;
    return length;
  }
  return length;
}

// A line read neither in place nor in one piece: one that crosses a refill,
// follows the buffer read at the open, or runs to the end of the data.
std::size_t CopyLongWay(TextFile& file, char* chars, std::size_t capacity) {
  if (file.LineEnds == TextLineEnds::LfOnly) return CopyLongWayToLf(file, chars, capacity);
  std::size_t length = 0;
  while (Refill(file)) {
    const char* begin = file.Buffer + file.Next;
    const char* end = file.Buffer + file.Filled;
    const char* stop = FindLineStop(begin, end);
    std::size_t run = static_cast<std::size_t>(stop - begin);
    std::size_t take = run < capacity - length ? run : capacity - length;
    std::memcpy(chars + length, begin, take);
    length += take;
    file.Next += static_cast<std::uint32_t>(run);
    if (stop == end) continue;
    // The Ctrl-Z stays unread: the file is at its end from now on.
    if (*stop == CtrlZ) return length;
    ++file.Next;
    if (*stop == '\r' && Refill(file) && file.Buffer[file.Next] == '\n') ++file.Next;
    return length;
  }
  return length;
}

// A copy shorter than its room is followed by a CR, as a line in place is by
// its line end.
[[gnu::noinline]] std::size_t ReadLongWay(TextFile& file, char* chars, std::size_t capacity) {
  const std::size_t length = CopyLongWay(file, chars, capacity);
  if (length < capacity) chars[length] = '\r';
  return length;
}

}  // namespace

std::size_t ReadFromSource(TextFile& file, char* into, std::size_t capacity) {
  if (file.Limit - file.Taken < capacity)
    capacity = static_cast<std::size_t>(file.Limit - file.Taken);
  if (capacity == 0) return 0;
  if (file.Packed != nullptr) {
    const std::int64_t got = ReadPackedData(*file.Packed, into, capacity);
    if (got > 0) {
      file.Taken += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (got < 0 && file.Packed->Failure == PackFailure::ReadFailed)
      file.Result = file.Packed->OsError;
    return 0;
  }
  for (;;) {
    const ssize_t got = ::read(file.Fd, into, capacity);
    // A line without an end (/dev/zero) never reaches a poll point: an ending
    // signal ends the reading here, as EINTR.
    const bool cut = EndingSignal != 0;
    if (got > 0 && !cut) {
      file.Taken += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (got < 0 && errno == EINTR && !cut) continue;
    if (cut) {
      file.Result = EINTR;
    } else if (got < 0) {
      file.Result = errno;
    }
    return 0;
  }
}

std::string_view ReadTextLineAcrossRefill(TextFile& file, char* spill, std::size_t capacity) {
  // The buffer read at the open (to look for a byte-order mark) has no list of
  // its line ends yet.
  if (file.Mode == TextFileMode::Reading && file.EndsCover != file.Filled) {
    MapLineEnds(file);
    if (file.EndsCover > 0) return ReadTextLineInPlace(file, spill, capacity);
  }
  const std::size_t length = ReadLongWay(file, spill, capacity);
  file.EndAt = CatchUpLineEnds(file, file.Next, file.EndAt);
  return {spill, length};
}

void EmptyTextBuffer(TextFile& file) {
  file.Taken = 0;
  file.Limit = NoTextLimit;
  file.Next = 0;
  file.Filled = 0;
  file.DataEnded = false;
  file.EndsCover = 0;
  file.EndAt = 0;
  file.Ends[0] = NoLineEnd;
  file.LineEnds = TextLineEnds::PcText;
}

bool ReadMoreOfHead(TextFile& file) {
  const std::size_t got =
      ReadFromSource(file, file.Buffer + file.Filled, TextFileBufferSize - file.Filled);
  if (file.Result != 0) {
    if (file.Result != EINTR) file.Result = 0;
    return false;
  }
  if (got == 0) file.DataEnded = true;
  file.Filled += static_cast<std::uint32_t>(got);
  return true;
}

std::string_view TextFileBeginning(TextFile& file, std::size_t length) {
  if (length > TextFileBufferSize) length = TextFileBufferSize;
  while (file.Mode == TextFileMode::Reading && file.Filled < length && !file.DataEnded &&
         file.Result == 0) {
    const std::size_t got =
        ReadFromSource(file, file.Buffer + file.Filled, TextFileBufferSize - file.Filled);
    if (got == 0) file.DataEnded = true;
    file.Filled += static_cast<std::uint32_t>(got);
  }
  return {file.Buffer, file.Filled < length ? file.Filled : length};
}

void ReadTextFileToItsEnd(TextFile& file) {
  file.Next = file.Filled;
  while (Refill(file)) file.Next = file.Filled;
}

bool TextFileAtEndAfterRefill(TextFile& file) {
  if (!Refill(file)) return true;
  return file.Buffer[file.Next] == CtrlZ && file.LineEnds == TextLineEnds::PcText;
}

void EndLinesAtLfOnly(TextFile& file, std::uint32_t from) {
  file.LineEnds = TextLineEnds::LfOnly;
  if (from < file.Next) file.Next = from;
  // The buffer read at the open is listed by the first read, under the new rule.
  if (file.EndsCover == 0 || file.Filled == 0) return;
  MapLineEnds(file);
}

std::size_t ReadTextLineInto(TextFile& file, char* chars, std::size_t capacity) {
  const std::string_view line = ReadTextLineInPlace(file, chars, capacity);
  if (line.data() != chars) std::memcpy(chars, line.data(), line.size());
  return line.size();
}

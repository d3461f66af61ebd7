/*
 * Cuts text that arrives in chunks into lines and passes each to a callback once its end is seen.
 * A line that lies whole in one chunk goes out straight from it; one that spans chunks is gathered
 * in the LedgerLines state first. That state lasts between feeds, so a text needs StartLedgerLines
 * before its first chunk and EndLedgerLines after its last. Both whole-text feeders make that last
 * call themselves, the file one only when no read failed.
 */
#include "ledger/ledger_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "files/text_file.h"
#include "paths/paths.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// length counts the whole line while line may be cut, so the mark comes off both. A text of just
// the three mark bytes drops to length 0 and, with last set, gives no line.
void Give(LedgerLines& lines, std::string_view line, std::uint64_t length, bool last) {
  if (lines.AtStart) {
    lines.AtStart = false;
    if (line.starts_with(ByteOrderMark)) {
      line.remove_prefix(ByteOrderMark.size());
      length -= ByteOrderMark.size();
    }
  }
  // Text without a line end after it that is empty is no line.
  if (last && length == 0) return;
  lines.Sink(lines.Context, line, length > LedgerLineLimit);
}

void Hold(LedgerLines& lines, const char* bytes, std::size_t count) {
  // The place counts from the line's start, so Length must not have grown yet: 10 bytes from
  // earlier chunks and a Ctrl-Z at index 4 make 14.
  if (lines.FirstCtrlZ == ~0ull)
    if (const void* mark = std::memchr(bytes, CtrlZ, count))
      lines.FirstCtrlZ =
          lines.Length + static_cast<std::size_t>(static_cast<const char*>(mark) - bytes);
  std::size_t room = sizeof lines.Line - lines.Held;
  std::size_t kept = std::min(room, count);
  std::memcpy(lines.Line + lines.Held, bytes, kept);
  lines.Held += kept;
  // Grows by the full count even when Line has no room left, so Give can still tell that the line
  // is too long.
  lines.Length += count;
}

void GiveHeld(LedgerLines& lines, std::uint64_t length, bool last) {
  std::size_t held = static_cast<std::size_t>(std::min<std::uint64_t>(lines.Held, length));
  Give(lines, std::string_view(lines.Line, held), length, last);
  lines.Held = 0;
  lines.Length = 0;
  lines.FirstCtrlZ = ~0ull;
}

// The first CR or LF in [at, end), or end.
const char* NextLineEnd(const char* at, const char* end, const char*& cr, const char*& lf) {
  // A place before at is used up and searched anew; end means none is left in this chunk.
  if (cr == nullptr || cr < at) {
    cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
    if (cr == nullptr) cr = end;
  }
  if (lf == nullptr || lf < at) {
    lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (lf == nullptr) lf = end;
  }
  return std::min(cr, lf);
}

}  // namespace

void StartLedgerLines(LedgerLines& lines, LedgerLineSink sink, void* context) {
  lines.Sink = sink;
  lines.Context = context;
  lines.AtStart = true;
  lines.AfterCr = false;
  lines.Length = 0;
  lines.FirstCtrlZ = ~0ull;
  lines.Held = 0;
}

void FeedLedgerLines(LedgerLines& lines, std::string_view chunk) {
  const char* at = chunk.data();
  const char* const end = at + chunk.size();
  if (at == end) return;
  if (lines.AfterCr) {
    lines.AfterCr = false;
    if (*at == '\n') ++at;
  }
  // Where the next CR and LF stand: each memchr runs once per stretch
  // without that byte, not once per line.
  const char* cr = nullptr;
  const char* lf = nullptr;
  while (at < end) {
    const char* stop = NextLineEnd(at, end, cr, lf);
    if (stop == end) {
      Hold(lines, at, static_cast<std::size_t>(end - at));
      return;
    }
    const std::size_t count = static_cast<std::size_t>(stop - at);
    if (lines.Length == 0) {
      Give(lines, std::string_view(at, std::min(count, LedgerLineLimit + 1)), count, false);
    } else {
      Hold(lines, at, count);
      GiveHeld(lines, lines.Length, false);
    }
    if (*stop == '\r') {
      // The line has gone out already; a LF opening the next chunk must not count as an empty
      // line.
      if (stop + 1 == end) {
        lines.AfterCr = true;
      } else if (stop[1] == '\n') {
        ++stop;
      }
    }
    at = stop + 1;
  }
}

void EndLedgerLines(LedgerLines& lines) {
  // No line end follows: the text ends at the line's first Ctrl-Z.
  std::uint64_t length = std::min(lines.Length, lines.FirstCtrlZ);
  // For abc, Ctrl-Z, junk the length is 3 and abc goes out; a Ctrl-Z at the line's start leaves 0
  // and gives nothing.
  GiveHeld(lines, length, true);
}

int FeedLedgerFile(LedgerLines& lines, std::string_view name) {
  std::string path;
  if (!OsPathOf(name, path)) return ENOENT;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  constexpr std::size_t ChunkSize = 64 * 1024;
  auto chunk = std::make_unique_for_overwrite<char[]>(ChunkSize);
  int result = 0;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.get(), ChunkSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result = errno;
    if (got <= 0) break;
    FeedLedgerLines(lines, std::string_view(chunk.get(), static_cast<std::size_t>(got)));
  }
  ::close(fd);
  if (result == 0) EndLedgerLines(lines);
  return result;
}

void FeedLedgerBytes(LedgerLines& lines, std::string_view bytes, std::size_t chunkSize) {
  // Empty bytes leave the step at 0, but then the loop never runs.
  if (chunkSize == 0) chunkSize = bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += chunkSize)
    FeedLedgerLines(lines, bytes.substr(at, chunkSize));
  EndLedgerLines(lines);
}

// Reading lines: the hot path of every scan, so it scans the buffer in place
// and touches the OS only to refill it.
#include <unistd.h>

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cerrno>
#include <cstring>

#include "platform/run_end.h"
#include "platform/text_file.h"

namespace {

// True when a byte is waiting in the buffer, refilling it when it is used up.
bool Refill(TextFile& file) {
  if (file.Next < file.Filled) return true;
  if (file.Mode != TextFileMode::Reading) {
    if (file.Result == 0) file.Result = EBADF;
    return false;
  }
  if (file.DataEnded) return false;
  for (;;) {
    ssize_t got = ::read(file.Fd, file.Buffer, TextFileBufferSize);
    // A line without an end (/dev/zero) never reaches a poll point.
    EndRunOnPendingSignal();
    if (got > 0) {
      file.Next = 0;
      file.Filled = static_cast<std::uint32_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) file.Result = errno;
    file.DataEnded = true;
    file.Next = 0;
    file.Filled = 0;
    return false;
  }
}

inline bool EndsLineOrFile(unsigned char c) {
  return c <= 26 && (c == 13 || c == 10 || c == 26);
}

// The first CR, LF or Ctrl-Z in [from, end), or end. Log text is mostly
// printable and lines run to some fifty bytes, so the bytes are tested
// sixteen at a time where the processor can (SSE2 is part of every x86-64),
// else eight at a time as one word.
#if defined(__SSE2__)
const char* FindLineStop(const char* from, const char* end) {
  const __m128i cr = _mm_set1_epi8(13), lf = _mm_set1_epi8(10), ctrlZ = _mm_set1_epi8(CtrlZ);
  while (end - from >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                 _mm_cmpeq_epi8(bytes, ctrlZ));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask != 0) return from + std::countr_zero(mask);
    from += 16;
  }
  while (from != end && !EndsLineOrFile(static_cast<unsigned char>(*from))) ++from;
  return from;
}
#else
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
#endif

}  // namespace

bool TextFileAtEndAfterRefill(TextFile& file) {
  if (!Refill(file)) return true;
  return file.Buffer[file.Next] == CtrlZ;
}

std::size_t ReadTextLineInto(TextFile& file, char* chars, std::size_t capacity) {
  // Nearly every line lies whole in the buffer, its line end too: it is
  // taken in one go, without the refills that a line across two buffers needs.
  if (file.Next < file.Filled) {
    const char* begin = file.Buffer + file.Next;
    const char* end = file.Buffer + file.Filled;
    const char* stop = FindLineStop(begin, end);
    if (stop + 1 < end && *stop != CtrlZ) {
      std::size_t run = static_cast<std::size_t>(stop - begin);
      std::size_t take = run < capacity ? run : capacity;
      std::memcpy(chars, begin, take);
      file.Next += static_cast<std::uint32_t>(run + 1 + (stop[0] == '\r' && stop[1] == '\n'));
      return take;
    }
  }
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

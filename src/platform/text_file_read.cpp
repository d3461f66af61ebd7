// Reading lines: the hot path of every scan, so it scans the buffer in place
// and touches the OS only to refill it.
#include <unistd.h>

#include <bit>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cerrno>
#include <cstring>

#include "platform/run_end.h"
#include "platform/text_file.h"

namespace {

void MapStops(TextFile& file);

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
      MapStops(file);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) file.Result = errno;
    file.DataEnded = true;
    file.Next = 0;
    file.Filled = 0;
    file.StopsCover = 0;
    return false;
  }
}

inline bool EndsLineOrFile(unsigned char c) {
  return c <= 26 && (c == 13 || c == 10 || c == 26);
}

// The first CR, LF or Ctrl-Z in [from, end), or end: eight bytes at a time as
// one word, for lines too long for the short-line path and for the buffer's end.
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

// The line that ends run bytes on is taken when its line end lies in the
// buffer, with the byte after it that may complete a CR LF, and is no Ctrl-Z:
// the rest goes the long way round.
inline bool TakesLine(const TextFile& file, std::uint32_t run) {
  return file.Next + run + 1 < file.Filled && file.Buffer[file.Next + run] != CtrlZ;
}

inline std::uint32_t LineEndLength(const char* stop) {
  return 1u + (stop[0] == '\r' && stop[1] == '\n');
}

// Log lines run to some fifty bytes, so nearly every line is found and copied
// in one go from a block of 64 bytes: one search for its end, one copy of the
// whole block (the bytes beyond the line are harmless in the line's text), and
// no branch that depends on the line's length.
constexpr std::uint32_t ShortLineBlock = 64;

#if defined(__x86_64__)
// Bit i is set when byte i of the block is CR, LF or Ctrl-Z. SSE2 is part of
// every x86-64; AVX2 is used where the processor has it.
inline std::uint64_t StopsOf16(__m128i bytes) {
  const __m128i cr = _mm_set1_epi8(13), lf = _mm_set1_epi8(10), ctrlZ = _mm_set1_epi8(CtrlZ);
  __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                               _mm_cmpeq_epi8(bytes, ctrlZ));
  return static_cast<std::uint16_t>(_mm_movemask_epi8(stops));
}

inline std::uint64_t StopMaskSse2(const char* block, char* copy) {
  const auto* from = reinterpret_cast<const __m128i*>(block);
  auto* to = reinterpret_cast<__m128i*>(copy);
  const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1),
                c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
  _mm_storeu_si128(to, a);
  _mm_storeu_si128(to + 1, b);
  _mm_storeu_si128(to + 2, c);
  _mm_storeu_si128(to + 3, d);
  return StopsOf16(a) | StopsOf16(b) << 16 | StopsOf16(c) << 32 | StopsOf16(d) << 48;
}

[[gnu::target("avx2")]] inline std::uint64_t StopsOf32(__m256i bytes) {
  const __m256i cr = _mm256_set1_epi8(13), lf = _mm256_set1_epi8(10),
                ctrlZ = _mm256_set1_epi8(CtrlZ);
  __m256i stops =
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), _mm256_cmpeq_epi8(bytes, lf)),
                      _mm256_cmpeq_epi8(bytes, ctrlZ));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(stops));
}

[[gnu::target("avx2")]] inline std::uint64_t StopMaskAvx2(const char* block, char* copy) {
  const auto* from = reinterpret_cast<const __m256i*>(block);
  auto* to = reinterpret_cast<__m256i*>(copy);
  const __m256i a = _mm256_loadu_si256(from), b = _mm256_loadu_si256(from + 1);
  _mm256_storeu_si256(to, a);
  _mm256_storeu_si256(to + 1, b);
  return StopsOf32(a) | StopsOf32(b) << 32;
}
// The stops of the buffer's blocks up to the one that holds its last byte;
// the bits past Filled are never looked at.
void MapStopsSse2(TextFile& file) {
  char copy[ShortLineBlock];
  for (std::uint32_t block = 0; block * ShortLineBlock < file.Filled; ++block)
    file.Stops[block] = StopMaskSse2(file.Buffer + block * ShortLineBlock, copy);
}

[[gnu::target("avx2")]] void MapStopsAvx2(TextFile& file) {
  for (std::uint32_t block = 0; block * ShortLineBlock < file.Filled; ++block) {
    const auto* from = reinterpret_cast<const __m256i*>(file.Buffer + block * ShortLineBlock);
    file.Stops[block] =
        StopsOf32(_mm256_loadu_si256(from)) | StopsOf32(_mm256_loadu_si256(from + 1)) << 32;
  }
}
#else
inline std::uint64_t StopMaskWords(const char* block, char* copy) {
  std::memcpy(copy, block, ShortLineBlock);
  std::uint64_t mask = 0;
  for (std::uint32_t i = 0; i < ShortLineBlock; ++i)
    mask |= static_cast<std::uint64_t>(EndsLineOrFile(static_cast<unsigned char>(block[i]))) << i;
  return mask;
}
#endif

[[gnu::noinline]] std::size_t ReadLongWay(TextFile& file, char* chars, std::size_t capacity) {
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

template <std::uint64_t (*StopMask)(const char*, char*)>
[[gnu::always_inline]] inline std::size_t ReadLineWith(TextFile& file, char* chars,
                                                       std::size_t capacity) {
  if (capacity >= ShortLineBlock && file.Filled - file.Next >= ShortLineBlock) {
    const char* begin = file.Buffer + file.Next;
    const std::uint64_t stops = StopMask(begin, chars);
    if (stops != 0) {
      const auto run = static_cast<std::uint32_t>(std::countr_zero(stops));
      if (TakesLine(file, run)) {
        file.Next += run + LineEndLength(begin + run);
        return run;
      }
    }
  }
  return ReadLongWay(file, chars, capacity);
}

#if defined(__x86_64__)
std::size_t ReadLineSse2(TextFile& file, char* chars, std::size_t capacity) {
  return ReadLineWith<StopMaskSse2>(file, chars, capacity);
}
[[gnu::target("avx2")]] std::size_t ReadLineAvx2(TextFile& file, char* chars,
                                                 std::size_t capacity) {
  return ReadLineWith<StopMaskAvx2>(file, chars, capacity);
}

// The reader for the processor the program runs on, picked at the first
// line; from then on each call goes straight to it (a jump, no test).
using LineReader = std::size_t (*)(TextFile&, char*, std::size_t);
std::size_t PickLineReader(TextFile& file, char* chars, std::size_t capacity);
LineReader ReadLine = PickLineReader;
std::size_t PickLineReader(TextFile& file, char* chars, std::size_t capacity) {
  __builtin_cpu_init();
  ReadLine = __builtin_cpu_supports("avx2") ? ReadLineAvx2 : ReadLineSse2;
  return ReadLine(file, chars, capacity);
}

using StopMapper = void (*)(TextFile&);
void PickStopMapper(TextFile& file);
StopMapper MapStopsWith = PickStopMapper;
void PickStopMapper(TextFile& file) {
  __builtin_cpu_init();
  MapStopsWith = __builtin_cpu_supports("avx2") ? MapStopsAvx2 : MapStopsSse2;
  MapStopsWith(file);
}
#endif

void MapStops(TextFile& file) {
#if defined(__x86_64__)
  MapStopsWith(file);
#else
  char copy[ShortLineBlock];
  for (std::uint32_t block = 0; block * ShortLineBlock < file.Filled; ++block)
    file.Stops[block] = StopMaskWords(file.Buffer + block * ShortLineBlock, copy);
#endif
  file.StopsCover = file.Filled;
}

}  // namespace

std::string_view ReadTextLineAcrossRefill(TextFile& file, char* spill, std::size_t capacity) {
  // The buffer read at the open (to look for a byte-order mark) has no stops yet.
  if (file.Mode == TextFileMode::Reading && file.StopsCover != file.Filled) {
    MapStops(file);
    if (file.StopsCover > 0) return ReadTextLineInPlace(file, spill, capacity);
  }
  return {spill, ReadLongWay(file, spill, capacity)};
}

bool TextFileAtEndAfterRefill(TextFile& file) {
  if (!Refill(file)) return true;
  return file.Buffer[file.Next] == CtrlZ;
}

#if defined(__x86_64__)
std::size_t ReadTextLineInto(TextFile& file, char* chars, std::size_t capacity) {
  return ReadLine(file, chars, capacity);
}
#else
std::size_t ReadTextLineInto(TextFile& file, char* chars, std::size_t capacity) {
  return ReadLineWith<StopMaskWords>(file, chars, capacity);
}
#endif

// The list of a read buffer's line ends, made once per refill: the hot part
// of reading a log after the kernel's copy, so it runs on the widest vectors
// the processor has, picked at the first refill.
#include "files/text_file_line_ends.h"

#include <bit>
#if defined(__x86_64__)
#include <immintrin.h>
#if __has_include(<sys/platform/x86.h>)
// The header is written in C, whose _Bool clang's C++ does not take.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#endif
#endif

namespace {

constexpr std::uint32_t Block = 64;

// The masks of a block's line ends and of its Ctrl-Z bytes.
struct BlockEnds {
  std::uint64_t Ends;
  std::uint64_t CtrlZs;
};

// From the masks of a block's LF, CR and Ctrl-Z bytes, and whether the byte
// after the block is an LF: a CR that an LF follows ends no line; its LF does.
inline BlockEnds EndsOf(std::uint64_t lf, std::uint64_t cr, std::uint64_t ctrlZ, bool lfAfter) {
  const std::uint64_t lfNext = lf >> 1 | std::uint64_t{lfAfter} << 63;
  return {lf | (cr & ~lfNext), ctrlZ};
}

// The bits below the lowest one set (all of them for none).
inline std::uint64_t Below(std::uint64_t mask) {
  return (mask & -mask) - 1;
}

// The line ends in [from, Filled), one byte at a time: the buffer's last
// block, which has no byte after it to look at, or the whole buffer where no
// vectors are used. The list stops at a Ctrl-Z. Lines that end at LFs alone
// list every LF, and only those.
template <bool LfOnly = false>
std::uint32_t AppendLineEndsByByte(TextFile& file, std::uint32_t from, std::uint32_t count) {
  for (std::uint32_t at = from; at < file.Filled; ++at) {
    const char c = file.Buffer[at];
    if constexpr (LfOnly) {
      if (c == '\n') file.Ends[count++] = static_cast<LineEndPlace>(at);
      continue;
    }
    if (c == CtrlZ) break;
    const bool lfNext = at + 1 < file.Filled && file.Buffer[at + 1] == '\n';
    if (c == '\n' || (c == '\r' && !lfNext)) file.Ends[count++] = static_cast<LineEndPlace>(at);
  }
  return count;
}

// Appends the places of the line ends of the block at base, given as a mask.
// Nearly every block of a log holds at most four, which are written with no
// branch on their number; the places written beyond the count are
// overwritten later.
inline std::uint32_t AppendLineEnds(LineEndPlace* ends, std::uint32_t count, std::uint32_t base,
                                    std::uint64_t mask) {
  const auto found = static_cast<std::uint32_t>(std::popcount(mask));
  const auto place = [base](std::uint64_t bits) {
    return static_cast<LineEndPlace>(base + static_cast<std::uint32_t>(std::countr_zero(bits)));
  };
  ends[count] = place(mask);
  mask &= mask - 1;
  ends[count + 1] = place(mask);
  mask &= mask - 1;
  ends[count + 2] = place(mask);
  mask &= mask - 1;
  ends[count + 3] = place(mask);
  mask &= mask - 1;
  if (found > 4) [[unlikely]] {
    for (std::uint32_t i = 4; i < found; ++i) {
      ends[count + i] = place(mask);
      mask &= mask - 1;
    }
  }
  return count + found;
}

// Ends the list after count places. A line that ends on the buffer's last
// byte is not listed: whether a CR there is a CR LF, and whether the file
// ends after it, is known only after the next refill.
void CloseLineEnds(TextFile& file, std::uint32_t count) {
  if (count > 0 && file.Ends[count - 1] + 1u == file.Filled) --count;
  file.Ends[count] = NoLineEnd;
}

// The blocks whose 64 bytes and the byte after them are all data go by the
// masks of their line ends, the rest byte by byte; a Ctrl-Z ends the list.
template <BlockEnds (*EndsOfBlock)(const char*), bool LfOnly = false>
[[gnu::always_inline]] inline void MapLineEndsByBlock(TextFile& file) {
  std::uint32_t count = 0;
  std::uint32_t base = 0;
  for (; base + Block < file.Filled; base += Block) {
    const BlockEnds block = EndsOfBlock(file.Buffer + base);
    if (block.CtrlZs != 0) [[unlikely]] {
      CloseLineEnds(file, AppendLineEnds(file.Ends, count, base, block.Ends & Below(block.CtrlZs)));
      return;
    }
    count = AppendLineEnds(file.Ends, count, base, block.Ends);
  }
  CloseLineEnds(file, AppendLineEndsByByte<LfOnly>(file, base, count));
}

#if defined(__x86_64__)
inline std::uint64_t MaskOf(__m128i bytes) {
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(bytes))};
}
[[gnu::target("avx2")]] inline std::uint64_t MaskOf(__m256i bytes) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes))};
}
// The mask of a block from those of its two halves.
[[gnu::target("avx2")]] inline std::uint64_t MaskOf(__m256i low, __m256i high) {
  return MaskOf(low) | MaskOf(high) << 32;
}

// SSE2 is part of every x86-64. Lines that end at LFs alone take the LFs'
// mask and no Ctrl-Z.
template <bool LfOnly = false>
BlockEnds EndsOfBlockSse2(const char* block) {
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), ctrlZ = _mm_set1_epi8(CtrlZ);
  std::uint64_t lfs = 0, crs = 0, ctrlZs = 0;
#pragma GCC unroll 4
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const int shift = 16 * part;
    lfs |= MaskOf(_mm_cmpeq_epi8(bytes, lf)) << shift;
    crs |= MaskOf(_mm_cmpeq_epi8(bytes, cr)) << shift;
    ctrlZs |= MaskOf(_mm_cmpeq_epi8(bytes, ctrlZ)) << shift;
  }
  if constexpr (LfOnly) return {lfs, 0};
  return EndsOf(lfs, crs, ctrlZs, block[Block] == '\n');
}

template <bool LfOnly = false>
[[gnu::target("avx2")]] BlockEnds EndsOfBlockAvx2(const char* block) {
  const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'),
                ctrlZ = _mm256_set1_epi8(CtrlZ);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  if constexpr (LfOnly) return {MaskOf(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf)), 0};
  return EndsOf(MaskOf(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf)),
                MaskOf(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(high, cr)),
                MaskOf(_mm256_cmpeq_epi8(low, ctrlZ), _mm256_cmpeq_epi8(high, ctrlZ)),
                block[Block] == '\n');
}

// Half of the packed places of a block's ends, as numbers from base on.
[[gnu::target("avx512f,avx512bw")]] inline __m512i PlacesFrom(__m512i packed, std::uint32_t base,
                                                              int half) {
  const __m256i bytes = half == 0 ? _mm512_maskz_extracti64x4_epi64(0xF, packed, 0)
                                  : _mm512_maskz_extracti64x4_epi64(0xF, packed, 1);
  return _mm512_add_epi16(_mm512_cvtepu8_epi16(bytes), _mm512_set1_epi16(static_cast<short>(base)));
}

// With AVX-512 a block is one vector, its masks come straight from the
// compares, and its places are packed by one instruction, however many.
template <bool LfOnly = false>
[[gnu::target("avx512f,avx512bw,avx512vbmi2,popcnt")]] void MapLineEndsAvx512(TextFile& file) {
  const __m512i lf = _mm512_set1_epi8('\n'), cr = _mm512_set1_epi8('\r'),
                ctrlZ = _mm512_set1_epi8(CtrlZ);
  alignas(64) static constexpr std::uint8_t Places[Block] = {
      0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
      22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
      44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
  const __m512i places = _mm512_load_si512(Places);
  std::uint32_t count = 0;
  std::uint32_t base = 0;
  for (; base + Block < file.Filled; base += Block) {
    const __m512i bytes = _mm512_loadu_si512(file.Buffer + base);
    // The bytes after the block's bytes as a second vector: measured faster
    // here than the LF mask shifted, as the narrower searches take it.
    const __m512i next = _mm512_loadu_si512(file.Buffer + base + 1);
    std::uint64_t ends = _mm512_cmpeq_epi8_mask(bytes, lf);
    if constexpr (!LfOnly)
      ends |= _mm512_cmpeq_epi8_mask(bytes, cr) & ~_mm512_cmpeq_epi8_mask(next, lf);
    const std::uint64_t ctrlZs = LfOnly ? 0 : _mm512_cmpeq_epi8_mask(bytes, ctrlZ);
    if (ctrlZs != 0) [[unlikely]]
      ends &= Below(ctrlZs);
    const __m512i packed = _mm512_maskz_compress_epi8(ends, places);
    _mm512_storeu_si512(file.Ends + count, PlacesFrom(packed, base, 0));
    const auto found = static_cast<std::uint32_t>(std::popcount(ends));
    if (found > 32) [[unlikely]]
      _mm512_storeu_si512(file.Ends + count + 32, PlacesFrom(packed, base, 1));
    count += found;
    if (ctrlZs != 0) [[unlikely]] {
      CloseLineEnds(file, count);
      return;
    }
  }
  CloseLineEnds(file, AppendLineEndsByByte<LfOnly>(file, base, count));
}

template <bool LfOnly = false>
void MapLineEndsSse2(TextFile& file) {
  MapLineEndsByBlock<EndsOfBlockSse2<LfOnly>, LfOnly>(file);
}
template <bool LfOnly = false>
[[gnu::target("avx2,bmi,popcnt")]] void MapLineEndsAvx2(TextFile& file) {
  MapLineEndsByBlock<EndsOfBlockAvx2<LfOnly>, LfOnly>(file);
}

using LineEndMapper = void (*)(TextFile&);
void PickLineEndMapper(TextFile& file);
void PickLfEndMapper(TextFile& file);
LineEndMapper MapLineEndsFor = PickLineEndMapper;
LineEndMapper MapLfEndsFor = PickLfEndMapper;
void PickLineEndMapper(TextFile& file) {
  MapLineEndsFor = LineEndMapperFor(BestLineEndSearch());
  MapLineEndsFor(file);
}
void PickLfEndMapper(TextFile& file) {
  MapLfEndsFor = LineEndMapperFor(BestLineEndSearch(), TextLineEnds::LfOnly);
  MapLfEndsFor(file);
}
#endif

}  // namespace

#if defined(__x86_64__)
// The C library has asked the processor already, at start-up, and keeps the
// answers; asking it again (CPUID) costs tens of microseconds in a virtual
// machine, each question a trip to the hypervisor.
#if __has_include(<sys/platform/x86.h>)
LineEndSearch BestLineEndSearch() {
  if (CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512_VBMI2))
    return LineEndSearch::Avx512;
  if (CPU_FEATURE_ACTIVE(AVX2)) return LineEndSearch::Avx2;
  return LineEndSearch::Sse2;
}
#else
LineEndSearch BestLineEndSearch() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2"))
    return LineEndSearch::Avx512;
  if (__builtin_cpu_supports("avx2")) return LineEndSearch::Avx2;
  return LineEndSearch::Sse2;
}
#endif

void (*LineEndMapperFor(LineEndSearch search, TextLineEnds ends))(TextFile&) {
  const bool lfOnly = ends == TextLineEnds::LfOnly;
  switch (search) {
    case LineEndSearch::Avx512:
      return lfOnly ? MapLineEndsAvx512<true> : MapLineEndsAvx512<false>;
    case LineEndSearch::Avx2:
      return lfOnly ? MapLineEndsAvx2<true> : MapLineEndsAvx2<false>;
    case LineEndSearch::Sse2:
      return lfOnly ? MapLineEndsSse2<true> : MapLineEndsSse2<false>;
    case LineEndSearch::ByByte:
      break;
  }
  return lfOnly ? MapLfEndsByByte : MapLineEndsByByte;
}
#else
LineEndSearch BestLineEndSearch() {
  return LineEndSearch::ByByte;
}

void (*LineEndMapperFor(LineEndSearch, TextLineEnds ends))(TextFile&) {
  return ends == TextLineEnds::LfOnly ? MapLfEndsByByte : MapLineEndsByByte;
}
#endif

void MapLineEndsByByte(TextFile& file) {
  CloseLineEnds(file, AppendLineEndsByByte(file, 0, 0));
}

void MapLfEndsByByte(TextFile& file) {
  CloseLineEnds(file, AppendLineEndsByByte<true>(file, 0, 0));
}

void MapLineEnds(TextFile& file) {
  const bool lfOnly = file.LineEnds == TextLineEnds::LfOnly;
#if defined(__x86_64__)
  (lfOnly ? MapLfEndsFor : MapLineEndsFor)(file);
#else
  (lfOnly ? MapLfEndsByByte : MapLineEndsByByte)(file);
#endif
  file.EndsCover = file.Filled;
  file.EndAt = CatchUpLineEnds(file, file.Next, 0);
}

std::uint32_t CatchUpLineEnds(const TextFile& file, std::uint32_t at, std::uint32_t endAt) {
  while (file.Ends[endAt] < at && file.Ends[endAt] != NoLineEnd) ++endAt;
  return endAt;
}

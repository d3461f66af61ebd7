// What the fuzz targets share: a fresh emulated PC for every input, a reader
// that turns the fuzzer's bytes into operands, and a check that stops the run
// with a message when a property fails.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "pc/heap.h"
#include "pc/heap_testing.h"
#include "pc/machine.h"
#include "support/machine_profiles.h"
#include "support/test_host.h"
#include "video/video.h"

// A failed property is a finding: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition, what)                                                    \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

// A directory of the target's own for its files, named by an absolute path
// (the fuzzer reads its corpus by relative paths, so the current directory
// stays), in memory where /dev/shm can be written.
inline std::string FuzzDirectory() {
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/karvello-fuzz-XXXXXX";
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "a fuzz directory is made");
  return pattern + "/";
}

// Operands taken from the front of the input; past its end every byte is 0,
// so any input decodes to some sequence of operations.
struct FuzzBytes {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Next = 0;

  bool Exhausted() const { return Next >= Size; }
  std::uint8_t Byte() { return Next < Size ? Data[Next++] : 0; }
  // A value from lowest to highest, both included.
  unsigned Between(unsigned lowest, unsigned highest) {
    return lowest + Byte() % (highest - lowest + 1);
  }
  std::uint16_t Word() {
    std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }
  // Up to limit bytes of the input itself.
  std::string_view Text(std::size_t limit) {
    std::size_t length = Byte() % (limit + 1);
    if (length > Size - (Next < Size ? Next : Size)) length = Next < Size ? Size - Next : 0;
    std::string_view text(reinterpret_cast<const char*>(Data + (Next < Size ? Next : Size)),
                          length);
    Next += length;
    return text;
  }
};

// The machines an input may run on: the common VGA, and screens of other
// sizes and text segments, so that edges other than 80 x 25 are met too.
constexpr MachineProfile FuzzProfiles[] = {
    MachineProfile::Vga,      MachineProfile::Vga50,   MachineProfile::CgaMode1,
    MachineProfile::MdaMode7, MachineProfile::EgaMono, MachineProfile::CgaMode3,
};

// Powered on afresh with the test host: nothing of an earlier input is left
// in the machine, the console or the heap.
inline void FreshMachine(MachineProfile profile) {
  PowerOnAs(profile);
  StartTestHost();
  ConsoleStart();
  DetectVideo();
  SetHeapBudget(DefaultHeapBudget);
}

inline std::uint8_t* TextMemory() {
  return MemoryAt(VideoInfo.TargetSegment, 0);
}
inline std::size_t ScreenBytes() {
  return static_cast<std::size_t>(VideoInfo.ScreenRows) * VideoInfo.ScreenCols * 2;
}
// The whole 32 KiB of text memory the adapter decodes: a write that leaves
// the visible page lands here.
constexpr std::size_t TextMemoryBytes = 0x8000;

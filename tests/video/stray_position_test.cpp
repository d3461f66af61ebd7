#include <cstring>
#include <string>
#include <vector>

#include "video_fixture.h"

namespace {

// Positions off the screen are the caller's fault, but they must stay inside
// the text segment: offsets wrap there as on the PC, and nothing else changes.
struct Outside {
  std::vector<std::uint8_t> Below, Above;
};
Outside TakeOutside() {
  const std::uint32_t start = LinearAddress(VideoInfo.TargetSegment, 0);
  return {std::vector<std::uint8_t>(Pc.Memory, Pc.Memory + start),
          std::vector<std::uint8_t>(Pc.Memory + start + 0x10000, Pc.Memory + MemorySize)};
}
bool SameOutside(const Outside& a, const Outside& b) {
  return a.Below == b.Below && a.Above == b.Above;
}

struct StrayResult {
  TextImage Screen;
  std::vector<std::uint8_t> Saved;
  bool operator==(const StrayResult&) const = default;
};

StrayResult RunStrayOperations(MachineProfile profile, bool snow) {
  StartMachine(profile);
  VideoInfo.SnowCheck = snow;
  Pc.Retrace = {2, 1, 20, 3};  // a short frame keeps the timed runs quick
  PaintPattern();
  const Outside before = TakeOutside();
  const std::string longText(255, 'L');
  std::vector<std::uint8_t> buffer(255 * 255 * 2, 0x33), saved;

  WriteAt(0, 0, 0x07, longText);
  WriteAt(255, 255, 0x1F, longText);
  WriteAt(255, 200, -1, longText);
  WriteCentered(0, 255, 0, 0x2E, longText);
  WriteCentered(255, 0, 0, -1, longText);
  FillRect(0, 0, 3, 255, 0x4C, 'f');
  FillRect(0, 1, 3, VideoInfo.ScreenCols, 0x5D, 'h');  // full-width rows across the segment's end
  SaveRect(0, 1, 2, VideoInfo.ScreenCols, buffer.data());
  RestoreRect(255, 1, 2, VideoInfo.ScreenCols, buffer.data());
  FillRect(200, 200, 255, 255, -1, 'g');
  SaveRect(250, 100, 255, 255, buffer.data());
  saved = buffer;
  RestoreRect(0, 0, 255, 255, buffer.data());
  RestoreRect(255, 255, 255, 255, buffer.data());
  GotoRowCol(0, 0);
  EXPECT_EQ(CursorRow(), 0);  // 1 + FFh in eight bits
  GotoRowCol(1, 1);

  EXPECT_TRUE(SameOutside(TakeOutside(), before)) << static_cast<int>(profile) << " snow " << snow;
  EXPECT_TRUE(Pc.InterruptsEnabled);
  return {TakeTextSegment(), saved};
}

TEST(StrayPositions, StayInsideTheTextSegment) {
  for (MachineProfile profile :
       {MachineProfile::Vga, MachineProfile::MdaMode7, MachineProfile::CgaMode1}) {
    const StrayResult plain = RunStrayOperations(profile, false);
    const StrayResult timed = RunStrayOperations(profile, true);
    EXPECT_TRUE(plain == timed) << "the timed road wraps as the block road does: "
                                << static_cast<int>(profile);
  }
}

TEST(StrayPositions, ARowPastTheSegmentEndWrapsToItsStart) {
  for (bool snow : {false, true}) {
    StartMachine(MachineProfile::Vga);
    VideoInfo.SnowCheck = snow;
    // On a 255-column screen row 129 starts at offset FF00h: 128 cells reach the
    // segment's end, the 129th and 130th land at offsets 0 and 2.
    VideoInfo.ScreenCols = 255;
    WriteAt(129, 1, 0x07, std::string(130, 'w'));
    EXPECT_EQ(PeekWord(ColourTextSegment, 0xFFFE), 0x0777) << snow;
    EXPECT_EQ(PeekWord(ColourTextSegment, 0x0000), 0x0777) << snow;
    EXPECT_EQ(PeekWord(ColourTextSegment, 0x0002), 0x0777) << snow;
    EXPECT_EQ(PeekWord(ColourTextSegment, 0x0004), 0x0720) << snow;
    EXPECT_EQ(PeekByte(0xC800, 0x0000), 0) << snow;  // past the segment: untouched
  }
}

}  // namespace

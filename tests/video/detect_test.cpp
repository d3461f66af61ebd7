/*
 * Runs video detection on simulated machines and checks the results in VideoInfo, the BIOS calls
 * made on the way and that the screen is left as it was. StartMachine already includes a
 * detection; after PowerOnAs or PowerOnVga the test changes memory or traits first and then calls
 * DetectVideo itself. That order matters, because detection sees only what was set before it ran.
 * The last test goes the other way: it sets a screen size, then lets detection find it again.
 */
#include <iomanip>

#include "support/machine_profiles.h"
#include "video_fixture.h"

namespace {

// One machine and what detection must find on it. The call counts are exact, so a row fails when
// detection probes too far as well as when it stops too early.
struct Expected {
  MachineProfile Profile;
  const char* Name;
  std::uint8_t Model, Rows, Cols;
  std::uint16_t Segment;
  std::uint8_t Primary;
  bool VgaBios, Snow;
  // Which probes ran: calls of video functions 15h, 30h, 1Ah, 12h; and cursor emulation.
  std::uint8_t Calls15, Calls30, Calls1A, Calls12;
  // Function 12h serves both the EGA probe and cursor emulation, so a count of 1 does not tell
  // which of them ran; this flag does.
  bool CursorEmulation;
};

// The counts show where probing ends. The F9h models alone are asked through 15h, and nothing
// later is called for them; the 3270 PC ends at 30h; the others go on to 1Ah and 12h. The two CGA
// modes differ in the snow check: off with 40 columns, on with 80.
const Expected Machines[] = {
    {MachineProfile::Vga, "VGA mode 3", 0xFC, 25, 80, 0xB800, 0x08, true, false, 0, 1, 1, 1, true},
    {MachineProfile::Vga50, "VGA 50 lines", 0xFC, 50, 80, 0xB800, 0x08, true, false, 0, 1, 1, 1,
     true},
    {MachineProfile::Mcga, "MCGA", 0xFA, 25, 80, 0xB800, 0x0C, true, false, 0, 1, 1, 1, true},
    {MachineProfile::EgaColour, "EGA colour", 0xFC, 25, 80, 0xB800, 0x04, false, false, 0, 1, 1, 1,
     false},
    {MachineProfile::EgaMono, "EGA mono", 0xFE, 25, 80, 0xB000, 0x05, false, false, 0, 1, 1, 1,
     false},
    {MachineProfile::EgaInactiveBesideCga, "EGA inactive, CGA", 0xFF, 25, 80, 0xB800, 0x02, false,
     true, 0, 1, 1, 1, false},
    {MachineProfile::CgaMode1, "CGA mode 1", 0xFF, 25, 40, 0xB800, 0x02, false, false, 0, 1, 1, 1,
     false},
    {MachineProfile::CgaMode3, "CGA mode 3", 0xFF, 25, 80, 0xB800, 0x02, false, true, 0, 1, 1, 1,
     false},
    {MachineProfile::MdaMode7, "MDA mode 7", 0xFF, 25, 80, 0xB000, 0x01, false, false, 0, 1, 1, 1,
     false},
    {MachineProfile::PcJr, "PCjr", 0xFD, 25, 80, 0xB800, 0x02, false, false, 0, 1, 1, 1, false},
    {MachineProfile::ConvertibleLcd, "Convertible LCD", 0xF9, 25, 80, 0xB800, 0x02, false, false, 1,
     0, 0, 0, false},
    {MachineProfile::ConvertibleExternal, "Convertible external", 0xF9, 25, 80, 0xB800, 0x02, false,
     true, 1, 0, 0, 0, false},
    {MachineProfile::Pc3270, "3270 PC", 0xFE, 25, 80, 0xB800, 0x02, false, false, 0, 1, 0, 0,
     false},
    {MachineProfile::CombinationUnknown, "combination FFh", 0xFC, 25, 80, 0xB800, 0xFF, true, false,
     0, 1, 1, 1, false},
};

TEST(DetectVideo, EveryMachineProfile) {
  for (const Expected& e : Machines) {
    SCOPED_TRACE(e.Name);
    // Each profile needs a fresh start, since the counts below are compared as totals and the loop
    // does not reset them itself.
    StartMachine(e.Profile);
    EXPECT_EQ(VideoInfo.MachineModel, e.Model);
    EXPECT_EQ(VideoInfo.ScreenRows, e.Rows);
    EXPECT_EQ(VideoInfo.ScreenCols, e.Cols);
    EXPECT_EQ(VideoInfo.TargetSegment, e.Segment);
    EXPECT_EQ(VideoInfo.PrimaryDisplay, e.Primary);
    EXPECT_EQ(VideoInfo.VgaBios, e.VgaBios);
    EXPECT_EQ(VideoInfo.SnowCheck, e.Snow);
    EXPECT_EQ(Pc.Events.VideoCalls[0x15], e.Calls15);
    EXPECT_EQ(Pc.Events.VideoCalls[0x30], e.Calls30);
    EXPECT_EQ(Pc.Events.VideoCalls[0x1A], e.Calls1A);
    EXPECT_EQ(Pc.Events.VideoCalls[0x12], e.Calls12);
    EXPECT_EQ(Pc.CursorEmulation, e.CursorEmulation);
    // C0h is tried once on every machine, even on the PC that lacks it, because its outcome
    // decides where the model byte comes from.
    EXPECT_EQ(Pc.Events.SystemCalls[0xC0], 1u);
    EXPECT_TRUE(Pc.InterruptsEnabled);  // the MCGA's BIOS comes back from C0h with them off
  }
}

TEST(DetectVideo, ModelFromTheConfigurationTableElseFromRom) {
  StartMachine(MachineProfile::Vga);
  // The two places get different values, so the result tells which one was read: F8h can only come
  // from the table.
  PokeByte(RomSegment, RomModelOffset, 0x11);
  PokeByte(RomSegment, ConfigTableOffset + 2, 0xF8);
  DetectVideo();
  EXPECT_EQ(VideoInfo.MachineModel, 0xF8);

  PowerOnAs(MachineProfile::CgaMode3);  // no C0h on the PC
  // The table byte is planted here too. Detection that read it although C0h had failed would
  // report 22h instead of FEh.
  PokeByte(RomSegment, ConfigTableOffset + 2, 0x22);
  PokeByte(RomSegment, RomModelOffset, 0xFE);
  DetectVideo();
  EXPECT_EQ(VideoInfo.MachineModel, 0xFE);
}

// The BIOS byte holds the rows less one, so 42 means 43 rows on an EGA. The same 42 is ignored on
// CGA, MDA and the unknown combination, which stay at 25. An EGA that is present but inactive does
// not count either: the active display decides.
TEST(DetectVideo, RowsFromTheBiosOnlyForEgaAndLater) {
  struct Case {
    MachineProfile Profile;
    std::uint8_t RowsMinusOne, Rows;
  };
  const Case cases[] = {
      {MachineProfile::EgaColour, 42, 43},
      {MachineProfile::EgaMono, 42, 43},
      {MachineProfile::Vga, 27, 28},
      {MachineProfile::CgaMode3, 42, 25},
      {MachineProfile::MdaMode7, 42, 25},
      {MachineProfile::CombinationUnknown, 42, 25},
      {MachineProfile::EgaInactiveBesideCga, 42, 25},
  };
  for (const Case& c : cases) {
    PowerOnAs(c.Profile);
    PokeByte(BiosDataSegment, BiosRowsMinusOne, c.RowsMinusOne);
    DetectVideo();
    EXPECT_EQ(VideoInfo.ScreenRows, c.Rows) << static_cast<int>(c.Profile);
  }
}

TEST(DetectVideo, A3270TableWithoutDisplayTypeGoesOnProbing) {
  PowerOnAs(MachineProfile::Pc3270);
  // FFh in place of the display type makes the table useless, so detection must not stop after 30h
  // as it does for the plain 3270 profile. It goes on through 1Ah and 12h and ends with an
  // ordinary CGA, snow check included.
  PokeByte(RomSegment, Pc3270TableOffset + 2, 0xFF);
  DetectVideo();
  EXPECT_EQ(Pc.Events.VideoCalls[0x1A], 1u);
  EXPECT_EQ(Pc.Events.VideoCalls[0x12], 1u);
  EXPECT_EQ(VideoInfo.PrimaryDisplay, DisplayCga);
  EXPECT_TRUE(VideoInfo.SnowCheck);
}

TEST(DetectVideo, CombinationCodeBelow7KeepsItsKindThroughTheEgaProbe) {
  struct Case {
    std::uint8_t Active;
    bool EgaBios;
    std::uint8_t Primary;
    bool Snow;
  };
  // A VGA-class BIOS that reports an EGA or CGA display; the EGA probe may
  // clear snow but must not replace the reported kind.
  const Case cases[] = {{DisplayEgaColour, true, DisplayEgaColour, false},
                        {DisplayEgaMono, true, DisplayEgaMono, false},
                        {DisplayCga, true, DisplayCga, false},
                        {DisplayCga, false, DisplayCga, true},
                        {DisplayMda, false, DisplayMda, true}};
  // The two CGA rows differ only in EgaBios: with it the snow check goes off, without it the check
  // stays on, and the kind is CGA both times.
  for (const Case& c : cases) {
    PowerOnVga();
    Pc.Traits.ActiveDisplay = c.Active;
    Pc.Traits.EgaBios = c.EgaBios;
    DetectVideo();
    EXPECT_TRUE(VideoInfo.VgaBios);
    EXPECT_EQ(VideoInfo.PrimaryDisplay, c.Primary) << int(c.Active) << " " << c.EgaBios;
    EXPECT_EQ(VideoInfo.SnowCheck, c.Snow) << int(c.Active) << " " << c.EgaBios;
    // A VGA BIOS alone is not enough for cursor emulation; the active display must be of a VGA or
    // MCGA kind.
    EXPECT_FALSE(Pc.CursorEmulation);
    EXPECT_EQ(VideoInfo.ScreenRows, 25);
  }
}

TEST(DetectVideo, McgaAndVgaCodesAllStopAfterCursorEmulation) {
  for (std::uint8_t code :
       {DisplayVgaMono, DisplayVgaColour, DisplayMcgaDigital, DisplayMcgaMono, DisplayMcgaColour}) {
    // A new machine for each code, so that neither the emulation flag nor the call count of the
    // previous one can satisfy the checks.
    PowerOnVga();
    Pc.Traits.ActiveDisplay = code;
    DetectVideo();
    EXPECT_EQ(VideoInfo.PrimaryDisplay, code);
    EXPECT_TRUE(Pc.CursorEmulation);
    EXPECT_FALSE(VideoInfo.SnowCheck);
    // 12h was called once, for the cursor emulation: the EGA probe did not run.
    EXPECT_EQ(Pc.Events.VideoCalls[0x12], 1u);
  }
}

TEST(DetectVideo, LeavesTheScreenAlone) {
  PowerOnVga();
  const std::uint8_t* text = MemoryAt(ColourTextSegment, 0);
  // 4000 bytes are 25 rows of 80 cells at two bytes each.
  std::vector<std::uint8_t> before(text, text + 4000);
  // Detection turns on cursor emulation on this machine, and that call must not alter the stored
  // shape.
  const std::uint16_t shape = PeekWord(BiosDataSegment, BiosCursorShape);
  DetectVideo();
  EXPECT_EQ(std::vector<std::uint8_t>(text, text + 4000), before);
  EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorShape), shape);
}

// A text screen of another size is what the text memory holds of the wish,
// told alike by the BIOS data area (which the console and the terminal read)
// and VideoInfo (which the windows read); detection then finds it again.
TEST(TextScreen, TakesTheSizeWithinTheTextMemory) {
  struct Case {
    unsigned Rows, Cols;
    std::uint8_t GotRows, GotCols;
  };
  // Columns stop at 255 and rows at what 16384 cells (32 KB) hold: 16384 / 200 gives 81 rows,
  // 16384 / 80 gives 204. A single row is raised to two.
  const Case cases[] = {
      {24, 80, 24, 80},   {25, 80, 25, 80},   {43, 132, 43, 132}, {60, 200, 60, 200},
      {90, 200, 81, 200}, {50, 400, 50, 255}, {300, 80, 204, 80}, {1, 80, 2, 80},
  };
  for (const Case& c : cases) {
    PowerOnVga();
    SetTextScreen(c.Rows, c.Cols);
    const std::string which = std::to_string(c.Rows) + " x " + std::to_string(c.Cols);
    EXPECT_EQ(VideoInfo.ScreenRows, c.GotRows) << which;
    EXPECT_EQ(VideoInfo.ScreenCols, c.GotCols) << which;
    EXPECT_EQ(PeekByte(BiosDataSegment, BiosRowsMinusOne) + 1, c.GotRows) << which;
    EXPECT_EQ(PeekWord(BiosDataSegment, BiosColumns), c.GotCols) << which;
    EXPECT_EQ(PeekByte(BiosDataSegment, BiosVideoMode), 3) << which;
    // Detection works the size out anew, so a size that was set in VideoInfo alone would be lost
    // here.
    DetectVideo();
    EXPECT_EQ(VideoInfo.ScreenRows, c.GotRows) << which;
    EXPECT_EQ(VideoInfo.ScreenCols, c.GotCols) << which;
    // The last cell of the new size must be a blank with attribute 07h, which shows that clearing
    // reached the end of the screen. For 81 x 200 it lies at offset (16200 - 1) * 2 = 32398.
    const std::uint8_t* last =
        MemoryAt(ColourTextSegment, static_cast<std::uint16_t>((c.GotRows * c.GotCols - 1) * 2));
    EXPECT_EQ(last[0], ' ') << which;
    EXPECT_EQ(last[1], 0x07) << which;
  }
}

}  // namespace

/*
 * Checks a simulated PC whose state lives in one global machine: its memory, BIOS calls, status
 * port and interrupt flag. Each test first powers on a profile, which resets that state, then
 * calls the BIOS with a set of registers or reads a port, and looks at the results in the
 * registers, in the BIOS data area or in the event counters. The tables set out how the profiles
 * differ.
 */
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"
#include "support/machine_profiles.h"

namespace {

TEST(PowerOn, DefaultMachineIsAVgaInMode3) {
  PowerOnVga();
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosVideoMode), 3);
  EXPECT_EQ(PeekWord(BiosDataSegment, BiosColumns), 80);
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosRowsMinusOne), 24);
  EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorShape), 0x0607);
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosActivePage), 0);
  // Each of the eight pages has its own cursor position, one word apiece.
  for (int page = 0; page < 8; ++page)
    EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorPositions + 2 * page), 0);
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosEgaInfo) & 0x08, 0);
  EXPECT_TRUE(Pc.InterruptsEnabled);
  EXPECT_EQ(Pc.Host, nullptr) << "no host until one is started";
  EXPECT_TRUE(CursorShown());
  // A mode set leaves the whole text page as spaces in attribute 07h.
  for (int i = 0; i < 0x8000; i += 2) {
    // Each cell is a character byte followed by its attribute byte. ASSERT ends the test at the
    // first wrong cell instead of reporting thousands.
    ASSERT_EQ(PeekByte(ColourTextSegment, i), ' ') << i;
    ASSERT_EQ(PeekByte(ColourTextSegment, i + 1), 0x07) << i;
  }
}

// Changes screen, memory, host, counters and interrupt flag, then powers on again; anything that
// survived would leak from one run into the next.
TEST(PowerOn, ResetsWhatTheLastRunLeft) {
  PowerOnVga();
  PokeByte(ColourTextSegment, 0, 'X');
  PokeByte(0x1234, 0x5678, 0x99);
  Pc.Host = &PlainHost;
  Pc.StatusReads = 77;
  DisableInterrupts();
  PowerOnVga();
  EXPECT_EQ(PeekByte(ColourTextSegment, 0), ' ');
  EXPECT_EQ(PeekByte(0x1234, 0x5678), 0);
  EXPECT_EQ(Pc.Host, nullptr);
  EXPECT_EQ(Pc.StatusReads, 0u);
  // The call above had counted one disable, so zero shows that the event counters are cleared too.
  EXPECT_EQ(Pc.Events.InterruptDisables, 0u);
  EXPECT_TRUE(Pc.InterruptsEnabled);
}

TEST(PowerOn, EveryProfileBootsIntoItsMode) {
  struct Case {
    MachineProfile Profile;
    std::uint8_t Mode, Columns, RomModel;
    // Segment is where the profile's text memory starts: the profiles in mode 7 use B000h and the
    // others B800h.
    std::uint16_t Segment, Shape;
  };
  const Case cases[] = {
      {MachineProfile::Vga, 3, 80, 0xFC, 0xB800, 0x0607},
      {MachineProfile::Vga50, 3, 80, 0xFC, 0xB800, 0x0607},
      {MachineProfile::Mcga, 3, 80, 0xFA, 0xB800, 0x0607},
      {MachineProfile::EgaColour, 3, 80, 0xFC, 0xB800, 0x0607},
      {MachineProfile::EgaMono, 7, 80, 0xFE, 0xB000, 0x0B0C},
      {MachineProfile::EgaInactiveBesideCga, 3, 80, 0xFF, 0xB800, 0x0607},
      {MachineProfile::CgaMode1, 1, 40, 0xFF, 0xB800, 0x0607},
      {MachineProfile::CgaMode3, 3, 80, 0xFF, 0xB800, 0x0607},
      {MachineProfile::MdaMode7, 7, 80, 0xFF, 0xB000, 0x0B0C},
      {MachineProfile::PcJr, 3, 80, 0xFD, 0xB800, 0x0607},
      {MachineProfile::ConvertibleLcd, 3, 80, 0xF9, 0xB800, 0x0607},
      {MachineProfile::ConvertibleExternal, 3, 80, 0xF9, 0xB800, 0x0607},
      {MachineProfile::Pc3270, 3, 80, 0xFE, 0xB800, 0x0607},
      {MachineProfile::CombinationUnknown, 3, 80, 0xFC, 0xB800, 0x0607},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Profile));
    PowerOnAs(c.Profile);
    EXPECT_EQ(Pc.Profile, c.Profile);
    EXPECT_EQ(PeekByte(BiosDataSegment, BiosVideoMode), c.Mode);
    EXPECT_EQ(PeekWord(BiosDataSegment, BiosColumns), c.Columns);
    EXPECT_EQ(PeekByte(RomSegment, RomModelOffset), c.RomModel);
    EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorShape), c.Shape);
    // The low byte 20h is a space and the high byte 07h its attribute, so the first cell read as a
    // word is 0720h.
    EXPECT_EQ(PeekWord(c.Segment, 0), 0x0720);
  }
}

TEST(SystemBios, ConfigurationTableOrFailure) {
  struct Case {
    MachineProfile Profile;
    bool Answers;
    std::uint8_t Model;
    // On the Mcga profile the call returns with interrupts off, which code that calls it has to
    // allow for.
    bool InterruptsAfter;
  };
  const Case cases[] = {
      {MachineProfile::Vga, true, 0xFC, true},
      {MachineProfile::Mcga, true, 0xFA, false},
      {MachineProfile::ConvertibleLcd, true, 0xF9, true},
      {MachineProfile::CgaMode3, false, 0, true},
      {MachineProfile::PcJr, false, 0, true},
      {MachineProfile::EgaColour, false, 0, true},
  };
  for (const Case& c : cases) {
    PowerOnAs(c.Profile);
    Registers r;
    r.AX = 0xC000;
    // Carry starts set, so a machine that answers must clear it and cannot pass by leaving it
    // alone.
    r.Carry = true;
    SystemBios(r);
    EXPECT_EQ(r.Carry, !c.Answers) << static_cast<int>(c.Profile);
    EXPECT_EQ(Pc.InterruptsEnabled, c.InterruptsAfter) << static_cast<int>(c.Profile);
    if (c.Answers) {
      EXPECT_EQ(HighByte(r.AX), 0);
      // The table starts with a word giving its length, 8, so the model byte follows at offset 2.
      EXPECT_EQ(PeekWord(r.ES, r.BX), 8);  // the table's length
      EXPECT_EQ(PeekByte(r.ES, r.BX + 2), c.Model);
    } else {
      EXPECT_EQ(HighByte(r.AX), 0x86);
    }
  }
}

// Puts the same four questions to each machine. Each question has its own sign of an answer, and a
// machine that does not know the function must not show it.
TEST(VideoBios, FunctionsEachMachineAnswers) {
  struct Case {
    MachineProfile Profile;
    bool Combination, Ega, Convertible, Pc3270;
  };
  const Case cases[] = {
      {MachineProfile::Vga, true, true, false, false},
      {MachineProfile::Mcga, true, false, false, false},
      {MachineProfile::EgaColour, false, true, false, false},
      {MachineProfile::CgaMode3, false, false, false, false},
      {MachineProfile::ConvertibleLcd, false, false, true, false},
      {MachineProfile::Pc3270, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Profile));
    PowerOnAs(c.Profile);
    Registers combination;
    combination.AX = 0x1A00;
    VideoBios(combination);
    // A BIOS that knows the function returns its number, 1Ah, in AL.
    EXPECT_EQ(LowByte(combination.AX) == 0x1A, c.Combination);

    Registers ega;
    ega.AX = 0x1200;
    ega.BX = 0x0010;
    VideoBios(ega);
    // BL goes in as 10h; a BIOS that knows the function overwrites it, so an unchanged value means
    // no EGA answer.
    EXPECT_EQ(LowByte(ega.BX) != 0x10, c.Ega);

    Registers convertible;
    convertible.AX = 0x1500;
    VideoBios(convertible);
    EXPECT_EQ(convertible.ES == RomSegment, c.Convertible);
    if (c.Convertible) {
      EXPECT_EQ(PeekWord(convertible.ES, convertible.DI), 0x5140);
    }

    Registers table3270;
    table3270.AX = 0x3000;
    VideoBios(table3270);
    EXPECT_EQ(table3270.CX != 0 || table3270.DX != 0, c.Pc3270);
  }
}

TEST(VideoBios, CursorFunctionsRecordInTheBiosDataArea) {
  PowerOnVga();
  Registers shape;
  shape.AX = 0x0100;
  // The start line is 20h, whose bit 5 turns the cursor off.
  shape.CX = 0x2000;
  VideoBios(shape);
  EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorShape), 0x2000);
  EXPECT_FALSE(CursorShown());

  Registers position;
  position.AX = 0x0200;
  position.BX = 0x0300;  // page 3
  position.DX = 0x1804;  // row 24, column 4
  VideoBios(position);
  // Page 3 has its word at offset 2 * 3 = 6, with the column in the low byte and the row in the
  // high byte.
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosCursorPositions + 6), 4);
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosCursorPositions + 7), 24);

  Registers read;
  read.AX = 0x0300;
  read.BX = 0x0300;
  VideoBios(read);
  // Reading page 3 gives back the position just set for it, together with the shape, which is not
  // kept per page.
  EXPECT_EQ(read.DX, 0x1804);
  EXPECT_EQ(read.CX, 0x2000);

  // A page number past the eighth stays inside the table of eight.
  position.BX = 0xFF00;
  VideoBios(position);
  // Page 255 ends up in the last slot, page 7 at offset 2 * 7 = 14. The shape's low byte, checked
  // next, is still the 00h from 2000h, so nothing was written over it.
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosCursorPositions + 14), 4);
  EXPECT_EQ(PeekByte(BiosDataSegment, BiosCursorShape), 0x00);
}

TEST(VideoBios, ModeSetClearsTheScreenAndHomesTheCursor) {
  PowerOnVga();
  PokeWord(ColourTextSegment, 100, 0x4141);
  PokeWord(BiosDataSegment, BiosCursorPositions, 0x0505);
  Registers r;
  r.AX = 0x0003;
  VideoBios(r);
  EXPECT_EQ(PeekWord(ColourTextSegment, 100), 0x0720);
  EXPECT_EQ(PeekWord(BiosDataSegment, BiosCursorPositions), 0);
  Registers mode;
  mode.AX = 0x0F00;
  VideoBios(mode);
  // AH holds the columns, 50h for 80, and AL the mode, 3.
  EXPECT_EQ(mode.AX, 0x5003);
}

// On the VGA, bit 5 of the start line alone hides the cursor. On the CGA, bits 5 and 6 count
// together: 20h hides it, while 60h shows it. An inactive EGA beside a CGA follows the CGA.
TEST(CursorShown, StartLineBitsByController) {
  struct Case {
    MachineProfile Profile;
    std::uint16_t Shape;
    bool Shown;
  };
  const Case cases[] = {
      {MachineProfile::Vga, 0x0607, true},
      {MachineProfile::Vga, 0x2607, false},
      {MachineProfile::Vga, 0x6607, false},
      {MachineProfile::Vga, 0x4607, true},
      {MachineProfile::CgaMode3, 0x2607, false},
      {MachineProfile::CgaMode3, 0x6607, true},
      {MachineProfile::EgaInactiveBesideCga, 0x6607, true},
  };
  for (const Case& c : cases) {
    PowerOnAs(c.Profile);
    PokeWord(BiosDataSegment, BiosCursorShape, c.Shape);
    EXPECT_EQ(CursorShown(), c.Shown) << static_cast<int>(c.Profile) << " " << std::hex << c.Shape;
  }
}

TEST(StatusPort, RunsThroughItsFrameOneReadAtATime) {
  PowerOnAs(MachineProfile::CgaMode3);
  // Two lines of 3 reads with 0 and 2 with 1 make 10 reads, then 4 reads of 9 for the vertical
  // retrace, which starts at read 10 and ends a frame of 14.
  Pc.Retrace = {3, 2, 2, 4};
  const std::uint8_t frame[] = {0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 9, 9, 9, 9};
  ASSERT_EQ(RetraceFrameReads(), sizeof frame);
  EXPECT_EQ(VerticalRetraceStart(), 10u);
  // Three frames in a row show that the sequence starts over without a gap.
  for (int turn = 0; turn < 3; ++turn)
    for (std::uint8_t expected : frame) EXPECT_EQ(InPort(ColourStatusPort), expected);
  EXPECT_EQ(Pc.StatusReads, 3 * sizeof frame);
  // Interrupts stay enabled here, so each read counts as unmasked.
  EXPECT_EQ(Pc.Events.UnmaskedStatusReads, 3 * sizeof frame);
}

TEST(StatusPort, OtherPortsAndMachinesWithoutItReadFF) {
  PowerOnAs(MachineProfile::MdaMode7);
  EXPECT_EQ(InPort(ColourStatusPort), 0xFF);
  PowerOnVga();
  EXPECT_EQ(InPort(0x3BA), 0xFF);
  // Powering on cleared the counter, so this shows that a read of another port is not counted.
  EXPECT_EQ(Pc.StatusReads, 0u);
}

TEST(StatusPort, AFrameWithoutRetraceNeverKeepsAWaiterWaiting) {
  PowerOnAs(MachineProfile::CgaMode3);
  // None of the 50 reads of this frame would show a retrace, and the frame set below has no reads
  // at all. Both must answer with the two retrace bits set, or a loop waiting for one would never
  // end.
  Pc.Retrace = {5, 0, 10, 0};
  EXPECT_EQ(InPort(ColourStatusPort) & 0x09, 0x09);
  Pc.Retrace = {0, 0, 0, 0};
  EXPECT_EQ(InPort(ColourStatusPort) & 0x09, 0x09);
}

TEST(Interrupts, FlagAndCounts) {
  PowerOnVga();
  DisableInterrupts();
  EXPECT_FALSE(Pc.InterruptsEnabled);
  DisableInterrupts();
  EnableInterrupts();
  EXPECT_TRUE(Pc.InterruptsEnabled);
  // Calls are counted, not changes: the second disable finds the flag already off and counts all
  // the same.
  EXPECT_EQ(Pc.Events.InterruptDisables, 2u);
  EXPECT_EQ(Pc.Events.InterruptEnables, 1u);
}

TEST(Memory, EverySegmentOffsetLiesInside) {
  PowerOnVga();
  const std::uint8_t* end = Pc.Memory + MemorySize;
  // FFFF:FFFF is linear address FFFF0h + FFFFh = 10FFEFh, beyond the first megabyte, so the memory
  // must reach further than 1 MB.
  EXPECT_LT(MemoryAt(0xFFFF, 0xFFFF) + 0x200, end);  // room for a row of 255 cells after it
  PokeWord(0xFFFF, 0xFFFF, 0xBEEF);
  EXPECT_EQ(PeekWord(0xFFFF, 0xFFFF), 0xBEEF);
  // Real-mode addresses overlap: B800:0010 is B801:0000.
  PokeByte(0xB800, 0x0010, 0x5A);
  EXPECT_EQ(PeekByte(0xB801, 0x0000), 0x5A);
}

}  // namespace

#include <string>
#include <vector>

#include "video_fixture.h"

namespace {

// One operation of a script, run alike with and without the retrace timing.
struct Step {
  enum Kind { Write, Centered, Fill, Save, Restore } What;
  int Row, Col, Rows, Cols;
  std::int16_t Attribute;
  int Length;  // text length for the writes
  char Character;
};

const Step Script[] = {
    {Step::Write, 1, 1, 0, 0, 0x1E, 10, 'a'},     {Step::Write, 2, 75, 0, 0, 0x2F, 20, 'b'},
    {Step::Write, 3, 1, 0, 0, -1, 100, 'c'},      {Step::Write, 5, 1, 0, 0, 0x30, 144, 'd'},
    {Step::Write, 7, 1, 0, 0, 0x31, 145, 'e'},    {Step::Write, 9, 1, 0, 0, -1, 128, 'f'},
    {Step::Write, 11, 1, 0, 0, -1, 129, 'g'},     {Step::Write, 13, 1, 0, 0, 0x0F, 255, 'h'},
    {Step::Write, 17, 1, 0, 0, -1, 255, 'i'},     {Step::Centered, 20, 1, 0, 80, 0x4E, 11, 'j'},
    {Step::Centered, 21, 10, 0, 20, -1, 40, 'k'}, {Step::Fill, 4, 5, 10, 30, 0x17, 0, 'l'},
    {Step::Fill, 1, 1, 25, 80, -1, 0, 'm'},       {Step::Fill, 12, 60, 3, 21, 0x5A, 0, 'n'},
    {Step::Fill, 24, 1, 2, 80, 0x70, 0, 'o'},     {Step::Save, 3, 3, 8, 50, 0, 0, 0},
    {Step::Fill, 3, 3, 8, 50, 0x00, 0, ' '},      {Step::Restore, 3, 3, 8, 50, 0, 0, 0},
    {Step::Save, 1, 1, 25, 80, 0, 0, 0},          {Step::Restore, 2, 2, 10, 10, 0, 0, 0},
};

std::string TextOf(const Step& s) {
  std::string text;
  for (int i = 0; i < s.Length; ++i) text += static_cast<char>(s.Character + i % 7);
  return text;
}

// Runs the script; returns the text memory and every saved buffer.
std::vector<std::uint8_t> RunScript(bool snow, std::uint32_t statusPhase) {
  StartMachine(MachineProfile::CgaMode3);
  VideoInfo.SnowCheck = snow;
  Pc.StatusReads = statusPhase;
  PaintPattern(7);
  std::vector<std::uint8_t> saved, result;
  for (const Step& s : Script) {
    switch (s.What) {
      case Step::Write:
        WriteAt(s.Row, s.Col, s.Attribute, TextOf(s));
        break;
      case Step::Centered:
        WriteCentered(s.Row, s.Col, s.Cols, s.Attribute, TextOf(s));
        break;
      case Step::Fill:
        FillRect(s.Row, s.Col, s.Rows, s.Cols, s.Attribute, s.Character);
        break;
      case Step::Save:
        saved.assign(s.Rows * s.Cols * 2, 0);
        SaveRect(s.Row, s.Col, s.Rows, s.Cols, saved.data());
        result.insert(result.end(), saved.begin(), saved.end());
        break;
      case Step::Restore:
        RestoreRect(s.Row, s.Col, s.Rows, s.Cols, saved.data());
        break;
    }
    EXPECT_TRUE(Pc.InterruptsEnabled) << "after step " << (&s - Script);
    EXPECT_EQ(Pc.Events.InterruptDisables, Pc.Events.InterruptEnables)
        << "after step " << (&s - Script);
  }
  const TextImage screen = TakeTextSegment();
  result.insert(result.end(), screen.begin(), screen.end());
  return result;
}

TEST(SnowCheck, SameCellsWithAndWithoutIt) {
  const std::vector<std::uint8_t> plain = RunScript(false, 0);
  EXPECT_EQ(Pc.Events.InterruptDisables, 0u);
  EXPECT_EQ(Pc.StatusReads, 0u);
  const std::uint32_t vertical = VerticalRetraceStart();
  for (std::uint32_t phase :
       {0u, 3u, 4u, 5u, 123u, vertical - 1, vertical, vertical + 47, vertical + 48}) {
    SCOPED_TRACE(phase);
    EXPECT_EQ(RunScript(true, phase), plain);
    EXPECT_GT(Pc.Events.InterruptDisables, 0u);
    EXPECT_EQ(Pc.Events.UnmaskedStatusReads,
              0u);  // every status read belongs to a masked access
  }
}

// Where the access of one cell waits, by the read of the status port it starts at.
// With the default cycle, each line is reads 0-3 drawing and read 4 horizontal retrace.
TEST(SnowCheck, OneCellWaitsForTheStartOfARetrace) {
  StartMachine(MachineProfile::CgaMode3);  // the cycle is the machine's: set it up first
  const std::uint32_t vertical = VerticalRetraceStart();
  struct Case {
    const char* Where;
    std::uint32_t Start, End;  // the status reads before and after
  };
  const Case cases[] = {
      {"drawing: wait for the horizontal retrace", 0, 5},
      {"late in drawing", 3, 5},
      {"in a horizontal retrace: wait for the next one", 4, 10},
      {"in the last horizontal retrace before the vertical one", vertical - 1, vertical + 1},
      {"in the vertical retrace: at once", vertical, vertical + 1},
      {"at the last read of the vertical retrace", vertical + 47, vertical + 48},
  };
  for (const Case& c : cases) {
    StartMachine(MachineProfile::CgaMode3);
    Pc.StatusReads = c.Start;
    WriteAt(1, 1, 0x07, "x");
    EXPECT_EQ(Pc.StatusReads, c.End) << c.Where;
    EXPECT_EQ(CellAt(1, 1), (Cell{'x', 0x07})) << c.Where;
    EXPECT_EQ(Pc.Events.InterruptDisables, 1u) << c.Where;
    EXPECT_TRUE(Pc.InterruptsEnabled) << c.Where;
  }
}

// Bursts, counted as the times interrupts were disabled, when every access starts in vertical
// retrace.
TEST(SnowCheck, BurstsInVerticalRetrace) {
  struct Case {
    const char* What;
    Step Operation;
    std::uint32_t Disables;
  };
  const Case cases[] = {
      {"write with attribute, 144 cells: all at once",
       {Step::Write, 1, 1, 0, 0, 0x07, 144, 'a'},
       1},
      {"write with attribute, 145 cells: one, then the 144",
       {Step::Write, 1, 1, 0, 0, 0x07, 145, 'a'},
       2},
      {"write with attribute, 255 cells", {Step::Write, 1, 1, 0, 0, 0x07, 255, 'a'}, 112},
      {"centred write, 144 cells", {Step::Centered, 3, 1, 0, 80, 0x07, 144, 'a'}, 1},
      {"characters only, 128 cells: all at once", {Step::Write, 1, 1, 0, 0, -1, 128, 'a'}, 1},
      {"characters only, 129 cells: one, then the 128", {Step::Write, 1, 1, 0, 0, -1, 129, 'a'}, 2},
      {"characters only, 144 cells", {Step::Write, 1, 1, 0, 0, -1, 144, 'a'}, 17},
      {"fill with attribute: one per row", {Step::Fill, 1, 1, 3, 80, 0x07, 0, '#'}, 3},
      {"fill with attribute, 25 rows", {Step::Fill, 1, 1, 25, 80, 0x07, 0, '#'}, 25},
      {"fill of characters only: none", {Step::Fill, 1, 1, 2, 10, -1, 0, '#'}, 20},
      {"save: none", {Step::Save, 1, 1, 2, 10, 0, 0, 0}, 20},
      {"restore: none", {Step::Restore, 1, 1, 2, 10, 0, 0, 0}, 20},
  };
  for (const Case& c : cases) {
    StartMachine(MachineProfile::CgaMode3);
    Pc.Retrace.VerticalReads = 60000;  // a vertical retrace that outlasts every operation
    Pc.StatusReads = VerticalRetraceStart();
    const Step& s = c.Operation;
    std::vector<std::uint8_t> buffer(s.Rows * s.Cols * 2, 0x41);
    switch (s.What) {
      case Step::Write:
        WriteAt(s.Row, s.Col, s.Attribute, TextOf(s));
        break;
      case Step::Centered:
        WriteCentered(s.Row, s.Col, s.Cols, s.Attribute, TextOf(s));
        break;
      case Step::Fill:
        FillRect(s.Row, s.Col, s.Rows, s.Cols, s.Attribute, s.Character);
        break;
      case Step::Save:
        SaveRect(s.Row, s.Col, s.Rows, s.Cols, buffer.data());
        break;
      case Step::Restore:
        RestoreRect(s.Row, s.Col, s.Rows, s.Cols, buffer.data());
        break;
    }
    EXPECT_EQ(Pc.Events.InterruptDisables, c.Disables) << c.What;
    EXPECT_EQ(Pc.StatusReads - VerticalRetraceStart(), c.Disables)
        << c.What;  // one status read each
    EXPECT_EQ(Pc.Events.InterruptEnables, c.Disables) << c.What;
    EXPECT_TRUE(Pc.InterruptsEnabled) << c.What;
  }
}

// Outside the vertical retrace nothing bursts: every cell waits for a horizontal retrace.
TEST(SnowCheck, NoBurstWhileDrawing) {
  StartMachine(MachineProfile::CgaMode3);
  Pc.Retrace = {4, 1, 60000, 1};
  WriteAt(1, 1, 0x07, std::string(100, 'z'));
  EXPECT_EQ(Pc.Events.InterruptDisables, 100u);
  EXPECT_EQ(Pc.StatusReads,
            100u * 5);  // each cell from the end of one retrace to the start of the next
  FillRect(2, 1, 1, 80, 0x07, ' ');
  EXPECT_EQ(Pc.Events.InterruptDisables, 180u);
}

// An adapter without the colour status port reads FFh there: always "vertical retrace",
// so a mistaken SnowCheck costs speed, never a hang.
TEST(SnowCheck, WithoutAStatusPortNothingHangs) {
  StartMachine(MachineProfile::MdaMode7);
  VideoInfo.SnowCheck = true;
  FillRect(1, 1, 25, 80, 0x07, 'q');
  WriteAt(25, 1, -1, std::string(200, 'r'));
  EXPECT_EQ(CellAt(25, 80), (Cell{'r', 0x07}));
  EXPECT_EQ(Pc.Events.InterruptDisables, 25u + 200u - 128u + 1u);
  EXPECT_TRUE(Pc.InterruptsEnabled);
}

}  // namespace

// The banner window's labels and values, and the echo of each counted line.
#include <string_view>

#include "analysis/log_scan.h"
#include "analysis/tally.h"
#include "control/run_settings.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/short_count.h"
#include "platform/utf8.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

struct LabelPlace {
  std::uint8_t Row, Col;
  std::string_view Text;
};

constexpr LabelPlace Labels[] = {
    {2, 41, "Year"},          {2, 59, "Month"},
    {3, 2, "In_Bulletins "},  {3, 21, "In_Personals "},
    {3, 41, "In_Traffic "},   {3, 59, "In_Others "},
    {4, 2, "Out_Bulletins "}, {4, 21, "Out_Personals "},
    {4, 41, "Out_Traffic "},  {4, 59, "Out_Others "},
    {5, 2, "FWD_Bulletins "}, {5, 21, "FWD_Personals "},
    {5, 41, "FWD_Traffic "},  {5, 59, "FWD_Others "},
    {6, 2, "Yapp_uploads "},  {6, 21, "Yapp_downloads "},
    {6, 41, "File_uploads "}, {6, 59, "File_downloads "},
    {7, 2, "Reject_Count "},  {7, 21, "Orig_Count "},
};

// Value columns of the counter rows, left to right.
constexpr std::uint8_t ValueCols[] = {16, 36, 54, 74};

void WriteAtCursor(std::uint8_t row, std::uint8_t col, std::string_view text) {
  GotoRowCol(row, col);
  ConsoleWrite(text);
}

// A counter keeps to the five columns before the next label. Up to 99999 it
// only grows in length; from there on its short form may shrink (99999 to
// 100k, 9999k to 10M), so it is written in the whole field, blanks after it.
FixedText<ShortCountWidth> CounterText(TallyCount value) {
  FixedText<ShortCountWidth> text = ShortCount(value);
  if (value > 99999)
    while (text.Length < ShortCountWidth) text.Append(" ");
  return text;
}

std::size_t WriteCounterAt(std::uint8_t row, std::uint8_t col, TallyCount value) {
  const FixedText<ShortCountWidth> text = CounterText(value);
  WriteAtCursor(row, col, text.View());
  return text.Length;
}

// The counters as the banner shows them since the last DrawLabels. Nothing
// but ShowTally writes into the banner between two DrawLabels, and counters
// only grow, so a counter that has not changed is still on the screen as it
// was: only the ones that changed are written again.
struct ShownCountersRecord {
  TallyCount Values[std::size(TallyCounters)];
  bool Valid;
};
ShownCountersRecord ShownCounters;

// A name longer than this runs on into the counter rows, where every value
// must be written again over it.
constexpr std::size_t NameRoomOnRow2 = 59;
// The banner shows a name's first 80 characters, the room the field always
// had (row 2 and the start of row 3): a longer one would cover every label
// or scroll the banner. The report and the notices carry the whole name.
constexpr std::size_t BannerNameCharacters = 80;

std::string_view BannerName() {
  const std::string_view name = RunSettings.LogFileName.View();
  if (name.size() <= NameRoomOnRow2) return name;  // no more characters than bytes
  return name.substr(0, BytesOfFirstCharacters(name, BannerNameCharacters));
}

bool NameRunsOntoRow3(std::string_view shown) {
  return shown.size() > NameRoomOnRow2 && CharacterCount(shown) > NameRoomOnRow2;
}

void WriteCounters(bool all) {
  for (std::size_t i = 0; i < std::size(TallyCounters); ++i) {
    const TallyCount value = Tally.*TallyCounters[i];
    if (!all && ShownCounters.Values[i] == value) continue;
    WriteCounterAt(static_cast<std::uint8_t>(3 + i / 4), ValueCols[i % 4], value);
    ShownCounters.Values[i] = value;
  }
  ShownCounters.Valid = true;
  // The cursor stays where writing the last value leaves it, written or not.
  GotoRowCol(7, static_cast<std::uint8_t>(ValueCols[1] + CounterText(Tally.Orig_Count).Length));
}

}  // namespace

void DrawLabels() {
  ShownCounters.Valid = false;
  AccessWindow(BannerWindowName);
  ClearWindow();
  ConsoleSetForeground(LabelColour);
  for (const LabelPlace& label : Labels) WriteAtCursor(label.Row, label.Col, label.Text);
}

void ShowTally() {
  // Nothing is presented in plain mode, so the per-line display is skipped whole.
  if (Pc.Host == HostKind::Plain) return;
  AccessWindow(BannerWindowName);
  HideCursor();
  ConsoleSetForeground(ValueColour);
  GotoRowCol(2, 2);
  ConsoleWriteName(RunSettings.BbsCall.View());
  GotoRowCol(2, 21);
  const std::string_view name = BannerName();
  ConsoleWriteName(name);
  WriteAtCursor(2, 54, Tally.Year.View());
  WriteAtCursor(2, 74, Tally.Month.View());
  WriteCounters(!ShownCounters.Valid || NameRunsOntoRow3(name));
  AccessWindow(EntriesWindowName);
  ConsoleSetForeground(static_cast<std::uint8_t>(Tally.LineColour));
  ConsoleWrite(LogLine.View());
  ConsoleNewLine();
}

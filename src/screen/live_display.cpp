// The banner window's labels and values, and the echo of each counted line.
#include <charconv>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "platform/console.h"
#include "platform/machine.h"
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

void WriteNumberAt(std::uint8_t row, std::uint8_t col, TallyCount value) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  WriteAtCursor(row, col, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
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

std::uint8_t DigitsOf(TallyCount value) {
  std::uint8_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

void WriteCounters() {
  const bool all = !ShownCounters.Valid || RunSettings.LogFileName.Length > NameRoomOnRow2;
  for (std::size_t i = 0; i < std::size(TallyCounters); ++i) {
    const TallyCount value = Tally.*TallyCounters[i];
    if (!all && ShownCounters.Values[i] == value) continue;
    WriteNumberAt(static_cast<std::uint8_t>(3 + i / 4), ValueCols[i % 4], value);
    ShownCounters.Values[i] = value;
  }
  ShownCounters.Valid = true;
  // The cursor stays where writing the last value leaves it, written or not.
  GotoRowCol(7, static_cast<std::uint8_t>(ValueCols[1] + DigitsOf(Tally.Orig_Count)));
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
  WriteAtCursor(2, 2, RunSettings.BbsCall.View());
  WriteAtCursor(2, 21, RunSettings.LogFileName.View());
  WriteAtCursor(2, 54, Tally.Year.View());
  WriteAtCursor(2, 74, Tally.Month.View());
  WriteCounters();
  AccessWindow(EntriesWindowName);
  ConsoleSetForeground(static_cast<std::uint8_t>(Tally.LineColour));
  ConsoleWrite(LogLine.View());
  ConsoleNewLine();
}

// The banner window's labels and values, the echo of each counted line, and
// the pause of the display.
#include <iterator>
#include <string_view>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/short_count.h"
#include "platform/utf8.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

// By LineKind, in the order of its values.
constexpr std::uint8_t EchoColours[] = {
    ColourRed,         // AfterReset
    ColourLightGreen,  // Other
    ColourWhite,       // Message
    ColourYellow,      // CLine
    ColourMagenta,     // XLine
    ColourCyan,        // FileTransfer
    ColourLightBlue,   // YappTransfer
};
static_assert(std::size(EchoColours) == static_cast<std::size_t>(LineKind::YappTransfer) + 1);

void WriteAtCursor(std::uint8_t row, std::uint8_t col, std::string_view text) {
  GotoRowCol(row, col);
  ConsoleWrite(text);
}

// A counter keeps to the five columns before the next label. Up to 99999 it
// only grows in length; from there on its short form may shrink (99999 to
// 100k, 9999k to 10M), so it is written in the whole field, blanks after it.
FixedText<ShortCountWidth> CounterText(TallyCount value) {
  FixedText<ShortCountWidth> text = ShortCount(value);
  if (value > ShortCountExactUpTo)
    while (text.Length < ShortCountWidth) text.Append(" ");
  return text;
}

// The cells that CounterText fills, without making it: once for every line.
std::uint8_t CounterCells(TallyCount value) {
  if (value > ShortCountExactUpTo) return ShortCountWidth;
  std::uint8_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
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
    const TallyCounter& counter = TallyCounters[i];
    const TallyCount value = Tally.*counter.Member;
    if (!all && ShownCounters.Values[i] == value) continue;
    WriteCounterAt(counter.Row, counter.ValueCol, value);
    ShownCounters.Values[i] = value;
  }
  ShownCounters.Valid = true;
  // The cursor stays where writing the last value leaves it, written or not.
  const TallyCounter& last = TallyCounters[std::size(TallyCounters) - 1];
  GotoRowCol(last.Row, static_cast<std::uint8_t>(last.ValueCol + CounterCells(Tally.*last.Member)));
}

// An extended key comes as 0 and its scan code; both halves are one key, so a
// discarded key never leaves its scan code behind to be read as another key.
std::uint8_t ReadWholeKey() {
  std::uint8_t key = ConsoleReadKey();
  if (key == 0 && ConsoleKeyWaiting()) ConsoleReadKey();
  return key;
}

}  // namespace

std::uint8_t EchoColour(LineKind kind) {
  return EchoColours[static_cast<std::size_t>(kind)];
}

void DrawLabels() {
  ShownCounters.Valid = false;
  AccessWindow(BannerWindowName);
  ClearWindow();
  ConsoleSetForeground(LabelColour);
  WriteAtCursor(DateRow, YearLabelCol, "Year");
  WriteAtCursor(DateRow, MonthLabelCol, "Month");
  for (const TallyCounter& counter : TallyCounters) {
    FixedText<24> label(counter.Name);
    label.Append(" ");
    WriteAtCursor(counter.Row, counter.LabelCol, label.View());
  }
}

void ShowTally() {
  // Nothing is presented in plain mode, so the per-line display is skipped whole.
  if (!HostPresents()) return;
  AccessWindow(BannerWindowName);
  HideCursor();
  ConsoleSetForeground(ValueColour);
  GotoRowCol(DateRow, CallCol);
  ConsoleWriteName(RunSettings.BbsCall.View());
  GotoRowCol(DateRow, LogFileCol);
  const std::string_view name = BannerName();
  ConsoleWriteName(name);
  WriteAtCursor(DateRow, YearValueCol, Tally.Year.View());
  WriteAtCursor(DateRow, MonthValueCol, Tally.Month.View());
  WriteCounters(!ShownCounters.Valid || NameRunsOntoRow3(name));
  AccessWindow(EntriesWindowName);
  ConsoleSetForeground(EchoColour(Tally.Kind));
  ConsoleWrite(LogLine.View());
  ConsoleNewLine();
}

void PauseOnSpaceBar() {
  if (ReadWholeKey() != ' ') return;
  WindowTitle(TitleBottomBorder, TitleCentred, StartDisplayText);
  ConsoleWaitForKey();
  WindowTitle(TitleBottomBorder, TitleCentred, StopDisplayText);
  ReadWholeKey();
}

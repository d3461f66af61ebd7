// The banner window's labels and values, the echo of each counted line, and
// the pause of the display.
#include <charconv>
#include <iterator>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "platform/console.h"
#include "platform/host.h"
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
    const TallyCounter& counter = TallyCounters[i];
    const TallyCount value = Tally.*counter.Member;
    if (!all && ShownCounters.Values[i] == value) continue;
    WriteNumberAt(counter.Row, counter.ValueCol, value);
    ShownCounters.Values[i] = value;
  }
  ShownCounters.Valid = true;
  // The cursor stays where writing the last value leaves it, written or not.
  const TallyCounter& last = TallyCounters[std::size(TallyCounters) - 1];
  GotoRowCol(last.Row, static_cast<std::uint8_t>(last.ValueCol + DigitsOf(Tally.*last.Member)));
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
  WriteAtCursor(DateRow, CallCol, RunSettings.BbsCall.View());
  WriteAtCursor(DateRow, LogFileCol, RunSettings.LogFileName.View());
  WriteAtCursor(DateRow, YearValueCol, Tally.Year.View());
  WriteAtCursor(DateRow, MonthValueCol, Tally.Month.View());
  WriteCounters();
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

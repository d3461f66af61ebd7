// The banner window's labels and values, the echo of each counted line, and
// the pause of the display.
#include <iterator>
#include <string_view>

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "host/host.h"
#include "screen/screen.h"
#include "screen/screen_entry.h"
#include "screen/screen_layout.h"
#include "text/short_count.h"
#include "text/utf8.h"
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
// but DrawBanner (for ShowTally, and for EnterScreen with the tally of the
// last line held) writes into the banner between two DrawLabels, and counters
// only grow, so a counter that has not changed is still on the screen as it
// was: only the ones that changed are written again.
struct ShownCountersRecord {
  TallyCount Values[std::size(TallyCounters)];
  bool Valid;
};
ShownCountersRecord ShownCounters;

// The log file's field ends before the "Year" label. A longer name is shown
// by its end, which names the member of an archive, after an elision mark.
// Code page 437 has no ellipsis glyph, so the mark is three full stops, as
// DOS programs wrote it; the report and the notices carry the whole name.
constexpr std::size_t NameFieldCells = YearLabelCol - LogFileCol;
constexpr std::string_view ElisionMark = "...";

void WriteBannerName(std::string_view name) {
  const std::size_t characters = CharacterCount(name);
  if (characters <= NameFieldCells) {
    ConsoleWriteName(name);
    return;
  }
  const std::size_t kept = NameFieldCells - ElisionMark.size();
  ConsoleWrite(ElisionMark);
  ConsoleWriteName(name.substr(BytesOfFirstCharacters(name, characters - kept)));
}

void WriteCounters(const TallyRecord& tally) {
  const bool all = !ShownCounters.Valid;
  for (std::size_t i = 0; i < std::size(TallyCounters); ++i) {
    const TallyCounter& counter = TallyCounters[i];
    const TallyCount value = tally.*counter.Member;
    if (!all && ShownCounters.Values[i] == value) continue;
    WriteCounterAt(counter.Row, counter.ValueCol, value);
    ShownCounters.Values[i] = value;
  }
  ShownCounters.Valid = true;
  // The cursor stays where writing the last value leaves it, written or not.
  const TallyCounter& last = TallyCounters[std::size(TallyCounters) - 1];
  GotoRowCol(last.Row, static_cast<std::uint8_t>(last.ValueCol + CounterCells(tally.*last.Member)));
}

// The call, log file, date and counters of the tally as it stood after a line.
void DrawBanner(const TallyRecord& tally) {
  AccessWindow(BannerWindowName);
  HideCursor();
  ConsoleSetForeground(ValueColour);
  GotoRowCol(DateRow, CallCol);
  ConsoleWriteName(RunSettings.BbsCall.View());
  GotoRowCol(DateRow, LogFileCol);
  WriteBannerName(RunSettings.LogFileName.View());
  WriteAtCursor(DateRow, YearValueCol, tally.Year.View());
  WriteAtCursor(DateRow, MonthValueCol, tally.Month.View());
  WriteCounters(tally);
}

void EchoLine(std::string_view line, std::uint8_t colour) {
  ConsoleSetForeground(colour);
  ConsoleWrite(line);
  ConsoleNewLine();
}

// While only frames show the screen, most echoed lines scroll out of the
// entries window before the next frame: drawing each one, and the banner after
// each, is work nobody sees. So the lines are held back, with the tally as it
// stood after the last of them, and so are the frames (HostHoldFrames); they
// are drawn when a frame is due, and by EnterScreen, which every public
// function of this room passes before it draws or waits. Only the lines whose rows
// are still in the window then are drawn: every line starts at the bottom of
// the window and scrolls it up once per row it takes, so once the lines after
// the oldest one take all its rows, the oldest has no part in what the window
// shows.
constexpr std::size_t HeldLinesMax = 32;
constexpr unsigned HeldLinesPerFrameCheck = 4;

struct HeldLineRecord {
  FixedText<255> Text;
  std::uint8_t Colour;
  std::uint16_t Rows;  // the rows the echo takes, and so the scrolls it makes
};

struct HeldDisplayRecord {
  HeldLineRecord Lines[HeldLinesMax];  // a ring, oldest at First
  std::size_t First, Count;
  unsigned Rows;        // the rows of every held line
  unsigned WindowRows;  // the entries window's interior, as when the holding began
  unsigned WindowCols;
  // After the last held line, but for the year and month: those are written
  // without filling, so that a shorter one leaves the end of the one before
  // it, and they hold what writing each held line's would leave.
  TallyRecord Tally;
  unsigned SinceFrameCheck;
};
HeldDisplayRecord Held;

// The cells that writing over, then over, leave.
template <std::size_t Capacity>
FixedText<Capacity> WrittenOver(const FixedText<Capacity>& under, const FixedText<Capacity>& over) {
  FixedText<Capacity> cells = over;
  if (under.Length > over.Length) cells.Append(under.View().substr(over.Length));
  return cells;
}

bool HasConsoleControl(std::string_view line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) < ' ') return true;
  return false;
}

// Holding needs the echo to start at the bottom left of the entries window on
// top, on a console that writes at once: then each line is an exact number of
// scrolls. A line with a byte below a space (a bell or a backspace among
// them) is drawn as it comes.
bool HoldEchoedLine(std::string_view text, const TallyRecord& tally) {
  if (!HostShowsFramesOnly()) return false;
  if (Held.Count == 0) {
    const ConsoleWindowRecord window = ConsoleWindow();
    const unsigned rows = window.Bottom - window.Top + 1u;
    if (WindowStack.OpenCount == 0 || WindowStack.Current.Name != EntriesWindowName ||
        window.RetraceWait || rows >= HeldLinesMax || CursorRow() != window.Bottom ||
        CursorCol() != window.Left) {
      return false;
    }
    Held.WindowRows = rows;
    Held.WindowCols = window.Right - window.Left + 1u;
    Held.Rows = 0;
  }
  if (HasConsoleControl(text)) return false;
  const bool holding = Held.Count > 0;

  HeldLineRecord& line = Held.Lines[(Held.First + Held.Count) % HeldLinesMax];
  line.Text = text;
  line.Colour = EchoColour(tally.Kind);
  line.Rows = static_cast<std::uint16_t>(line.Text.Length / Held.WindowCols + 1);
  ++Held.Count;
  Held.Rows += line.Rows;
  while (Held.Count > 1 && Held.Rows - Held.Lines[Held.First].Rows >= Held.WindowRows) {
    Held.Rows -= Held.Lines[Held.First].Rows;
    Held.First = (Held.First + 1) % HeldLinesMax;
    --Held.Count;
  }
  if (holding) {
    const FixedText<4> year = WrittenOver(Held.Tally.Year, tally.Year);
    const FixedText<2> month = WrittenOver(Held.Tally.Month, tally.Month);
    Held.Tally = tally;
    Held.Tally.Year = year;
    Held.Tally.Month = month;
  } else {
    Held.Tally = tally;
    HostHoldFrames(true);
  }
  // Held lines write nothing, so the console's own check for a due frame
  // does not come: it is made here, as often as the console would, and the
  // frame shows what is held.
  if (++Held.SinceFrameCheck >= HeldLinesPerFrameCheck) {
    Held.SinceFrameCheck = 0;
    if (HostFrameDue()) {
      EnterScreen();
      HostPresentIfDue();
    }
  }
  return true;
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

void EnterScreen() {
  if (Held.Count == 0) return;
  // The frames stay held while the lines are drawn: a frame due meanwhile
  // would show them half drawn.
  DrawBanner(Held.Tally);
  AccessWindow(EntriesWindowName);
  for (; Held.Count > 0; --Held.Count) {
    const HeldLineRecord& line = Held.Lines[Held.First];
    EchoLine(line.Text.View(), line.Colour);
    Held.First = (Held.First + 1) % HeldLinesMax;
  }
  HostHoldFrames(false);
}

void CatchUpScreen() {
  EnterScreen();
}

void DrawLabels() {
  EnterScreen();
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

namespace {

// A LinBPQ record holds the BBS's answers of several lines, with a bare CR
// between them, and may run to thousands of bytes: its echo is its first 255
// bytes, as any line's, and each CR in them a space, so that a record keeps
// to its rows instead of writing over itself from its line's start.
std::string_view EchoText(std::string_view line, FixedText<255>& spaced) {
  line = line.substr(0, sizeof spaced.Chars);
  if (line.find('\r') == std::string_view::npos) return line;
  spaced = line;
  for (std::size_t i = 0; i < spaced.Length; ++i)
    if (spaced.Chars[i] == '\r') spaced.Chars[i] = ' ';
  return spaced.View();
}

}  // namespace

void ShowTally(std::string_view record, const TallyRecord& tally) {
  // Nothing is presented in plain mode, so the per-line display is skipped whole.
  if (!HostPresents()) return;
  FixedText<255> spaced;
  const std::string_view line = EchoText(record, spaced);
  if (HoldEchoedLine(line, tally)) return;
  EnterScreen();
  DrawBanner(tally);
  AccessWindow(EntriesWindowName);
  EchoLine(line, EchoColour(tally.Kind));
}

void PauseOnSpaceBar() {
  EnterScreen();
  if (ReadWholeKey() != ' ') return;
  WindowTitle(TitleBottomBorder, TitleCentred, StartDisplayText);
  ConsoleWaitForKey();
  WindowTitle(TitleBottomBorder, TitleCentred, StopDisplayText);
  ReadWholeKey();
}

void ShowFollowing() {
  if (!HostPresents()) return;
  EnterScreen();
  AccessWindow(EntriesWindowName);
  WindowTitle(TitleBottomBorder, TitleCentred, FollowingText);
}

bool FollowerStopKey() {
  EnterScreen();
  constexpr std::uint8_t Esc = 27;
  const std::uint8_t key = ReadWholeKey();
  if (key == 'q' || key == 'Q' || key == Esc) return true;
  if (key != ' ') return false;
  AccessWindow(EntriesWindowName);
  WindowTitle(TitleBottomBorder, TitleCentred, StartDisplayText);
  ConsoleWaitForKey();
  WindowTitle(TitleBottomBorder, TitleCentred, FollowingText);
  const std::uint8_t next = ReadWholeKey();
  return next == 'q' || next == 'Q' || next == Esc;
}

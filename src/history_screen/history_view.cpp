// What the history screen shows, the keys that move through it, and its run.
#include <algorithm>

#include "console/console.h"
#include "history_screen/history_layout.h"
#include "history_screen/history_screen.h"
#include "host/host.h"
#include "pc/pc_keys.h"
#include "video/video.h"
#include "windows/windows.h"

// The one state that the drawing code and the key handling share. Summary is null until
// OpenHistoryScreen fills the record, so nothing that goes through ShownCall may run before that.
HistoryViewRecord HistoryView;

namespace {

// The order must match cases 0 to 3 of HistoryMeasureValue, or the chart would carry the wrong
// name.
constexpr std::string_view DerivedNames[HistoryFirstCounterMeasure] = {
    "Messages in", "Messages out", "Messages forwarded", "All messages"};

constexpr std::string_view EmptyTitle = " NO HISTORY ";

// OpenHistoryScreen's search for the first dated call has no bound of its own and relies on this
// being true.
bool HasDatedRecords(const LedgerSummary& summary) {
  for (const LedgerCall& call : summary.Calls)
    if (!call.Years.empty()) return true;
  return false;
}

// The call's newest year, or the year shown when the call has it too.
std::uint16_t YearForCall(const LedgerCall& call, std::uint16_t wanted) {
  if (call.Years.empty()) return NoYearShown;
  // Keeping the year lets two calls be compared. From 2021, a call with records for 2018 to 2020
  // only is shown at 2020.
  if (FindLedgerYear(call, wanted)) return wanted;
  return call.Years.back().Year;
}

// Steps through the list, not the calendar: with records in 1994 and 1996, one step leads from one
// to the other. At either end the year stays, without wrapping round.
void StepYear(int step) {
  const std::vector<LedgerYear>& years = ShownCall().Years;
  auto at = std::find_if(years.begin(), years.end(),
                         [](const LedgerYear& y) { return y.Year == HistoryView.Year; });
  // This is also the way out when the call has no dated records and the year is NoYearShown.
  if (at == years.end()) return;
  if (step < 0 && at != years.begin()) HistoryView.Year = (at - 1)->Year;
  if (step > 0 && at + 1 != years.end()) HistoryView.Year = (at + 1)->Year;
}

void StepMeasure(int step) {
  // The measure is unsigned, so a step back adds the count less one instead of subtracting. With
  // 22 measures, 0 becomes 21, and a step on from 21 gives 22 % 22 = 0.
  const std::size_t next =
      step < 0 ? HistoryView.Measure + HistoryMeasureCount - 1 : HistoryView.Measure + 1;
  HistoryView.Measure = next % HistoryMeasureCount;
}

void NextCall() {
  const std::size_t calls = HistoryView.Summary->Calls.size();
  if (calls < 2) return;
  // Call must change before the year is chosen, because ShownCall looks the call up through it.
  // After the last call comes the first again.
  HistoryView.Call = (HistoryView.Call + 1) % calls;
  HistoryView.Year = YearForCall(ShownCall(), HistoryView.Year);
}

void DrawHistoryView() {
  DrawHistoryBanner();
  // Both views share the banner and the two windows below it. The year numbers drawn last belong
  // to the chart of months, so the stations' view returns without them.
  if (HistoryView.StationsShown) {
    DrawStationsChart();
    DrawStationsTable();
    return;
  }
  DrawHistoryChart();
  DrawHistoryTable();
  DrawHistoryChartYears();
}

void ShowEmptyNotice(const LedgerSummary& summary) {
  const WindowPlace place = HistoryNoticePlace();
  OpenWindow(place.Top, place.Left, place.Rows, place.Cols, HistoryNotice, HistoryNotice,
             HistoryFrame, HistoryNoticeName);
  WindowTitle(TitleTopBorder, TitleCentred, EmptyTitle);
  // The inner width without the two side borders: 48 of 50 columns. On 80 columns the window
  // starts at 16 and its text lies within 17 to 64.
  const std::uint8_t width = static_cast<std::uint8_t>(place.Cols - 2);
  const std::uint8_t left = static_cast<std::uint8_t>(place.Left + 1);
  std::string first =
      summary.Calls.empty() ? "The ledger holds no record." : "The ledger holds no dated record.";
  // The number of records is told only when there is one to tell; otherwise the plain sentence
  // chosen above stands.
  if (!summary.Calls.empty() && summary.Total.Records)
    first = summary.Total.Records == 1
                ? std::string("1 record, not dated.")
                : DecimalText(summary.Total.Records) + " records, none of them dated.";
  WriteCentered(static_cast<std::uint8_t>(place.Top + 1), left,
                static_cast<std::uint8_t>(left + width - 1), HistoryNotice, first);
  WriteCentered(static_cast<std::uint8_t>(place.Top + 3), left,
                static_cast<std::uint8_t>(left + width - 1), HistoryNotice, "Press any key");
}

}  // namespace

// The measure is not checked here: it must be below HistoryMeasureCount, which StepMeasure's
// remainder ensures.
std::string_view HistoryMeasureName(std::size_t measure) {
  if (measure < HistoryFirstCounterMeasure) return DerivedNames[measure];
  return LedgerCounterNames[measure - HistoryFirstCounterMeasure];
}

std::uint64_t HistoryMeasureValue(std::size_t measure, const LedgerCounts& counts) {
  switch (measure) {
    case 0:
      return MessagesIn(counts);
    case 1:
      return MessagesOut(counts);
    case 2:
      return MessagesForwarded(counts);
    case 3:
      return MessagesAll(counts);
    default:
      // Measure 4 is the counter at place 0, the same shift as in HistoryMeasureName.
      return counts.Counters[measure - HistoryFirstCounterMeasure];
  }
}

// Needs a ledger with at least one call. The reference points into the caller's summary, not into
// a copy.
const LedgerCall& ShownCall() {
  return HistoryView.Summary->Calls[HistoryView.Call];
}

const LedgerYear* ShownYear() {
  return HistoryView.Year != NoYearShown ? FindLedgerYear(ShownCall(), HistoryView.Year) : nullptr;
}

void ShownMonths(const LedgerCounts* (&months)[12]) {
  // Only months with records are set below, so the others must be null beforehand.
  std::fill(std::begin(months), std::end(months), nullptr);
  if (!ShownYear()) return;
  // Months count from 1, so January lands in months[0]. The pointers lead into the summary.
  for (const LedgerMonth& month : ShownCall().Months)
    if (month.Year == HistoryView.Year) months[month.Month - 1] = &month.Counts;
}

namespace {

// The windows opened and the view drawn on a screen fitted to the host;
// false when the ledger has no dated record (the notice is shown then).
bool DrawHistoryScreen() {
  while (WindowStack.OpenCount > 0) CloseWindow();
  // Must come before the windows are placed: their places are worked out from the screen size that
  // this sets.
  FitHistoryScreen();
  InitWindows(HistoryText, true);
  HideCursor();
  SetWindowModes(0);
  const WindowPlace banner = HistoryBannerPlace();
  OpenWindow(banner.Top, banner.Left, banner.Rows, banner.Cols, HistoryText, HistoryBorder,
             HistoryFrame, HistoryBannerName);
  // The chart and table windows stay closed in this case, so DrawHistoryView must not run after a
  // false result.
  if (!HasDatedRecords(*HistoryView.Summary)) {
    DrawHistoryBanner();
    ShowEmptyNotice(*HistoryView.Summary);
    return false;
  }
  const WindowPlace chart = HistoryChartPlace();
  OpenWindow(chart.Top, chart.Left, chart.Rows, chart.Cols, HistoryChartInterior, HistoryBorder,
             HistoryFrame, HistoryChartName);
  const WindowPlace table = HistoryTablePlace();
  OpenWindow(table.Top, table.Left, table.Rows, table.Cols, HistoryText, HistoryBorder,
             HistoryFrame, HistoryTableName);
  JoinBorderRow(table);
  DrawHistoryView();
  return true;
}

// Waits for a key; true when the host's size changed meanwhile, and the
// screen was drawn anew at the new size.
bool RedrawnForNewSize() {
  ConsoleWaitForKey();
  // The wait also ends when the size changes, with no key to read. Drawing anew stores the new
  // size in DrawnFor, so the next comparison finds them equal.
  if (HostShownSize() == HistoryView.DrawnFor) return false;
  DrawHistoryScreen();
  return true;
}

}  // namespace

WindowPlace HistoryBannerPlace() {
  return {1, 1, HistoryBannerRows, VideoInfo.ScreenCols};
}

WindowPlace HistoryTablePlace() {
  // On 25 rows the table starts at 25 - 16 + 1 = 10 and ends on the last row.
  return {static_cast<std::uint8_t>(VideoInfo.ScreenRows - HistoryTableRows + 1), 1,
          HistoryTableRows, VideoInfo.ScreenCols};
}

WindowPlace HistoryChartPlace() {
  // Its top border is the banner's bottom one, its bottom border the table's top one.
  const std::uint8_t top = HistoryBannerRows;
  // The + 1 counts the row shared with the table: with the table at row 10 the chart has 10 - 4 +
  // 1 = 7 rows, on 24 rows only 6.
  return {top, 1, static_cast<std::uint8_t>(HistoryTablePlace().Top - top + 1),
          VideoInfo.ScreenCols};
}

WindowPlace HistoryNoticePlace() {
  constexpr std::uint8_t rows = 5, cols = 50;
  return {static_cast<std::uint8_t>((VideoInfo.ScreenRows - rows) / 2 + 2),
          static_cast<std::uint8_t>((VideoInfo.ScreenCols - cols) / 2 + 1), rows, cols};
}

void FitHistoryScreen() {
  // Stored even for a host without a size, since RedrawnForNewSize compares against it.
  HistoryView.DrawnFor = HostShownSize();
  const HostScreenSize shown = HistoryView.DrawnFor;
  if (shown.Rows == 0 || shown.Cols == 0) return;
  // Each side is raised on its own: a terminal of 20 rows by 100 columns gets 24 by 100.
  SetTextScreen(std::max(shown.Rows, HistoryScreenRowsLeast),
                std::max(shown.Cols, HistoryScreenColsLeast));
}

// Takes any year of the call, not just the one shown.
const LedgerCounts* CallMonth(int year, int month) {
  for (const LedgerMonth& m : ShownCall().Months)
    if (m.Year == year && m.Month == month) return &m.Counts;
  return nullptr;
}

bool OpenHistoryScreen(const LedgerSummary& summary, const StationLedgerSummary* stations) {
  // Every setting of an earlier run is reset. Only pointers to the two summaries are kept, so both
  // must outlive the screen.
  HistoryView = HistoryViewRecord{&summary, 0, NoYearShown, 0, false, {}, stations, false};
  if (HasDatedRecords(summary)) {
    // The first call that has a dated record, on its newest year.
    while (ShownCall().Years.empty()) ++HistoryView.Call;
    HistoryView.Year = ShownCall().Years.back().Year;
  }
  return DrawHistoryScreen();
}

bool TakeHistoryKey() {
  // No key has been read in this case; true just keeps the caller's loop going.
  if (RedrawnForNewSize()) return true;
  std::uint8_t key = ConsoleReadKey();
  if (key == 0) {
    // The second code is read even for keys without a use here, or it would be taken for a typed
    // key next time.
    switch (ConsoleReadKey()) {
      case ScanLeft:
      case ScanPageUp:
        StepYear(-1);
        break;
      case ScanRight:
      case ScanPageDown:
        StepYear(+1);
        break;
      case ScanUp:
      case ScanShiftTab:
        StepMeasure(-1);
        break;
      case ScanDown:
        StepMeasure(+1);
        break;
      default:
        return true;
    }
  } else if (key == KeyTab) {
    StepMeasure(+1);
  } else if (key == 'c' || key == 'C') {
    NextCall();
  } else if (key == 'l' || key == 'L') {
    HistoryView.Logarithmic = !HistoryView.Logarithmic;
  } else if ((key == 's' || key == 'S') && HistoryView.Stations != nullptr) {
    HistoryView.StationsShown = !HistoryView.StationsShown;
  } else if (key == 'q' || key == 'Q' || key == KeyEscape) {
    return false;
  } else {
    // Keys without a use, S without a station summary among them, skip the redraw.
    return true;
  }
  DrawHistoryView();
  return true;
}

void CloseHistoryScreen() {
  while (WindowStack.OpenCount > 0) CloseWindow();
  ShowCursor();
}

void RunHistoryScreen(const LedgerSummary& summary, const StationLedgerSummary* stations) {
  if (OpenHistoryScreen(summary, stations)) {
    while (TakeHistoryKey()) {
    }
  } else {
    // A change of size draws the notice anew and does not count as the key waited for.
    while (RedrawnForNewSize()) {
    }
    // An extended key sends two codes; the second is taken too, so that it is not left for the
    // next reader.
    if (ConsoleReadKey() == 0) ConsoleReadKey();
  }
  CloseHistoryScreen();
}

// The stations of the call and year shown, in the chart's and the table's
// windows: the sessions of the year by the hour they began, 24 bars of the
// chart's height, and the year's busiest stations, by sessions, then
// connected time.
#include <string>
#include <vector>

#include "history_screen/history_layout.h"
#include "history_screen/history_screen.h"
#include "text/short_count.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

// Hour h's bar takes two columns from HourCol(h); three apart.
constexpr std::uint8_t FirstHourCol = 5, HourPitch = 3, HourBarWidth = 2;
// Hour 0 stands at column 5 and hour 23 at 5 + 3 * 23 = 74, so the last bar ends at column 75,
// inside the narrowest screen of 80.
constexpr std::uint8_t HourCol(unsigned hour) {
  return static_cast<std::uint8_t>(FirstHourCol + HourPitch * hour);
}

// The shown call's stations in the year shown, busiest first; empty when it
// has none.
StationYear ShownStationYear() {
  // Stations is dereferenced unchecked: call this only while the stations are shown, which
  // TakeHistoryKey allows only when a station summary was given.
  const StationLedgerSummary& summary = *HistoryView.Stations;
  const LedgerStation* first = nullptr;
  const LedgerStation* last = nullptr;
  for (const LedgerStation& station : summary.Stations) {
    // The scan counts on a call's stations lying next to each other: the first station of another
    // call after them ends it.
    if (!(station.Call == ShownCall().Call)) {
      if (first != nullptr) break;
      continue;
    }
    if (first == nullptr) first = &station;
    // One past the station just matched, so that first and last bound a half-open range.
    last = &station + 1;
  }
  if (first != nullptr)
    for (StationYear& year : StationYearsOf(first, last))
      if (year.Year == HistoryView.Year) return year;
  // An empty list under the shown year spares the callers a special case: the chart adds up to
  // zeros and the table says there are no records.
  return {HistoryView.Year, {}};
}

// For values up to 99 only: 7 gives "07", while 100 would make the first character run past '9'.
std::string TwoDigitText(unsigned value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Hours connected with a tenth, as the bulletin writes them, in five characters at most.
std::string HoursText(StationCount seconds) {
  // A tenth of an hour is 360 seconds, and adding half of that rounds to the nearest: 5400 seconds
  // give 5580 / 360 = 15, shown as "1.5".
  const StationCount tenths = (seconds + 180) / 360;
  // From 100 hours on the tenth is cut off, not rounded: 1239 tenths show as 123 hours. The
  // longest text with a tenth is "99.9".
  if (tenths >= 1000) return std::string(ShortCount(tenths / 10).View());
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Value is a plain function pointer, which a lambda without captures converts to, so the whole
// list of columns can be a constant.
struct StationColumn {
  std::string_view Heading;
  std::string (*Value)(const StationCountsRecord&);
};
std::string Count(StationCount count) {
  return std::string(ShortCount(count).View());
}
constexpr StationColumn StationColumns[] = {
    {"Sessions", [](const StationCountsRecord& c) { return Count(c.Sessions); }},
    {"Hours", [](const StationCountsRecord& c) { return HoursText(c.Seconds); }},
    {"Sent", [](const StationCountsRecord& c) { return Count(c.Sent); }},
    {"Read", [](const StationCountsRecord& c) { return Count(c.Read); }},
    {"Fwd to", [](const StationCountsRecord& c) { return Count(c.Fwd_To); }},
    {"Fwd from", [](const StationCountsRecord& c) { return Count(c.Fwd_From); }},
    {"Refused", [](const StationCountsRecord& c) { return Count(c.Refused); }},
};
// The name takes columns 3 to 14 at most; the first value's column begins at 16.
constexpr std::uint8_t StationCol = 3, StationCellWidth = 12;
// Each value right-aligned in its column, the last ending at column 78.
constexpr std::uint8_t FirstValueCol = 16, ValueWidth = 9;

void WriteRight(std::uint8_t row, std::size_t column, std::int16_t colour, std::string_view text) {
  // Column 0 ends at 16 + 9 - 1 = 24 and column 6 at 78. Text longer than ValueWidth would run
  // into the column on its left.
  const auto right = static_cast<std::uint8_t>(FirstValueCol + ValueWidth * (column + 1) - 1);
  WriteAt(row, static_cast<std::uint8_t>(right + 1 - text.size()), colour, text);
}

}  // namespace

void DrawStationsChart() {
  AccessWindow(HistoryChartName);
  ClearWindow();
  const WindowPlace chart = HistoryChartPlace();
  const auto firstBarRow = static_cast<std::uint8_t>(chart.Top + 1);
  // Three rows are not for bars: the two borders and the row of hour labels. A chart of 7 rows
  // from row 4 has bars on rows 5 to 8 and labels on row 9.
  const auto barRows = static_cast<unsigned>(chart.Rows - 3);
  const auto hourRow = static_cast<std::uint8_t>(firstBarRow + barRows);

  StationCountsRecord all{};
  // The loop's reference to the member keeps the whole temporary year alive until the loop ends.
  for (const auto& [station, counts] : ShownStationYear().Stations) AddStationCounts(all, counts);
  StationCount top = 0;
  for (const StationCount sessions : all.Hours) top = std::max(top, sessions);
  // The border row goes first, since drawing it afresh would wipe out the title.
  JoinBorderRow(chart);
  WindowTitle(TitleTopBorder, TitleCentred,
              " Sessions by the hour they began: 0 to " + DecimalText(top) + " ");
  for (unsigned hour = 0; hour < 24; ++hour) {
    if (hour % 3 == 0) WriteAt(hourRow, HourCol(hour), HistoryLabel, TwoDigitText(hour));
    // The scale here is linear whatever HistoryView.Logarithmic says. Each row counts as two half
    // cells, so 4 rows give a full height of 8.
    const unsigned height = BarHeight(all.Hours[hour], top, false, 2 * barRows);
    DrawHalfCellBar(firstBarRow, barRows, HourCol(hour), HourBarWidth, height);
  }
}

void DrawStationsTable() {
  AccessWindow(HistoryTableName);
  ClearWindow();
  WindowTitle(TitleBottomBorder, TitleCentred, HistoryKeysTitle());
  const WindowPlace table = HistoryTablePlace();
  const auto headingRow = static_cast<std::uint8_t>(table.Top + 1);
  WriteAt(headingRow, StationCol, HistoryLabel, "Station");
  for (std::size_t c = 0; c < std::size(StationColumns); ++c)
    WriteRight(headingRow, c, HistoryLabel, StationColumns[c].Heading);

  const StationYear year = ShownStationYear();
  // Both borders and the heading take a row each, which leaves 13 of the table's 16 for stations.
  // Further ones are not listed, but the title below still counts them.
  const std::size_t rows = static_cast<std::size_t>(table.Rows - 3);
  if (year.Stations.empty())
    WriteAt(static_cast<std::uint8_t>(headingRow + 1), StationCol, HistoryNoData,
            "No station records in " + std::to_string(HistoryView.Year));
  for (std::size_t i = 0; i < year.Stations.size() && i < rows; ++i) {
    const auto& [station, counts] = year.Stations[i];
    const auto row = static_cast<std::uint8_t>(headingRow + 1 + i);
    WriteAt(row, StationCol, HistoryText, ScreenGlyphs(station->Station.View(), StationCellWidth));
    for (std::size_t c = 0; c < std::size(StationColumns); ++c)
      WriteRight(row, c, HistoryText, StationColumns[c].Value(counts));
  }
  JoinBorderRow(table);
  WindowTitle(TitleTopBorder, TitleRight,
              " Stations " + std::to_string(year.Stations.size()) + " ");
}

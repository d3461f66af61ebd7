// The chart: one bar per month for the measure chosen, the year shown ending
// in its December, scaled to the largest month charted, in full and
// lower-half blocks. Twelve months on 80 columns, the months before them too
// on a wider screen; bars of four rows on 25 rows, more on a taller screen.
#include <cmath>
#include <string>
#include <vector>

#include "history_screen/history_layout.h"
#include "history_screen/history_screen.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

// Month i's bar and name take three columns from MonthCol(i); six apart.
constexpr std::uint8_t FirstMonthCol = 6, MonthPitch = 6, BarWidth = 3;
constexpr std::uint8_t MonthCol(unsigned i) {
  return static_cast<std::uint8_t>(FirstMonthCol + MonthPitch * i);
}
// Where a month without records has its bar.
constexpr std::string_view NoRecordsMark = "---";

// The chart's rows: its bars, then the month names, inside its frame.
struct ChartGeometry {
  std::uint8_t FirstBarRow, BarRows, MonthNameRow;
  unsigned Months;  // how many months stand side by side
};

ChartGeometry Geometry() {
  const WindowPlace chart = HistoryChartPlace();
  ChartGeometry g;
  g.FirstBarRow = static_cast<std::uint8_t>(chart.Top + 1);
  g.BarRows = static_cast<std::uint8_t>(chart.Rows - 3);
  g.MonthNameRow = static_cast<std::uint8_t>(g.FirstBarRow + g.BarRows);
  // The last bar ends at least one column before the right border.
  g.Months = (chart.Cols - 2 - BarWidth - FirstMonthCol + 1) / MonthPitch + 1;
  if (g.Months < 12) g.Months = 12;
  return g;
}

// The title changes with the measure, so its border row is drawn afresh first.
void DrawTopBorder(std::string_view title) {
  JoinBorderRow(HistoryChartPlace());
  WindowTitle(TitleTopBorder, TitleCentred, title);
}

// The first month charted, counted from January of year 0: the last one
// charted is the year's December.
int FirstMonthCharted(const ChartGeometry& g) {
  return HistoryView.Year * 12 + 12 - static_cast<int>(g.Months);
}

}  // namespace

void DrawHistoryChartYears() {
  const ChartGeometry g = Geometry();
  if (g.Months <= 12) return;
  const WindowPlace table = HistoryTablePlace();
  const int firstMonth = FirstMonthCharted(g);
  for (unsigned i = 0; i < g.Months; ++i) {
    const int at = firstMonth + static_cast<int>(i);
    if (at < 0 || (i > 0 && at % 12 != 0)) continue;
    WriteAt(table.Top, MonthCol(i), HistoryBorder, " " + std::to_string(at / 12) + " ");
  }
}

void JoinBorderRow(const WindowPlace& place) {
  FillRect(place.Top, place.Left + 1, 1, place.Cols - 2, HistoryBorder, GlyphDoubleHorizontal);
  WriteAt(place.Top, place.Left, HistoryBorder, std::string_view(&GlyphDoubleTeeRight, 1));
  WriteAt(place.Top, place.Left + place.Cols - 1, HistoryBorder,
          std::string_view(&GlyphDoubleTeeLeft, 1));
}

unsigned BarHeight(std::uint64_t value, std::uint64_t top, bool logarithmic, unsigned fullHeight) {
  if (value == 0 || top == 0) return 0;
  if (value >= top) return fullHeight;
  if (!logarithmic) return ProportionalHeight(value, top, fullHeight);
  const double share =
      std::log1p(static_cast<double>(value)) / std::log1p(static_cast<double>(top));
  const auto height = static_cast<unsigned>(std::lround(share * fullHeight));
  return height == 0 ? 1 : height;
}

void DrawHalfCellBar(std::uint8_t firstRow, unsigned rows, std::uint8_t col, std::uint8_t width,
                     unsigned height) {
  for (unsigned row = 0; row < rows; ++row) {
    const unsigned fromBottom = rows - 1u - row;
    char glyph = ' ';
    if (height >= 2 * fromBottom + 2)
      glyph = GlyphFullBlock;
    else if (height == 2 * fromBottom + 1)
      glyph = GlyphLowerHalf;
    if (glyph != ' ')
      FillRect(static_cast<std::uint8_t>(firstRow + row), col, 1, width, HistoryChartInterior,
               glyph);
  }
}

void DrawHistoryChart() {
  AccessWindow(HistoryChartName);
  ClearWindow();
  const ChartGeometry g = Geometry();
  const int firstMonth = FirstMonthCharted(g);
  std::vector<const LedgerCounts*> months(g.Months, nullptr);
  std::vector<std::uint64_t> values(g.Months, 0);
  std::uint64_t top = 0;
  for (unsigned i = 0; i < g.Months; ++i) {
    const int at = firstMonth + static_cast<int>(i);
    if (at >= 0) months[i] = CallMonth(at / 12, at % 12 + 1);
    if (months[i]) values[i] = HistoryMeasureValue(HistoryView.Measure, *months[i]);
    if (values[i] > top) top = values[i];
  }

  std::string title = " " + std::string(HistoryMeasureName(HistoryView.Measure)) + ": ";
  title += HistoryView.Logarithmic ? "logarithmic scale, " : "linear scale, ";
  title += (HistoryView.Logarithmic && top > 0 ? "1 to " : "0 to ") + DecimalText(top) + " ";
  DrawTopBorder(title);

  for (unsigned i = 0; i < g.Months; ++i) {
    const int at = firstMonth + static_cast<int>(i);
    const std::int16_t nameColour = months[i] ? HistoryLabel : HistoryNoData;
    WriteAt(g.MonthNameRow, MonthCol(i), nameColour,
            MonthName(static_cast<unsigned>((at % 12 + 12) % 12) + 1));
    if (!months[i]) {
      WriteAt(static_cast<std::uint8_t>(g.MonthNameRow - 1), MonthCol(i), HistoryNoData,
              NoRecordsMark);
      continue;
    }
    DrawHalfCellBar(g.FirstBarRow, g.BarRows, MonthCol(i), BarWidth,
                    BarHeight(values[i], top, HistoryView.Logarithmic, 2u * g.BarRows));
  }
}

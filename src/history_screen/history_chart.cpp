// The chart: one bar per month of the year shown, for the measure chosen,
// scaled to the year's largest month, in full and lower-half blocks.
#include <cmath>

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

constexpr std::uint8_t FirstBarRow = HistoryChartPlace.Top + 1;
constexpr std::uint8_t MonthNameRow = FirstBarRow + ChartBarRows;

// The title changes with the measure, so its border row is drawn afresh first.
void DrawTopBorder(std::string_view title) {
  JoinBorderRow(HistoryChartPlace);
  WindowTitle(TitleTopBorder, TitleCentred, title);
}

void DrawBar(unsigned month, unsigned height) {
  const std::uint8_t col = MonthCol(month);
  for (unsigned row = 0; row < ChartBarRows; ++row) {
    const unsigned fromBottom = ChartBarRows - 1 - row;
    char glyph = ' ';
    if (height >= 2 * fromBottom + 2)
      glyph = GlyphFullBlock;
    else if (height == 2 * fromBottom + 1)
      glyph = GlyphLowerHalf;
    if (glyph != ' ')
      FillRect(static_cast<std::uint8_t>(FirstBarRow + row), col, 1, BarWidth, HistoryChartInterior,
               glyph);
  }
}

}  // namespace

void JoinBorderRow(const WindowPlace& place) {
  FillRect(place.Top, place.Left + 1, 1, place.Cols - 2, HistoryBorder, GlyphDoubleHorizontal);
  WriteAt(place.Top, place.Left, HistoryBorder, std::string_view(&GlyphDoubleTeeRight, 1));
  WriteAt(place.Top, place.Left + place.Cols - 1, HistoryBorder,
          std::string_view(&GlyphDoubleTeeLeft, 1));
}

unsigned BarHeight(std::uint64_t value, std::uint64_t top, bool logarithmic) {
  if (value == 0 || top == 0) return 0;
  if (value >= top) return ChartFullHeight;
  if (!logarithmic) return ProportionalHeight(value, top, ChartFullHeight);
  const double share =
      std::log1p(static_cast<double>(value)) / std::log1p(static_cast<double>(top));
  const auto height = static_cast<unsigned>(std::lround(share * ChartFullHeight));
  return height == 0 ? 1 : height;
}

void DrawHistoryChart() {
  AccessWindow(HistoryChartName);
  ClearWindow();
  const LedgerCounts* months[12];
  ShownMonths(months);
  std::uint64_t values[12] = {};
  std::uint64_t top = 0;
  for (unsigned i = 0; i < 12; ++i) {
    if (months[i]) values[i] = HistoryMeasureValue(HistoryView.Measure, *months[i]);
    if (values[i] > top) top = values[i];
  }

  std::string title = " " + std::string(HistoryMeasureName(HistoryView.Measure)) + ": ";
  title += HistoryView.Logarithmic ? "logarithmic scale, " : "linear scale, ";
  title += (HistoryView.Logarithmic && top > 0 ? "1 to " : "0 to ") + DecimalText(top) + " ";
  DrawTopBorder(title);

  for (unsigned i = 0; i < 12; ++i) {
    const std::int16_t nameColour = months[i] ? HistoryLabel : HistoryNoData;
    WriteAt(MonthNameRow, MonthCol(i), nameColour, MonthName(i + 1));
    if (!months[i]) {
      WriteAt(MonthNameRow - 1, MonthCol(i), HistoryNoData, NoRecordsMark);
      continue;
    }
    DrawBar(i, BarHeight(values[i], top, HistoryView.Logarithmic));
  }
}

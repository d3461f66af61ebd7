// Bar charts of months as inline SVG: a bar per measure and month on one
// scale, the largest value at the top; a month without records is a gap.
#include <string>

#include "history/history.h"
#include "history/history_page.h"

namespace {

constexpr unsigned AxisWidth = 46;  // left of the plot: the scale's labels
constexpr unsigned Top = 10;        // above the plot: room for the top label
constexpr unsigned Bottom = 18;     // below the plot: month names or years
constexpr unsigned Right = 6;

void AppendNumber(std::string& out, unsigned number) {
  out += std::to_string(number);
}

// ` name="number"`, as every coordinate and size of the chart is written.
void AppendAttribute(std::string& out, std::string_view name, unsigned number) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, number);
  out += '"';
}

void AppendLine(std::string& out, std::string_view cls, unsigned x1, unsigned y1, unsigned x2,
                unsigned y2) {
  out += "<line class=\"";
  out += cls;
  out += '"';
  AppendAttribute(out, "x1", x1);
  AppendAttribute(out, "y1", y1);
  AppendAttribute(out, "x2", x2);
  AppendAttribute(out, "y2", y2);
  out += "/>";
}

void AppendLabel(std::string& out, unsigned x, unsigned y, std::string_view anchor,
                 std::string_view text) {
  out += "<text";
  AppendAttribute(out, "x", x);
  AppendAttribute(out, "y", y);
  out += " text-anchor=\"";
  out += anchor;
  out += "\">";
  out += text;
  out += "</text>";
}

std::uint64_t Largest(const BarChart& chart) {
  std::uint64_t largest = 0;
  for (const ChartMonth& month : chart.Months) {
    if (!month.Counts) continue;
    for (std::size_t m = 0; m < chart.MeasureCount; ++m) {
      std::uint64_t value = chart.Measures[m].Value(*month.Counts);
      if (value > largest) largest = value;
    }
  }
  return largest;
}

void AppendBars(std::string& out, const BarChart& chart, const ChartMonth& month, unsigned left,
                std::uint64_t largest) {
  const unsigned base = Top + ChartPlotHeight;
  for (std::size_t m = 0; m < chart.MeasureCount; ++m) {
    const ChartMeasure& measure = chart.Measures[m];
    const std::uint64_t value = measure.Value(*month.Counts);
    const unsigned height = ProportionalHeight(value, largest, ChartPlotHeight);
    out += "<rect class=\"";
    out += measure.Class;
    out += '"';
    AppendAttribute(out, "x", left + static_cast<unsigned>(m) * chart.BarWidth);
    AppendAttribute(out, "y", base - height);
    AppendAttribute(out, "width", chart.BarWidth);
    AppendAttribute(out, "height", height);
    out += "><title>";
    out += MonthName(month.Month);
    out += ' ';
    AppendNumber(out, month.Year);
    out += ' ';
    out += measure.Name;
    out += ": ";
    AppendHtmlCount(out, value);
    out += "</title></rect>";
  }
}

}  // namespace

void AppendBarChart(std::string& out, const BarChart& chart, std::string_view label) {
  const unsigned slot = static_cast<unsigned>(chart.MeasureCount) * chart.BarWidth + chart.Gap;
  const unsigned plotWidth = static_cast<unsigned>(chart.Months.size()) * slot;
  const unsigned width = AxisWidth + plotWidth + Right;
  const unsigned height = Top + ChartPlotHeight + Bottom;
  const unsigned base = Top + ChartPlotHeight;
  const std::uint64_t largest = Largest(chart);

  out += "<svg viewBox=\"0 0 ";
  AppendNumber(out, width);
  out += ' ';
  AppendNumber(out, height);
  out += '"';
  AppendAttribute(out, "width", width);
  AppendAttribute(out, "height", height);
  out += " role=\"img\"><title>";
  out += label;
  out += "</title>\n";

  AppendLine(out, "grid", AxisWidth, Top, AxisWidth + plotWidth, Top);
  AppendLabel(out, AxisWidth - 4, Top + 4, "end", FitCount(largest, 6).View());
  AppendLabel(out, AxisWidth - 4, base + 4, "end", "0");
  out += '\n';

  for (std::size_t i = 0; i < chart.Months.size(); ++i) {
    const ChartMonth& month = chart.Months[i];
    const unsigned left = AxisWidth + static_cast<unsigned>(i) * slot;
    if (chart.YearAxis) {
      // A year's label runs over about four months; the first month is
      // labelled only when its year has that much room before the next.
      if (month.Month == 1) AppendLine(out, "year", left, Top, left, base + 6);
      if (month.Month == 1 || (i == 0 && month.Month <= 9)) {
        std::string year = std::to_string(month.Year);
        AppendLabel(out, left + 2, base + 15, "start", year);
      }
    } else {
      AppendLabel(out, left + slot / 2, base + 14, "middle", MonthName(month.Month));
    }
    if (month.Counts) AppendBars(out, chart, month, left + chart.Gap / 2, largest);
    out += '\n';
  }
  AppendLine(out, "base", AxisWidth, base, AxisWidth + plotWidth, base);
  out += "</svg>";
}

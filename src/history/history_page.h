// Pieces of the HTML page, shared by its writer and its charts: texts made
// safe for HTML, and the inline SVG bar charts of months.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger.h"

// Appends utf8 as HTML text, safe both in element content and in a quoted
// attribute value: the markup characters as character references, control
// characters as their visible pictures (U+2400 on), and what HTML forbids
// in a document (C1 controls, noncharacters, bytes that are not UTF-8) as
// U+FFFD.
void AppendHtmlText(std::string& out, std::string_view utf8);

// Appends a count as plain decimal digits.
void AppendHtmlCount(std::string& out, std::uint64_t count);

// The height of the plot area in SVG units: the chart's largest bar. Bars
// are in proportion to it (ProportionalHeight), at least 1 unit above 0.
constexpr unsigned ChartPlotHeight = 120;

// One measure of a chart: a bar of its colour in every month.
struct ChartMeasure {
  std::string_view Name;   // in the tooltip and the legend: "in", "YAPP up"
  std::string_view Class;  // CSS class that gives the colour
  std::uint64_t (*Value)(const LedgerCounts&);
};

// One month of a chart's axis.
struct ChartMonth {
  std::uint16_t Year;
  std::uint8_t Month;
  const LedgerCounts* Counts;  // nullptr for a month without records
};

struct BarChart {
  std::string_view Kind;  // CSS class of the figure: "history", "messages", "transfers"
  const ChartMeasure* Measures;
  std::size_t MeasureCount;
  unsigned BarWidth;  // SVG units per bar
  unsigned Gap;       // between months
  bool YearAxis;      // years marked at each January, else each month named
  std::vector<ChartMonth> Months;
};

// Appends the chart as one <svg> element that needs nothing from elsewhere.
// label names the chart for a screen reader (already safe HTML text).
void AppendBarChart(std::string& out, const BarChart& chart, std::string_view label);

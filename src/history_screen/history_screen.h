// The ledger's history on the program's own screen: a banner with the year's
// totals, a chart of one measure month by month, and the table of the year's
// months, moved through with the keys. Everything shown comes from the
// ledger's summary; nothing here reads the ledger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/host.h"
#include "ledger/ledger.h"
#include "ledger/station_ledger.h"

// Opens the screen on the newest year that has records, follows the keys
// until q or Esc, and closes its windows again. A ledger without a dated
// record shows a notice instead and waits for one key. The host, the console
// and the video layer must be started; the windows are set up here.
// With a station summary (ledger/station_ledger.h), S turns to the stations
// of the call and year shown and back.
void RunHistoryScreen(const LedgerSummary& summary, const StationLedgerSummary* stations = nullptr);

// What a chart or a table can show of a month's counts: messages in, out,
// forwarded and all of them, then the eighteen counters in report order.
constexpr std::size_t HistoryFirstCounterMeasure = 4;
constexpr std::size_t HistoryMeasureCount = HistoryFirstCounterMeasure + LedgerCounterCount;
// The measure of a counter (its place in report order).
constexpr std::size_t HistoryCounterMeasure(std::size_t counter) {
  return HistoryFirstCounterMeasure + counter;
}
std::string_view HistoryMeasureName(std::size_t measure);
std::uint64_t HistoryMeasureValue(std::size_t measure, const LedgerCounts& counts);

// The Year of a view whose call has no dated records: year 0000 is a year
// like any other, so "none" lies outside 0 to 9999.
constexpr std::uint16_t NoYearShown = 0xFFFF;

// What the screen shows now.
struct HistoryViewRecord {
  const LedgerSummary* Summary;  // the ledger shown
  std::size_t Call;              // index into Summary->Calls
  std::uint16_t Year;            // the year shown; NoYearShown when the call has no dated records
  std::size_t Measure;           // the chart's measure, below HistoryMeasureCount
  bool Logarithmic;              // the chart's scale
  HostScreenSize DrawnFor;       // the host's size when the screen was drawn
  const StationLedgerSummary* Stations = nullptr;  // the stations, when S may show them
  bool StationsShown = false;  // the chart and the table show the year's stations
};
extern HistoryViewRecord HistoryView;

// Bars have rows of two halves each: four on the 80 x 25 screen, three on
// 80 x 24, more on a taller one.
constexpr unsigned ChartBarRows = 4;
constexpr unsigned ChartFullHeight = 2 * ChartBarRows;

// Half cells of a month's bar, 0 to fullHeight, against the largest month
// charted (top). Zero gives no bar and top the full bar; any other value at
// least one half cell, so that no month with traffic looks empty.
// Logarithmic: the height follows log(1 + value) / log(1 + top).
unsigned BarHeight(std::uint64_t value, std::uint64_t top, bool logarithmic,
                   unsigned fullHeight = ChartFullHeight);
// A bar of height half cells (BarHeight's) standing on the last of rows rows
// from firstRow, width columns from col: full blocks, and a lower half block
// on top for an odd height; the cells above it are left as they are.
void DrawHalfCellBar(std::uint8_t firstRow, unsigned rows, std::uint8_t col, std::uint8_t width,
                     unsigned height);

// The pieces of RunHistoryScreen, in the order it calls them.
// Opens the windows and shows the first view; false when the ledger has no
// dated record (the notice is shown then).
bool OpenHistoryScreen(const LedgerSummary& summary,
                       const StationLedgerSummary* stations = nullptr);
// Reads one key (both codes of an extended key) and shows what it asks for;
// false when it asks to quit.
bool TakeHistoryKey();
void CloseHistoryScreen();

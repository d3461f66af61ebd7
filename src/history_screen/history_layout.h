// Geometry, names and colours of the history screen's windows, and the pieces
// that draw them. The three windows share their border rows: the chart's top
// border is the banner's bottom one, the table's top border the chart's bottom.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/ledger.h"
#include "text/short_count.h"
#include "windows/window_look.h"

constexpr WindowPlace HistoryBannerPlace = {1, 1, 4, 80};
constexpr WindowPlace HistoryChartPlace = {4, 1, 7, 80};
constexpr WindowPlace HistoryTablePlace = {10, 1, 16, 80};
constexpr WindowPlace HistoryNoticePlace = {12, 16, 5, 50};

constexpr std::uint8_t HistoryNoticeName = 1;
constexpr std::uint8_t HistoryBannerName = 2;
constexpr std::uint8_t HistoryChartName = 4;
constexpr std::uint8_t HistoryTableName = 5;

constexpr std::uint8_t HistoryFrame = DoubleFrame;  // as the run's windows

// The run's colours: white on black, white on blue borders, light green
// echo, yellow labels, yellow on red notices.
constexpr std::int16_t HistoryText = WhiteOnBlack;
constexpr std::int16_t HistoryBorder = WhiteOnBlue;
constexpr std::int16_t HistoryChartInterior = LightGreenOnBlack;
constexpr std::int16_t HistoryLabel = YellowOnBlack;
constexpr std::int16_t HistoryNotice = YellowOnRed;
constexpr std::int16_t HistoryNoData = DarkGreyOnBlack;  // a month without records
constexpr std::int16_t HistoryHighlight = WhiteOnBlue;  // the table's column of the chart's measure

// CP437 glyphs.
constexpr char GlyphFullBlock = '\xDB';
constexpr char GlyphLowerHalf = '\xDC';
constexpr char GlyphDoubleHorizontal = '\xCD';
constexpr char GlyphDoubleTeeRight = '\xCC';  // a left border meeting a border row
constexpr char GlyphDoubleTeeLeft = '\xB9';   // a right border meeting a border row

// The call shown.
const LedgerCall& ShownCall();
// The year shown, or nullptr when the call has no dated records.
const LedgerYear* ShownYear();
const LedgerYear* PreviousYear();  // the year before the one shown, when it has records
// The counts of each month of the year shown; a month without records is null.
void ShownMonths(const LedgerCounts* (&months)[12]);

// The top border row of a window that lies on the bottom border of the one
// above: a plain double line whose ends join the frame's sides.
void JoinBorderRow(const WindowPlace& place);

void DrawHistoryBanner();
void DrawHistoryChart();
void DrawHistoryTable();

// A UTF-8 text as CP437 cells of at most width: each character by its glyph,
// '?' where code page 437 has none, each byte that is not valid UTF-8 by its
// own glyph.
std::string ScreenGlyphs(std::string_view utf8, std::size_t width);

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

// The screen takes the terminal's size, at least 80 x 24 (FitHistoryScreen);
// every window is as wide as the screen. The banner has the top four rows
// and the table the last sixteen; the chart, between them, takes what is
// left: on 80 x 25, rows 4 to 10.
constexpr unsigned HistoryScreenRowsLeast = 24, HistoryScreenColsLeast = 80;
constexpr std::uint8_t HistoryBannerRows = 4, HistoryTableRows = 16;
WindowPlace HistoryBannerPlace();
WindowPlace HistoryChartPlace();
WindowPlace HistoryTablePlace();
WindowPlace HistoryNoticePlace();  // 5 x 50, in the middle of the screen

// The text screen set to the host's size, within what the text memory holds
// and never below 80 x 24; 80 x 25 for a host of no size of its own.
void FitHistoryScreen();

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
// The counts of each month of the year shown; a month without records is null.
void ShownMonths(const LedgerCounts* (&months)[12]);
// The counts of the shown call's month, or null when it has no records.
const LedgerCounts* CallMonth(int year, int month);

// The top border row of a window that lies on the bottom border of the one
// above: a plain double line whose ends join the frame's sides.
void JoinBorderRow(const WindowPlace& place);

void DrawHistoryBanner();
void DrawHistoryChart();
void DrawHistoryTable();
// The stations of the call and year shown: their sessions by the hour they
// began, and the busiest of them.
void DrawStationsChart();
void DrawStationsTable();
// The keys' line on the table's bottom border.
std::string_view HistoryKeysTitle();
// Where the chart shows more than one year, each year's number on the
// border between chart and table, over its first month; drawn after the
// table, which draws that border row afresh.
void DrawHistoryChartYears();

// A UTF-8 text as CP437 cells of at most width: each character by its glyph,
// '?' where code page 437 has none, each byte that is not valid UTF-8 by its
// own glyph.
std::string ScreenGlyphs(std::string_view utf8, std::size_t width);

// The table: a row per month of the year shown and the year's total, with
// the measures the bulletin shows; the column of the chart's measure stands
// out in its heading.
#include "history_screen/history_layout.h"
#include "history_screen/history_screen.h"
#include "text/short_count.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

struct TableColumn {
  std::string_view Heading;  // at most ColumnWidth - 1 characters
  std::size_t Measure;       // as HistoryMeasureValue numbers them
};
// Messages in, out and forwarded, then the last six counters.
constexpr TableColumn Columns[] = {
    {"Msg in", 0},
    {"Msg out", 1},
    {"Fwd", 2},
    {"YAPP up", HistoryCounterMeasure(LedgerYappUploads)},
    {"YAPP dn", HistoryCounterMeasure(LedgerYappDownloads)},
    {"File up", HistoryCounterMeasure(LedgerFileUploads)},
    {"File dn", HistoryCounterMeasure(LedgerFileDownloads)},
    {"Rejects", HistoryCounterMeasure(LedgerRejects)},
    {"Origins", HistoryCounterMeasure(LedgerOriginations)},
};
constexpr std::uint8_t LabelCol = 3;
// Each value stands right-aligned in its column, the last ending at column 78.
constexpr std::uint8_t FirstColumnCol = 7, ColumnWidth = 8;
// What a month without records shows in every column.
constexpr std::string_view NoRecords = "-";

void WriteRight(std::uint8_t row, std::size_t column, std::int16_t colour, std::string_view text) {
  const std::uint8_t right =
      static_cast<std::uint8_t>(FirstColumnCol + ColumnWidth * (column + 1) - 1);
  WriteAt(row, static_cast<std::uint8_t>(right + 1 - text.size()), colour, text);
}

void WriteCounts(std::uint8_t row, const LedgerCounts* counts) {
  for (std::size_t c = 0; c < std::size(Columns); ++c) {
    if (counts)
      WriteRight(row, c, HistoryText,
                 ShortCount(HistoryMeasureValue(Columns[c].Measure, *counts)).View());
    else
      WriteRight(row, c, HistoryNoData, NoRecords);
  }
}

}  // namespace

std::string_view HistoryKeysTitle() {
  const bool severalCalls = HistoryView.Summary->Calls.size() > 1;
  if (HistoryView.Stations != nullptr)
    return severalCalls
               ? " \x1B\x1A Year   \x18\x19 Measure   C Call   L Scale   S Stations   Q Quit "
               : " \x1B\x1A Year   \x18\x19 Measure   L Scale   S Stations   Q Quit ";
  return severalCalls ? " \x1B\x1A Year   \x18\x19 Measure   C Call   L Scale   Q Quit "
                      : " \x1B\x1A Year   \x18\x19 Measure   L Scale   Q Quit ";
}

void DrawHistoryTable() {
  AccessWindow(HistoryTableName);
  ClearWindow();
  WindowTitle(TitleBottomBorder, TitleCentred, HistoryKeysTitle());

  const std::uint8_t HeadingRow = static_cast<std::uint8_t>(HistoryTablePlace().Top + 1);
  const std::uint8_t FirstMonthRow = static_cast<std::uint8_t>(HeadingRow + 1);
  const std::uint8_t TotalRow = static_cast<std::uint8_t>(FirstMonthRow + 12);
  WriteAt(HeadingRow, LabelCol, HistoryLabel, "Month");
  for (std::size_t c = 0; c < std::size(Columns); ++c) {
    const bool charted = Columns[c].Measure == HistoryView.Measure;
    WriteRight(HeadingRow, c, charted ? HistoryHighlight : HistoryLabel, Columns[c].Heading);
  }

  const LedgerCounts* months[12];
  ShownMonths(months);
  for (unsigned i = 0; i < 12; ++i) {
    const std::uint8_t row = static_cast<std::uint8_t>(FirstMonthRow + i);
    WriteAt(row, LabelCol, months[i] ? HistoryLabel : HistoryNoData, MonthName(i + 1));
    WriteCounts(row, months[i]);
  }
  const LedgerYear* year = ShownYear();
  WriteAt(TotalRow, LabelCol, HistoryLabel, "Total");
  WriteCounts(TotalRow, year ? &year->Counts : nullptr);

  // Where the year is not whole, the banner's change says what it compares.
  JoinBorderRow(HistoryTablePlace());
  if (year)
    if (const std::string compared = ComparedMonthsText(YearBeforeOf(ShownCall(), *year));
        !compared.empty())
      WindowTitle(TitleTopBorder, TitleRight, " Change: " + compared + " ");
}

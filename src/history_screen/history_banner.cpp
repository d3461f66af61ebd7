// The banner: the program's title, the ledger, the call and the year shown,
// and the year's messages in, out and forwarded against the year before.
#include "history_screen/history_layout.h"
#include "history_screen/history_screen.h"
#include "text/short_count.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

constexpr std::string_view BannerTitle = "KARVELLO By TORMANE Version 2.0";

// Row 2: label and value columns of the ledger, the call and the year.
constexpr std::uint8_t LedgerLabelCol = 2, LedgerValueCol = 9, LedgerWidth = 34;
constexpr std::uint8_t CallLabelCol = 45, CallValueCol = 50, CallWidth = 18;
constexpr std::uint8_t YearLabelCol = 70, YearValueCol = 75;
// Row 3: where each of the three totals starts.
constexpr std::uint8_t TotalCols[3] = {2, 28, 54};
constexpr std::size_t TotalWidth = 25;
constexpr std::string_view TotalLabels[3] = {"In ", "Out ", "Forwarded "};

std::uint64_t (*const TotalOf[3])(const LedgerCounts&) = {MessagesIn, MessagesOut,
                                                          MessagesForwarded};

}  // namespace

void DrawHistoryBanner() {
  AccessWindow(HistoryBannerName);
  ClearWindow();
  WindowTitle(TitleTopBorder, TitleCentred, BannerTitle);
  const std::uint8_t row = static_cast<std::uint8_t>(HistoryBannerPlace().Top + 1);
  WriteAt(row, LedgerLabelCol, HistoryLabel, "Ledger");
  WriteAt(row, LedgerValueCol, HistoryText,
          ScreenGlyphs(HistoryView.Summary->Name.View(), LedgerWidth));
  const LedgerYear* year = ShownYear();
  if (HistoryView.Summary->Calls.empty()) return;

  std::string call = ScreenGlyphs(ShownCall().Call.View(), CallWidth);
  const std::size_t calls = HistoryView.Summary->Calls.size();
  if (calls > 1) {
    std::string place = " " + std::to_string(HistoryView.Call + 1) + "/" + std::to_string(calls);
    call = ScreenGlyphs(ShownCall().Call.View(), CallWidth - place.size()) + place;
  }
  WriteAt(row, CallLabelCol, HistoryLabel, "Call");
  WriteAt(row, CallValueCol, HistoryText, call);
  if (!year) return;
  WriteAt(row, YearLabelCol, HistoryLabel, "Year");
  WriteAt(row, YearValueCol, HistoryText, std::to_string(year->Year));

  const LedgerYearBefore previous = YearBeforeOf(ShownCall(), *year);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::uint64_t total = TotalOf[i](year->Counts);
    const std::uint8_t col = TotalCols[i];
    // As the bulletin and the page have it: a year after none is new, even at 0.
    const std::string change(previous.Found ? ChangeText(total, TotalOf[i](previous.Counts)).View()
                                            : "new");
    // Exact while it fits the group; a count of more digits in the counters' short form.
    std::string value = DecimalText(total);
    if (TotalLabels[i].size() + value.size() + 1 + change.size() > TotalWidth)
      value = std::string(ShortCount(total).View());
    WriteAt(row + 1, col, HistoryLabel, TotalLabels[i]);
    WriteAt(row + 1, static_cast<std::uint8_t>(col + TotalLabels[i].size()), HistoryText,
            value + " " + change);
  }
}

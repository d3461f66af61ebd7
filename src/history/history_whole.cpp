// Each output whole: its parts appended in order.
#include "history/history_testing.h"

namespace {

// Goes up from part 0, since each writer appends only its own piece: the JSON writer opens its
// object in part 0 and closes it after the last call. What out already holds stays in front.
void AppendWhole(HistoryPartWriter writer, const LedgerSummary& summary, std::string& out) {
  for (std::size_t part = 0; part < HistoryParts(summary); ++part) writer(summary, part, out);
}

}  // namespace

void AppendHistoryCsv(const LedgerSummary& summary, std::string& out) {
  AppendWhole(AppendHistoryCsvPart, summary, out);
}

void AppendHistoryJson(const LedgerSummary& summary, std::string& out) {
  AppendWhole(AppendHistoryJsonPart, summary, out);
}

void AppendHistoryBulletin(const LedgerSummary& summary, std::string& out) {
  AppendWhole(AppendHistoryBulletinPart, summary, out);
}

void AppendHistoryHtml(const LedgerSummary& summary, std::string& out) {
  AppendWhole(AppendHistoryHtmlPart, summary, out);
}

// The bulletin: what an operator posts on the BBS, so plain ASCII within
// BulletinWidth columns whatever the ledger holds.
#include <string>
#include <vector>

#include "history/history.h"

namespace {

// Writes the bulletin in lines of text, one part at a time. AppendHistoryBulletinPart picks the
// head, one call or the grand totals by the part number; for a call, AppendYear writes a table per
// year, and a wrapped sentence on the undated records follows. The Columns table drives the column
// heads, the count rows and the change row alike, so these stay aligned when a column changes,
// while GroupHead is a fixed string that has to be changed along with it. Running text goes
// through AppendWrapped instead, which breaks it between phrases.
struct Column {
  std::size_t Width;  // the value's characters; one blank stands before it
  std::string_view Head;
  std::uint64_t (*Value)(const LedgerCounts&);
};

// The month (5), messages in, out and forwarded (8), YAPP and file transfers
// up and down (6), rejects and originations (7): 76 columns.
constexpr std::size_t LabelWidth = 5;
// With the blank before each column the row is 5 + 3 * 9 + 4 * 7 + 2 * 8 = 76 wide, which leaves 3
// of the 79 columns for a wider or further column.
constexpr Column Columns[] = {
    {8, "In", MessagesIn},
    {8, "Out", MessagesOut},
    {8, "Fwd", MessagesForwarded},
    {6, "Up", LedgerCounterValue<LedgerYappUploads>},
    {6, "Down", LedgerCounterValue<LedgerYappDownloads>},
    {6, "Up", LedgerCounterValue<LedgerFileUploads>},
    {6, "Down", LedgerCounterValue<LedgerFileDownloads>},
    {7, "Reject", LedgerCounterValue<LedgerRejects>},
    {7, "Orig", LedgerCounterValue<LedgerOriginations>},
};

// Over the columns of the messages, the YAPP and the file transfers.
constexpr std::string_view GroupHead =
    "      -------- Messages --------  ---- YAPP ---  --- Files ---\n";

// Right-aligns: "In" at width 8 gets six blanks before it. A longer text is written uncut and
// would shift the rest of the row, so AppendRow shortens its counts with FitCount first.
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void AppendHead(std::string& out) {
  out += GroupHead;
  out += "Month";
  for (const Column& column : Columns) {
    out += ' ';
    AppendPadded(out, column.Head, column.Width);
  }
  out += '\n';
}

// The label may have at most LabelWidth characters: the difference is unsigned and would wrap to a
// huge count for a longer one. "Total" fills it exactly.
void AppendRow(std::string& out, std::string_view label, const LedgerCounts& counts) {
  out += label;
  out.append(LabelWidth - label.size(), ' ');
  for (const Column& column : Columns) {
    out += ' ';
    AppendPadded(out, FitCount(column.Value(counts), column.Width).View(), column.Width);
  }
  out += '\n';
}

// A null before means there is no earlier year to compare with, and each column then reads "new".
void AppendChangeRow(std::string& out, const LedgerCounts& year, const LedgerCounts* before) {
  out += "Chg  ";
  for (const Column& column : Columns) {
    out += ' ';
    FixedText<16> change =
        before ? ChangeText(column.Value(year), column.Value(*before)) : FixedText<16>("new");
    AppendPadded(out, change.View(), column.Width);
  }
  out += '\n';
}

// Phrases joined by blanks into lines of at most BulletinWidth columns; a
// phrase is never split (and cut only when it alone is wider).
void AppendWrapped(std::string& out, const std::vector<std::string>& phrases) {
  std::size_t column = 0;
  for (const std::string& phrase : phrases) {
    // The 1 is the blank before the phrase. At column 70 a phrase of 8 still fits (70 + 1 + 8 =
    // 79); one of 9 starts the next line.
    if (column > 0 && column + 1 + phrase.size() > BulletinWidth) {
      out += '\n';
      column = 0;
    }
    if (column > 0) {
      out += ' ';
      ++column;
    }
    std::string_view cut = std::string_view(phrase).substr(0, BulletinWidth);
    out += cut;
    column += cut.size();
  }
  out += '\n';
}

// "messages in 3, out 2, fwd 1"
std::vector<std::string> MessagePhrases(const LedgerCounts& counts, std::string_view end) {
  return {"in " + DecimalText(MessagesIn(counts)) + ",",
          "out " + DecimalText(MessagesOut(counts)) + ",",
          "fwd " + DecimalText(MessagesForwarded(counts)) + std::string(end)};
}

void AppendYear(std::string& out, const LedgerCall& call, const LedgerYear& year) {
  // The call is cut to 74 characters, so that with a blank and a year of four digits the heading
  // is at most 79 wide.
  out += AsciiOnly(call.Call.View()).substr(0, BulletinWidth - 5) + " " +
         std::to_string(year.Year) + "\n";
  AppendHead(out);
  for (const LedgerMonth& month : call.Months)
    if (month.Year == year.Year) AppendRow(out, MonthName(month.Month), month.Counts);
  AppendRow(out, "Total", year.Counts);
  const LedgerYearBefore before = YearBeforeOf(call, year);
  AppendChangeRow(out, year.Counts, before.Found ? &before.Counts : nullptr);
  if (const std::string compared = ComparedMonthsText(before); !compared.empty())
    out += "     (" + compared + ")\n";
  out += '\n';
}

}  // namespace

void AppendHistoryBulletinPart(const LedgerSummary& summary, std::size_t part, std::string& out) {
  if (part == 0) {
    // The fixed phrase has 19 characters, so a name of up to 59 stays beside it; a longer one
    // moves to its own line and is cut at 79.
    AppendWrapped(out, {"KARVELLO HISTORY of", AsciiOnly(summary.Name.View())});
    out += std::string(BulletinWidth, '=') + "\n\n";
    return;
  }
  if (part <= summary.Calls.size()) {
    const LedgerCall& call = summary.Calls[part - 1];
    for (const LedgerYear& year : call.Years) AppendYear(out, call, year);
    if (call.Undated.Records) {
      // The count and its noun form one phrase, so that a line never breaks between them.
      std::vector<std::string> phrases = {
          AsciiOnly(call.Call.View()), "undated:",
          DecimalText(call.Undated.Records) +
              (call.Undated.Records == 1 ? " record;" : " records;"),
          "messages"};
      for (std::string& phrase : MessagePhrases(call.Undated, ".")) phrases.push_back(phrase);
      AppendWrapped(out, phrases);
      out += '\n';
    }
    return;
  }
  const LedgerCounts& total = summary.Total;
  out += std::string(BulletinWidth, '-') + "\n";
  std::vector<std::string> phrases = {
      "Total:", DecimalText(total.Records) + (total.Records == 1 ? " record," : " records,"),
      DecimalText(summary.Calls.size()) + (summary.Calls.size() == 1 ? " call;" : " calls;"),
      "messages"};
  // The sums end in a comma here, not in a full stop as for the undated records, because the
  // sentence goes on.
  for (std::string& phrase : MessagePhrases(total, ",")) phrases.push_back(phrase);
  phrases.push_back("all " + DecimalText(MessagesAll(total)) + ";");
  phrases.push_back("repeats " + DecimalText(summary.Repeats) +
                    (summary.Once ? " (summed once);" : " (summed);"));
  phrases.push_back("skipped lines " + DecimalText(summary.SkippedTotal) + ".");
  AppendWrapped(out, phrases);
}

// The bulletin: what an operator posts on the BBS, so plain ASCII within
// BulletinWidth columns whatever the ledger holds.
#include <cstdio>
#include <string>

#include "history/history.h"

namespace {

// Counter columns of the ledger (report order) that the table shows.
constexpr std::size_t YappUp = 12, YappDown = 13, FileUp = 14, FileDown = 15, Rejects = 16,
                      Originations = 17;

struct Column {
  std::size_t Width;  // the value's characters; one blank stands before it
  std::uint64_t (*Value)(const LedgerCounts&);
};

template <std::size_t Counter>
std::uint64_t CounterValue(const LedgerCounts& counts) {
  return counts.Counters[Counter];
}

// Month (5), messages in, out and forwarded (8), YAPP and file up and down (6),
// rejects and originations (7): 76 columns.
constexpr Column Columns[] = {
    {8, MessagesIn},
    {8, MessagesOut},
    {8, MessagesForwarded},
    {6, CounterValue<YappUp>},
    {6, CounterValue<YappDown>},
    {6, CounterValue<FileUp>},
    {6, CounterValue<FileDown>},
    {7, CounterValue<Rejects>},
    {7, CounterValue<Originations>},
};

constexpr std::string_view TableHead =
    "            ------ Messages ------     -- YAPP --    -- Files --\n"
    "Month        In      Out      Fwd      Up    Down      Up    Down  Reject   Orig\n";

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void AppendRow(std::string& out, std::string_view label, const LedgerCounts& counts) {
  out += label;
  out.append(5 - label.size(), ' ');
  for (const Column& column : Columns) {
    out += ' ';
    AppendPadded(out, FitCount(column.Value(counts), column.Width).View(), column.Width);
  }
  out += '\n';
}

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

// Words joined by blanks into lines of at most BulletinWidth columns.
void AppendWrapped(std::string& out, const std::vector<std::string>& words) {
  std::size_t column = 0;
  for (const std::string& word : words) {
    if (column > 0 && column + 1 + word.size() > BulletinWidth) {
      out += '\n';
      column = 0;
    }
    if (column > 0) {
      out += ' ';
      ++column;
    }
    std::string_view cut = std::string_view(word).substr(0, BulletinWidth);
    out += cut;
    column += cut.size();
  }
  out += '\n';
}

std::string Count(std::uint64_t count) {
  return std::to_string(count);
}

void AppendYear(std::string& out, const LedgerCall& call, const LedgerYear& year) {
  std::string call79 = AsciiOnly(call.Call.View()).substr(0, BulletinWidth - 6);
  out += call79 + " " + std::to_string(year.Year) + "\n";
  out += TableHead;
  for (const LedgerMonth& month : call.Months)
    if (month.Year == year.Year) AppendRow(out, MonthName(month.Month), month.Counts);
  AppendRow(out, "Total", year.Counts);
  const LedgerYear* before = year.Year > 0 ? FindLedgerYear(call, year.Year - 1) : nullptr;
  AppendChangeRow(out, year.Counts, before ? &before->Counts : nullptr);
  out += '\n';
}

}  // namespace

void AppendHistoryBulletin(const LedgerSummary& summary, std::string& out) {
  AppendWrapped(out, {"KARVELLO HISTORY of", AsciiOnly(summary.Name.View())});
  out += std::string(BulletinWidth, '=') + "\n\n";
  for (const LedgerCall& call : summary.Calls) {
    for (const LedgerYear& year : call.Years) AppendYear(out, call, year);
    if (call.Undated.Records) {
      AppendWrapped(out, {AsciiOnly(call.Call.View()), "undated:", Count(call.Undated.Records),
                          "records,", "in", Count(MessagesIn(call.Undated)) + ",", "out",
                          Count(MessagesOut(call.Undated)) + ",", "fwd",
                          Count(MessagesForwarded(call.Undated))});
      out += '\n';
    }
  }
  const LedgerCounts& total = summary.Total;
  out += std::string(BulletinWidth, '-') + "\n";
  AppendWrapped(out,
                {"Total:", Count(total.Records), "records,", Count(summary.Calls.size()),
                 summary.Calls.size() == 1 ? "call;" : "calls;", "messages in",
                 Count(MessagesIn(total)) + ",", "out", Count(MessagesOut(total)) + ",", "fwd",
                 Count(MessagesForwarded(total)) + ",", "all", Count(MessagesAll(total)) + ";",
                 "repeats", Count(summary.Repeats), summary.Once ? "(summed once);" : "(summed);",
                 "skipped lines", Count(summary.SkippedTotal) + "."});
}

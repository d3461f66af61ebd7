// The history as one HTML page that needs nothing from elsewhere: the styles
// in the page, the charts inline SVG, no script. It is meant to be mailed or
// put on a BBS's web page, so every text of the ledger goes through
// AppendHtmlText.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "history/history.h"
#include "history/history_page.h"

namespace {

// The history chart goes back at most this many months from the last.
constexpr std::size_t HistoryMonths = 120;
// The history chart's plot is about this wide in SVG units.
constexpr std::size_t HistoryWidth = 960;
// Skipped lines named at the top; the rest are counted.
constexpr std::size_t SkipsNamed = 5;

// Gives the plain field Records the same function type as the message sums, so that it can stand
// in TableColumns as a column like the others.
std::uint64_t RecordCount(const LedgerCounts& counts) {
  return counts.Records;
}

// The second text is a CSS class: PageStyle colours the bars and the legend by it, so a new or
// renamed class needs its rule and colour there. The order here is the order of the bars within a
// month and of the legend.
constexpr ChartMeasure MessageMeasures[] = {
    {"in", "in", MessagesIn},
    {"out", "out", MessagesOut},
    {"forwarded", "fwd", MessagesForwarded},
};

constexpr ChartMeasure TransferMeasures[] = {
    {"YAPP up", "yu", LedgerCounterValue<LedgerYappUploads>},
    {"YAPP down", "yd", LedgerCounterValue<LedgerYappDownloads>},
    {"files up", "fu", LedgerCounterValue<LedgerFileUploads>},
    {"files down", "fd", LedgerCounterValue<LedgerFileDownloads>},
};

// The month table: the records, the eighteen counters in report order, the
// three message sums.
struct TableColumn {
  std::string_view Head;
  std::string_view Title;  // the report's name of the column, or what it sums
  std::uint64_t (*Value)(const LedgerCounts&);
};

// The short head of each counter's column, in report order; its title is
// the counter's report name.
constexpr std::string_view CounterHeads[LedgerCounterCount] = {
    "Bull", "Pers", "Traf",  "Other", "Bull", "Pers", "Traf", "Other",  "Bull",
    "Pers", "Traf", "Other", "Up",    "Down", "Up",   "Down", "Reject", "Orig"};

// LedgerCounterValue takes the counter as a template argument, which a loop at run time could not
// supply, so the index pack is expanded into one column per counter. The 4 in the array's size are
// the Records column and the three sums; counter i stands in column i + 1.
template <std::size_t... Counter>
constexpr std::array<TableColumn, LedgerCounterCount + 4> MakeTableColumns(
    std::index_sequence<Counter...>) {
  return {{
      {"Records", "records summed", RecordCount},
      {CounterHeads[Counter], TallyCounters[Counter].Name, LedgerCounterValue<Counter>}...,
      {"In", "messages in, all four kinds", MessagesIn},
      {"Out", "messages out, all four kinds", MessagesOut},
      {"Fwd", "messages forwarded, all four kinds", MessagesForwarded},
  }};
}
// With 18 counters this makes 22 columns. The column spans in TableGroups (4 + 4 + 4 + 2 + 2 + 2 +
// 3 = 21) have to cover all of them but Records, so a counter added or moved means changing that
// string and CounterHeads too.
constexpr auto TableColumns = MakeTableColumns(std::make_index_sequence<LedgerCounterCount>{});

// Over the second header row: a group's name and the columns it spans.
constexpr std::string_view TableGroups =
    "<tr><th scope=\"col\" rowspan=\"2\">Month</th><th scope=\"col\" rowspan=\"2\" "
    "title=\"records summed\">Records</th><th scope=\"colgroup\" colspan=\"4\">Messages "
    "in</th><th scope=\"colgroup\" colspan=\"4\">Messages out</th><th scope=\"colgroup\" "
    "colspan=\"4\">Forwarded</th><th scope=\"colgroup\" colspan=\"2\">YAPP</th><th "
    "scope=\"colgroup\" colspan=\"2\">Files</th><th scope=\"colgroup\" "
    "colspan=\"2\">Other</th><th scope=\"colgroup\" colspan=\"3\">Messages</th></tr>\n";

// The colours are variables, so the dark scheme replaces their values and no rule is written
// twice. The measure classes set fill for the SVG bars and color for the legend's squares, which
// are text. In print, print-color-adjust asks the browser to keep these colours, since bars and
// legend could not be told apart without them.
constexpr std::string_view PageStyle = R"(<style>
:root{color-scheme:light dark;--fg:#1b1b1b;--bg:#fdfdfb;--muted:#5f6368;--rule:#cfd3d8;--head:#eef1f5;
--in:#2463c7;--out:#d9730d;--fwd:#2f9150;--yu:#7a4cc9;--yd:#b08be6;--fu:#0d8488;--fd:#63c4c7}
@media (prefers-color-scheme:dark){:root{--fg:#e6e6e6;--bg:#16181c;--muted:#a0a6ad;--rule:#3a3f45;
--head:#23272d;--in:#6ea1ff;--out:#ffa35c;--fwd:#5fd08a;--yu:#b08cff;--yd:#d6c2ff;--fu:#3cc9cc;--fd:#9ee6e8}}
body{font:14px/1.4 system-ui,sans-serif;color:var(--fg);background:var(--bg);max-width:80em;margin:1em auto;padding:0 1em}
h1,h2,h3,caption{overflow-wrap:anywhere}
h1{font-size:1.5em;margin:.2em 0 .4em}
h2{font-size:1.25em;border-bottom:2px solid var(--rule);margin:1.6em 0 .4em}
h3{font-size:1.05em;margin:1.2em 0 .3em}
dl{display:grid;grid-template-columns:max-content auto;gap:.1em 1em;margin:.4em 0}
dt{color:var(--muted)}
dd{margin:0;overflow-wrap:anywhere}
.scroll{overflow-x:auto}
table{border-collapse:collapse;font-variant-numeric:tabular-nums;margin:.3em 0}
caption{text-align:left;font-weight:600;padding:.2em 0}
th,td{padding:.15em .45em;border-bottom:1px solid var(--rule)}
table.months{font-size:.9em}
table.months th,table.months td{padding:.15em .3em}
td{text-align:right}
thead th{background:var(--head);font-weight:600;text-align:center}
tbody th,tfoot th{text-align:left;font-weight:600}
tr.total>*{font-weight:700;border-top:2px solid var(--fg)}
tr.change>td{color:var(--muted)}
.compared{display:block;font-size:smaller;font-weight:normal}
figure{margin:.4em 0;break-inside:avoid}
figcaption{color:var(--muted);font-size:.9em}
.charts{display:flex;flex-wrap:wrap;gap:0 2em}
svg{max-width:100%;height:auto;font:10px system-ui,sans-serif}
svg text{fill:var(--muted)}
svg .grid{stroke:var(--rule);stroke-dasharray:2 2}
svg .year{stroke:var(--rule)}
svg .base{stroke:var(--fg)}
.in{fill:var(--in);color:var(--in)}.out{fill:var(--out);color:var(--out)}.fwd{fill:var(--fwd);color:var(--fwd)}
.yu{fill:var(--yu);color:var(--yu)}.yd{fill:var(--yd);color:var(--yd)}.fu{fill:var(--fu);color:var(--fu)}.fd{fill:var(--fd);color:var(--fd)}
.key{margin-left:.8em}
footer{margin-top:2em;color:var(--muted);font-size:.85em}
@media print{body{max-width:none;margin:0;padding:0;font-size:9pt;color:#000;background:#fff}
*{print-color-adjust:exact;-webkit-print-color-adjust:exact}section.year{break-inside:avoid-page}}
</style>
)";

void AppendMonthYear(std::string& out, unsigned month, unsigned year) {
  out += MonthName(month);
  out += ' ';
  out += std::to_string(year);
}

// "Dec 1991 to Feb 1992"; first and last are months of the summary.
void AppendSpan(std::string& out, const LedgerMonth& first, const LedgerMonth& last) {
  AppendMonthYear(out, first.Month, first.Year);
  // A span of one month is written once, as "Dec 1991", without the "to".
  if (first.Year == last.Year && first.Month == last.Month) return;
  out += " to ";
  AppendMonthYear(out, last.Month, last.Year);
}

// The month decides only within the same year: Dec 1991 is before Jan 1992 although 12 is more
// than 1. Equal months are not before one another.
bool Before(const LedgerMonth& a, const LedgerMonth& b) {
  return a.Year != b.Year ? a.Year < b.Year : a.Month < b.Month;
}

void AppendCell(std::string& out, std::uint64_t count) {
  out += "<td>";
  AppendHtmlCount(out, count);
  out += "</td>";
}

void AppendTableHead(std::string& out) {
  out += "<thead>\n";
  out += TableGroups;
  out += "<tr>";
  // Starts at 1 because column 0, Records, already has its head in TableGroups, where it spans
  // both header rows; writing it again would push the other heads one column to the right.
  for (std::size_t i = 1; i < std::size(TableColumns); ++i) {
    out += "<th scope=\"col\" title=\"";
    out += TableColumns[i].Title;
    out += "\">";
    out += TableColumns[i].Head;
    out += "</th>";
  }
  out += "</tr>\n</thead>\n";
}

// Class and label are written as they stand, so a caller must pass text that is already fit for
// HTML. The cells follow TableColumns, as the heads do, which keeps the two in step.
void AppendTableRow(std::string& out, std::string_view cls, std::string_view label,
                    const LedgerCounts& counts) {
  out += "<tr";
  if (!cls.empty()) {
    out += " class=\"";
    out += cls;
    out += '"';
  }
  out += "><th scope=\"row\">";
  out += label;
  out += "</th>";
  for (const TableColumn& column : TableColumns) AppendCell(out, column.Value(counts));
  out += "</tr>\n";
}

void AppendChangeRow(std::string& out, const LedgerCounts& year, const LedgerYearBefore& before) {
  // The second argument is an en dash in UTF-8, which the page can show.
  const std::string compared = ComparedMonthsText(before, "\xE2\x80\x93");
  out += "<tr class=\"change\"><th scope=\"row\" title=\"";
  // The tooltip names the compared months if there is such a text, else the year compared with, as
  // in "against 1991".
  out += compared.empty() ? "against " + std::to_string(before.Year) : compared;
  out += "\">Change";
  if (!compared.empty()) out += "<span class=\"compared\">" + compared + "</span>";
  out += "</th>";
  for (const TableColumn& column : TableColumns) {
    out += "<td>";
    // The view may point into the temporary that ChangeText returns; that lives until the end of
    // this statement, so the text has to be appended here and the view not kept. Without a year
    // before, each column reads "new".
    out +=
        before.Found ? ChangeText(column.Value(year), column.Value(before.Counts)).View() : "new";
    out += "</td>";
  }
  out += "</tr>\n";
}

// The square is U+25A0 and takes its colour from the measure's class, so that it matches the bars.
// Measures are listed in the order AppendBars draws them.
void AppendLegend(std::string& out, const ChartMeasure* measures, std::size_t count) {
  for (std::size_t m = 0; m < count; ++m) {
    out += "<span class=\"key ";
    out += measures[m].Class;
    out += "\">\xE2\x96\xA0</span> ";
    out += measures[m].Name;
  }
}

// The caption is used twice, as the title inside the SVG and as the visible line below it, and is
// not escaped in either place, so it must come as finished HTML. The legend follows it directly,
// which is why captions end in a colon.
void AppendFigure(std::string& out, const BarChart& chart, const std::string& caption) {
  out += "<figure class=\"chart ";
  out += chart.Kind;
  out += "\">\n";
  AppendBarChart(out, chart, caption);
  out += "\n<figcaption>";
  out += caption;
  AppendLegend(out, chart.Measures, chart.MeasureCount);
  out += "</figcaption>\n</figure>\n";
}

// Every calendar month from the call's first to its last, at most the last
// HistoryMonths of them; a month without records is a gap.
std::vector<ChartMonth> HistorySpan(const LedgerCall& call) {
  std::vector<ChartMonth> months;
  // The call must have at least one dated month, as front and back of an empty list are undefined;
  // AppendCall checks this before it asks for the chart.
  const LedgerMonth& first = call.Months.front();
  const LedgerMonth& last = call.Months.back();
  // Months are numbered in one run across the years, so that they can be counted and subtracted:
  // Dec 1991 is 1991 * 12 + 11 = 23903 and Jan 1992 is 23904.
  const unsigned end = last.Year * 12u + (last.Month - 1u);
  unsigned start = first.Year * 12u + (first.Month - 1u);
  // The difference is one less than the number of months, as both ends count. A span of 121 months
  // gives 120 here and is cut to start at end - 119, which leaves 120.
  if (end - start >= HistoryMonths) start = end - (HistoryMonths - 1);
  std::size_t next = 0;
  for (unsigned at = start; at <= end; ++at) {
    // Turns the running number back into a date: 23903 / 12 is 1991, and the remainder 11 plus 1
    // is December.
    ChartMonth month = {static_cast<std::uint16_t>(at / 12), static_cast<std::uint8_t>(at % 12 + 1),
                        nullptr};
    // Passes over the months before this one, on the first round also those cut off above. The
    // index never goes back, so the call's months must be in ascending order; one out of order
    // could be missed and show as a gap.
    while (next < call.Months.size() &&
           call.Months[next].Year * 12u + (call.Months[next].Month - 1u) < at)
      ++next;
    // The chart points at the counts inside the call and does not copy them, so the call must
    // outlive the returned months.
    if (next < call.Months.size() && call.Months[next].Year == month.Year &&
        call.Months[next].Month == month.Month)
      month.Counts = &call.Months[next].Counts;
    months.push_back(month);
  }
  return months;
}

void AppendHistoryChart(std::string& out, const LedgerCall& call, const std::string& callText) {
  // Bar width and gap stay 0 until the number of months is known. HistorySpan returns at least one
  // month, so the division by their number below is never by zero.
  BarChart chart = {"history", MessageMeasures,  std::size(MessageMeasures), 0, 0,
                    true,      HistorySpan(call)};
  // A short history gets wider bars, so that the chart is about as wide as
  // one of 120 months; a long one narrows them to 2 units.
  const std::size_t slot = std::clamp<std::size_t>(HistoryWidth / chart.Months.size(), 8, 38);
  // A quarter of the slot is the gap and the three bars share the rest, rounded down. For 120
  // months the slot is 960 / 120 = 8, the gap 2 and a bar 2; for 50 months it is 19, 4 and 5; for
  // a single month the slot is held at 38, with a gap of 9 and bars of 9.
  chart.Gap = static_cast<unsigned>(slot / 4);
  chart.BarWidth = static_cast<unsigned>((slot - chart.Gap) / std::size(MessageMeasures));
  const ChartMonth& first = chart.Months.front();
  const ChartMonth& last = chart.Months.back();
  std::string caption = "Messages of " + callText + " per month, ";
  AppendMonthYear(caption, first.Month, first.Year);
  caption += " to ";
  AppendMonthYear(caption, last.Month, last.Year);
  if (chart.Months.size() == HistoryMonths)
    caption += " (the last " + std::to_string(HistoryMonths) + " months)";
  caption += ':';
  AppendFigure(out, chart, caption);
}

// The section's id is made from the call's number and the year, as in "call-1-1991", not from the
// call's text, which may hold characters unfit for an id. callText must already be escaped, as it
// goes into the headings unchanged.
void AppendYear(std::string& out, const LedgerCall& call, std::size_t callNumber,
                const std::string& callText, const LedgerYear& year) {
  const std::string yearText = std::to_string(year.Year);
  out += "<section class=\"year\" id=\"call-" + std::to_string(callNumber) + "-" + yearText +
         "\">\n<h3>" + callText + " " + yearText + "</h3>\n<div class=\"charts\">\n";

  // All twelve months get a place, so that the charts of different years line up; a month whose
  // counts stay null is drawn as a gap.
  std::vector<ChartMonth> months;
  for (unsigned m = 1; m <= 12; ++m)
    months.push_back({year.Year, static_cast<std::uint8_t>(m), nullptr});
  // Month - 1 is the index, so a dated month must lie within 1 to 12; records without a usable
  // month are kept apart in Undated.
  for (const LedgerMonth& month : call.Months)
    if (month.Year == year.Year) months[month.Month - 1u].Counts = &month.Counts;
  AppendFigure(out, {"messages", MessageMeasures, std::size(MessageMeasures), 8, 8, false, months},
               "Messages " + yearText + ":");
  AppendFigure(out,
               {"transfers", TransferMeasures, std::size(TransferMeasures), 6, 8, false, months},
               "Transfers " + yearText + ":");
  out += "</div>\n<div class=\"scroll\">\n<table class=\"months\">\n<caption>" + callText + " " +
         yearText + " by month</caption>\n";
  AppendTableHead(out);
  out += "<tbody>\n";
  // Unlike the charts, the table has rows just for the months the ledger holds, so a year with two
  // such months has two rows above its total.
  for (const LedgerMonth& month : call.Months)
    if (month.Year == year.Year) AppendTableRow(out, "", MonthName(month.Month), month.Counts);
  out += "</tbody>\n<tfoot>\n";
  AppendTableRow(out, "total", "Total", year.Counts);
  AppendChangeRow(out, year.Counts, YearBeforeOf(call, year));
  out += "</tfoot>\n</table>\n</div>\n</section>\n";
}

// Uses the same columns as the month tables, so that the figures can be compared, but draws no
// chart, since these records have no month to stand at.
void AppendUndated(std::string& out, const LedgerCall& call, const std::string& callText) {
  out += "<section class=\"undated\">\n<h3>" + callText +
         ", undated records</h3>\n<p>Records without a year or month the ledger can "
         "place; they count in the totals, never in a chart.</p>\n<div class=\"scroll\">\n"
         "<table class=\"months\">\n";
  AppendTableHead(out);
  out += "<tbody>\n";
  AppendTableRow(out, "", "Undated", call.Undated);
  out += "</tbody>\n</table>\n</div>\n</section>\n";
}

// The call as the page shows it; a hand-edited ledger may hold an empty one,
// which would leave a heading with nothing in it.
std::string CallText(const LedgerCall& call) {
  if (call.Call.Empty()) return "(empty call)";
  std::string text;
  // The call is escaped here, once; the functions that take callText write it unchanged. Escaping
  // it again further on would show the entities themselves on the page.
  AppendHtmlText(text, call.Call.View());
  return text;
}

void AppendCall(std::string& out, const LedgerCall& call, std::size_t callNumber) {
  const std::string callText = CallText(call);
  out += "<section class=\"call\" id=\"call-" + std::to_string(callNumber) + "\">\n<h2>" +
         callText + "</h2>\n";
  // The history chart needs a first and a last month, so a call with undated records alone gets
  // this sentence instead, and its undated table still follows below.
  if (call.Months.empty()) {
    out += "<p>No dated records.</p>\n";
  } else {
    AppendHistoryChart(out, call, callText);
  }
  // Walks the years backwards to put the newest first, where the bulletin walks the same list
  // forwards.
  for (auto year = call.Years.rbegin(); year != call.Years.rend(); ++year)
    AppendYear(out, call, callNumber, callText, *year);
  if (call.Undated.Records) AppendUndated(out, call, callText);
  out += "</section>\n";
}

// The value is written unescaped, so text from the ledger has to be escaped by the caller.
void AppendFact(std::string& out, std::string_view term, const std::string& value) {
  out += "<dt>";
  out += term;
  out += "</dt><dd>";
  out += value;
  out += "</dd>\n";
}

std::string Plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return DecimalText(count) + " " + std::string(count == 1 ? one : many);
}

// Takes the earliest first month and the latest last month over all calls, which relies on each
// call's months being in ascending order. A call from Dec 1991 to Jan 1992 and one from Mar 1990
// to Feb 1992 give "Mar 1990 to Feb 1992".
std::string MonthsCovered(const LedgerSummary& summary) {
  const LedgerMonth* first = nullptr;
  const LedgerMonth* last = nullptr;
  for (const LedgerCall& call : summary.Calls) {
    if (call.Months.empty()) continue;
    if (!first || Before(call.Months.front(), *first)) first = &call.Months.front();
    if (!last || Before(*last, call.Months.back())) last = &call.Months.back();
  }
  // Both pointers are set by the first call that has dated months, so testing one of them is
  // enough.
  if (!first) return "none dated";
  std::string text;
  AppendSpan(text, *first, *last);
  return text;
}

std::string SkippedText(const LedgerSummary& summary) {
  if (summary.SkippedTotal == 0) return "none";
  std::string text = DecimalText(summary.SkippedTotal) + ": ";
  std::size_t named = 0;
  // The list may be shorter than SkipsNamed, so the loop stops at whichever ends first; named then
  // tells how many lines were written out.
  for (; named < summary.Skipped.size() && named < SkipsNamed; ++named) {
    const LedgerSkip& skip = summary.Skipped[named];
    if (named) text += ", ";
    text += "line " + DecimalText(skip.Line) + " (";
    AppendHtmlText(text, skip.Reason.View());
    text += ')';
  }
  // The rest is reckoned from the total and not from the list's length, so lines that were counted
  // but not listed are included: 12 skipped with 5 named gives "and 7 more".
  if (summary.SkippedTotal > named)
    text += " and " + DecimalText(summary.SkippedTotal - named) + " more";
  return text;
}

void AppendTop(std::string& out, const LedgerSummary& summary, const std::string& name) {
  std::string calls;
  // An empty call comes back from CallText as "(empty call)", so it keeps its place between the
  // commas, and calls stays empty just when the summary has no calls.
  for (const LedgerCall& call : summary.Calls) {
    if (!calls.empty()) calls += ", ";
    calls += CallText(call);
  }
  out +=
      "<header>\n<h1>History of " + (calls.empty() ? "an empty ledger" : calls) + "</h1>\n<dl>\n";
  AppendFact(out, summary.Calls.size() == 1 ? "Call" : "Calls", calls.empty() ? "none" : calls);
  AppendFact(out, "Ledger", name);
  AppendFact(out, "Months", MonthsCovered(summary));
  std::uint64_t undated = 0;
  // The undated records are summed from the calls because the grand total holds them mixed with
  // the dated ones; the note in brackets is left out when there are none.
  for (const LedgerCall& call : summary.Calls) undated += call.Undated.Records;
  AppendFact(out, "Records",
             DecimalText(summary.Total.Records) +
                 (undated ? " (" + DecimalText(undated) + " undated)" : ""));
  AppendFact(out, "Repeats",
             summary.Repeats == 0 ? "none"
                                  : Plural(summary.Repeats, "record line", "record lines") +
                                        " equal to an earlier one, " +
                                        (summary.Once ? "summed once" : "each summed"));
  AppendFact(out, "Skipped lines", SkippedText(summary));
  out += "</dl>\n";

  const LedgerCounts& total = summary.Total;
  out +=
      "<div class=\"scroll\">\n<table class=\"totals\">\n<caption>Grand "
      "totals</caption>\n<thead>\n<tr><th "
      "scope=\"col\">Records</th><th scope=\"col\">Messages in</th><th scope=\"col\">Out</th><th "
      "scope=\"col\">Forwarded</th><th scope=\"col\">All messages</th><th scope=\"col\">YAPP "
      "up</th><th scope=\"col\">YAPP down</th><th scope=\"col\">Files up</th><th "
      "scope=\"col\">Files down</th><th scope=\"col\">Rejects</th><th "
      "scope=\"col\">Originations</th></tr>\n</thead>\n<tbody>\n<tr>";
  // Eleven values in the order of the eleven heads in the string above; nothing else ties the two
  // together, so a column has to be added or moved in both.
  for (std::uint64_t value :
       {total.Records, MessagesIn(total), MessagesOut(total), MessagesForwarded(total),
        MessagesAll(total), total.Counters[LedgerYappUploads], total.Counters[LedgerYappDownloads],
        total.Counters[LedgerFileUploads], total.Counters[LedgerFileDownloads],
        total.Counters[LedgerRejects], total.Counters[LedgerOriginations]})
    AppendCell(out, value);
  out += "</tr>\n</tbody>\n</table>\n</div>\n</header>\n";
}

}  // namespace

// The parts make one valid document only when appended in order: part 0 opens body and main, the
// last part closes them, and a call's part is a complete section between the two.
void AppendHistoryHtmlPart(const LedgerSummary& summary, std::size_t part, std::string& out) {
  std::string name;
  AppendHtmlText(name, summary.Name.View());
  if (part == 0) {
    out +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta "
        "name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<meta "
        "name=\"generator\" content=\"karvello history\">\n<title>KARVELLO history of " +
        name + "</title>\n";
    out += PageStyle;
    out += "</head>\n<body>\n";
    AppendTop(out, summary, name);
    out += "<main>\n";
    if (summary.Calls.empty()) out += "<p>The ledger holds no records.</p>\n";
  } else if (part <= summary.Calls.size()) {
    // The part number serves as the call's number, so the first call's section gets the id
    // "call-1".
    AppendCall(out, summary.Calls[part - 1], part);
  } else {
    out += "</main>\n<footer>Written by karvello history from " + name + ".</footer>\n";
    out += "</body>\n</html>\n";
  }
}

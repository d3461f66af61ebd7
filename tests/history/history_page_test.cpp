// The HTML page made from a summary, in process: its texts escaped, the bar
// heights of its charts against the month values, the span of the history
// chart, the undated records kept out of the charts, the facts at the top.
#include "history/history_page.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "history/history.h"
#include "history/history_testing.h"
#include "ledger/ledger.h"
#include "ledger/ledger_testing.h"
#include "report/report.h"

namespace {

// A record of the call for the month with every counter at value.
std::string Record(const std::string& call, const std::string& year, const std::string& month,
                   std::uint64_t value) {
  // Year and month are text, so a test can leave them empty or put them out of range. The call
  // goes between its quotes unchanged, so it must hold no quote of its own.
  std::string line = "\"" + call + "\",\"LOG\",\"W0RLI\"," + year + "," + month;
  for (std::size_t i = 0; i < LedgerCounterCount; ++i) line += "," + std::to_string(value);
  return line + "\r\n";
}

std::string Page(const std::string& ledger, std::string_view name = "N0CALL.VXR") {
  LedgerSummary summary;
  SummariseLedgerBytes(name, std::string(ReportHeaderLine) + "\r\n" + ledger, false, summary);
  std::string page;
  AppendHistoryHtml(summary, page);
  return page;
}

// The part of page from the first marker on to the end marker after it.
std::string Between(const std::string& page, const std::string& marker, const std::string& end) {
  // A missing start marker gives "", a missing end marker gives the rest of the page. The result
  // begins with the marker itself and leaves the end out. The search for the end starts at the
  // marker's first character, so the marker must not contain it.
  std::size_t from = page.find(marker);
  if (from == std::string::npos) return "";
  std::size_t to = page.find(end, from);
  return page.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Cuts twice, first to the year's section of the first call, then to the figure in it, so that a
// chart of another year cannot match. If the section or the figure is missing the result is "".
std::string YearFigure(const std::string& page, const std::string& year, const std::string& kind) {
  return Between(Between(page, "id=\"call-1-" + year + "\"", "</section>"),
                 "<figure class=\"chart " + kind + "\">", "</figure>");
}

// One bar as read back from the page's SVG. Y is its upper edge, as SVG counts y downwards.
struct Bar {
  std::string Class;
  unsigned Y, Height;
  std::string Title;
};

std::vector<Bar> Bars(const std::string& figure) {
  // Matches the attributes in just this order with whole numbers. A bar written in another way is
  // not found, which the tests notice by the number of bars.
  static const std::regex rect(
      "<rect class=\"(\\w+)\" x=\"\\d+\" y=\"(\\d+)\" width=\"\\d+\" height=\"(\\d+)\">"
      "<title>([^<]*)</title></rect>");
  std::vector<Bar> bars;
  // The default-made iterator is the end. Both figure and rect must outlive the loop, since the
  // matches point into them.
  for (std::sregex_iterator at(figure.begin(), figure.end(), rect), end; at != end; ++at)
    bars.push_back({(*at)[1], static_cast<unsigned>(std::stoul((*at)[2])),
                    static_cast<unsigned>(std::stoul((*at)[3])), (*at)[4]});
  return bars;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Goes on one character after each hit, so overlapping hits count too: "aa" is found twice in
  // "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(HistoryPageText, EscapesMarkupAndShowsWhatHtmlForbids) {
  // The row of control characters gives its length, 9, because it starts with a zero byte and a
  // view made from the bare literal would be empty. In the rows of broken UTF-8 each bad byte
  // gives its own replacement character: six bytes, six marks.
  struct Case {
    std::string_view Text, Expected;
  } cases[] = {
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"</script><script>alert(2)</script>",
       "&lt;/script&gt;&lt;script&gt;alert(2)&lt;/script&gt;"},
      {"a&b \"q\" 'r'", "a&amp;b &quot;q&quot; &#39;r&#39;"},
      {"&amp;", "&amp;amp;"},
      {std::string_view("\x00\x1B[2J\t\r\n\x7F", 9), "\u2400\u241B[2J\u2409\u240D\u240A\u2421"},
      {"\xC2\x85", "\uFFFD"},                        // C1 control
      {"\xEF\xB7\x90\xEF\xBF\xBF", "\uFFFD\uFFFD"},  // noncharacters
      {"\xF4\x8F\xBF\xBE", "\uFFFD"},
      {"\xC3\x84RGER \xF0\x9F\x93\xA1", "\u00C4RGER \U0001F4E1"},
      {"\xFF\xC3", "\uFFFD\uFFFD"},                                          // not UTF-8, cut short
      {"\xE0\x80\x80\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong, surrogate
      // Invisible and bidirectional characters are shown, never obeyed.
      {"N0\u202EKCAB", "N0&lt;U+202E&gt;KCAB"},
      {"A\u200BB\u2066C\u2069\u200F\u2028\uFEFF",
       "A&lt;U+200B&gt;B&lt;U+2066&gt;C&lt;U+2069&gt;&lt;U+200F&gt;&lt;U+2028&gt;&lt;U+FEFF&gt;"},
      {"\u05D0\u05D1", "\u05D0\u05D1"},  // right-to-left letters are letters
  };
  for (const Case& row : cases) {
    // AppendHtmlText adds to what is there, so each row needs an empty string of its own.
    std::string out;
    AppendHtmlText(out, row.Text);
    EXPECT_EQ(out, row.Expected) << row.Text;
  }
}

// A hand-edited ledger may hold a record with an empty call: it gets a
// heading that says so, never an empty one.
TEST(HistoryPageText, AnEmptyCallHasAHeadingThatSaysSo) {
  const std::string page = Page(Record("", "1992", "03", 1) + Record("N0CALL", "1992", "03", 1));
  EXPECT_EQ(page.find("<h2></h2>"), std::string::npos);
  // A heading that put the empty call before a space and more text would begin this way.
  EXPECT_EQ(page.find("<h3> "), std::string::npos);
  EXPECT_NE(page.find("<h2>(empty call)</h2>"), std::string::npos);
  EXPECT_NE(page.find("<h1>History of (empty call), N0CALL</h1>"), std::string::npos);
}

// Wide totals scroll in their box, as the month tables do, and a long call
// wraps in its headings instead of running off the page.
TEST(HistoryPageText, TheGrandTotalsScrollAndLongCallsWrap) {
  // Every counter has nine digits and the message sums, four times that, have ten, which makes the
  // row of totals wide.
  const std::string page = Page(Record(std::string(216, 'W'), "1992", "03", 999999999));
  EXPECT_NE(page.find("<div class=\"scroll\">\n<table class=\"totals\">"), std::string::npos);
  EXPECT_NE(page.find("h1,h2,h3,caption{overflow-wrap:anywhere}"), std::string::npos);
}

// The ledger's texts reach the page by two ways, the calls in the records and the name of the
// file, and both carry markup here. One of the calls belongs to an undated record, which is shown
// in another place than the dated ones.
TEST(HistoryPageText, HostileLedgerTextsNeverBecomeMarkup) {
  const std::string page = Page(Record("<img src=x onerror=alert(1)>", "1992", "03", 5) +
                                    Record("</style><script>alert(3)</script>", "", "", 1) +
                                    Record("\x1B]0;owned\x07", "1992", "04", 1),
                                "</script><script>alert(2)</script>.VXR");
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // Holds for the whole page, so the page may have no script of its own either.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The one hit is the end of the page's own style sheet. A second would come from the call that
  // tries to close it early.
  EXPECT_EQ(Occurrences(page, "</style>"), 1u);
  EXPECT_EQ(page.find('\x1B'), std::string::npos);
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(page.find("<title>KARVELLO history of &lt;/script&gt;&lt;script&gt;alert(2)"),
            std::string::npos);
  // The control characters 1B and 07 appear as their visible symbols, with the text between them
  // kept.
  EXPECT_NE(page.find("\u241B]0;owned\u2407"), std::string::npos);
}

// The highest month gets 120 and the others their share, rounded: 25 of 100 gives 30. A month
// above zero gets at least 1, so 1 beside 1000000000 still shows. In the last case the top is 4 *
// 2^58 = 2^60, and multiplying that by 120 before dividing would overflow 64 bits.
TEST(HistoryPageCharts, BarHeightsFollowTheMonthValues) {
  // Every counter of a month at the value: each message measure is 4 times it.
  struct Case {
    const char* Name;
    std::vector<std::uint64_t> Values;  // Jan, Feb, ...
    std::vector<unsigned> Heights;
  } cases[] = {
      {"all zero", {0, 0, 0}, {0, 0, 0}},
      {"equal months", {7, 7, 7}, {120, 120, 120}},
      {"one huge month", {1, 1000000000, 1}, {1, 120, 1}},
      {"in proportion", {25, 50, 100}, {30, 60, 120}},
      {"rounded", {1, 2, 3}, {40, 80, 120}},
      {"one month", {9}, {120}},
      {"near the top of 64 bits", {1ull << 58, 1ull << 57, 3}, {120, 60, 1}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Name);
    std::string ledger;
    // The fixed "0" before the month limits a case to nine values.
    for (std::size_t m = 0; m < row.Values.size(); ++m)
      ledger += Record("N0CALL", "1992", "0" + std::to_string(m + 1), row.Values[m]);
    const std::string page = Page(ledger);
    // All months lie in 1992, so the chart of the year and the history chart have the same top and
    // must show the same heights.
    for (const std::string& figure :
         {YearFigure(page, "1992", "messages"),
          Between(page, "<figure class=\"chart history\">", "</figure>")}) {
      std::vector<Bar> bars = Bars(figure);
      // A month with a record has its three bars even when all its values are zero; they then have
      // height 0. The check must stop the test, as the loop below takes the months from the bar's
      // index.
      ASSERT_EQ(bars.size(), 3 * row.Values.size());  // months without records have none
      for (std::size_t i = 0; i < bars.size(); ++i) {
        // The bars come month by month, in the order in, out, fwd. Bar 4 is thus the second
        // month's "out": 4 / 3 = 1 and 4 % 3 = 1.
        const std::size_t month = i / 3;
        static const char* const Classes[] = {"in", "out", "fwd"};
        EXPECT_EQ(bars[i].Class, Classes[i % 3]);
        EXPECT_EQ(bars[i].Height, row.Heights[month]) << bars[i].Title;
        EXPECT_EQ(bars[i].Y + bars[i].Height, 10 + ChartPlotHeight);  // on the base line
        EXPECT_NE(
            bars[i].Title.find(std::string(MonthName(static_cast<unsigned>(month + 1))) + " 1992 "),
            std::string::npos);
        // The title tells the true value, not the height: a counter of 7 gives ": 28".
        EXPECT_NE(bars[i].Title.find(": " + std::to_string(4 * row.Values[month])),
                  std::string::npos)
            << bars[i].Title;
      }
    }
  }
}

// The chart ends with the newest month and counts calendar months back from it, with or without
// records: 120 months up to Dec 1992 begin with Jan 1983.
TEST(HistoryPageCharts, TheHistoryChartShowsTheLast120CalendarMonths) {
  const std::string page =
      Page(Record("N0CALL", "1980", "01", 50) + Record("N0CALL", "1985", "06", 2) +
           Record("N0CALL", "1992", "12", 4));
  const std::string history = Between(page, "<figure class=\"chart history\">", "</figure>");
  EXPECT_NE(history.find("Jan 1983 to Dec 1992 (the last 120 months)"), std::string::npos);
  std::vector<Bar> bars = Bars(history);
  ASSERT_EQ(bars.size(), 6u);  // Jun 1985 and Dec 1992; Jan 1980 is older
  EXPECT_EQ(bars[0].Title, "Jun 1985 in: 8");
  // 8 of 16 is half of 120. The month left out, with 200, must not set the scale either: against
  // it this bar would have height 5.
  EXPECT_EQ(bars[0].Height, 60u);
  // Bars 0 to 2 belong to Jun 1985, so 3 is the first of Dec 1992.
  EXPECT_EQ(bars[3].Height, 120u);
  EXPECT_EQ(Occurrences(history, "<line class=\"year\""), 10u);  // each January, 1983 to 1992
  EXPECT_NE(history.find(">1983</text>"), std::string::npos);
  EXPECT_EQ(history.find(">1982</text>"), std::string::npos);
  // Every year keeps its section, newest first, the old one too.
  std::size_t y1992 = page.find("id=\"call-1-1992\""), y1985 = page.find("id=\"call-1-1985\""),
              y1980 = page.find("id=\"call-1-1980\"");
  // This one check covers all three sections. npos is the largest value, so a missing 1992 or 1985
  // fails one of the comparisons below, but a missing 1980 would pass them.
  ASSERT_NE(y1980, std::string::npos);
  EXPECT_LT(y1992, y1985);
  EXPECT_LT(y1985, y1980);
}

// A record counts as undated when its year and month are empty and also when they are no valid
// date, as "92" and "13".
TEST(HistoryPageCharts, UndatedRecordsStayOutOfEveryChart) {
  const std::string page = Page(Record("N0CALL", "1992", "01", 1) + Record("N0CALL", "", "", 1000) +
                                Record("N0CALL", "92", "13", 500));
  for (const std::string& figure :
       {Between(page, "<figure class=\"chart history\">", "</figure>"),
        YearFigure(page, "1992", "messages"), YearFigure(page, "1992", "transfers")}) {
    // Without this an empty figure would pass all the checks that follow, as nothing is found in
    // it.
    ASSERT_FALSE(figure.empty());
    EXPECT_EQ(figure.find("1000"), std::string::npos);
    EXPECT_EQ(figure.find("500"), std::string::npos);
    // The single dated month is its own top, so its bars are full. Had an undated value of 1000
    // entered the scale, the bars would shrink to 1.
    for (const Bar& bar : Bars(figure)) EXPECT_EQ(bar.Height, 120u) << bar.Title;
  }
  const std::string undated = Between(page, "<section class=\"undated\">", "</section>");
  // Both undated records are summed in one row: 2 records, and 1000 + 500 for the first counter.
  EXPECT_NE(undated.find("<th scope=\"row\">Undated</th><td>2</td><td>1500</td>"),
            std::string::npos)
      << undated;
}

TEST(HistoryPageTables, YearTotalsAndTheirChange) {
  const std::string page =
      Page(Record("N0CALL", "1991", "11", 2) + Record("N0CALL", "1991", "12", 3) +
           Record("N0CALL", "1992", "02", 10));
  const std::string y1991 = Between(page, "id=\"call-1-1991\"", "</section>");
  const std::string y1992 = Between(page, "id=\"call-1-1992\"", "</section>");
  // Month, records, the 18 counters, messages in, out and forwarded.
  std::string total1991 = "<tr class=\"total\"><th scope=\"row\">Total</th><td>2</td>";
  // Each counter is 2 + 3 = 5 over the two months, and each message measure adds four counters,
  // hence 20.
  for (int i = 0; i < 18; ++i) total1991 += "<td>5</td>";
  total1991 += "<td>20</td><td>20</td><td>20</td></tr>";
  EXPECT_NE(y1991.find(total1991), std::string::npos) << y1991;
  // The row of totals opens with a class, so this pattern passes it by and counts the month rows.
  EXPECT_EQ(Occurrences(y1991, "<tr><th scope=\"row\">"), 2u);  // Nov and Dec
  EXPECT_NE(y1991.find("<tr><th scope=\"row\">Nov</th><td>1</td><td>2</td>"), std::string::npos);
  // With no 1990 to compare there is no percentage, only "new".
  EXPECT_NE(y1991.find("title=\"against 1990\">Change</th><td>new</td>"), std::string::npos);
  // 1992 has February alone, which 1991 lacks: new, and the row says what it compares.
  EXPECT_NE(y1992.find("title=\"Feb against Feb 1991\">Change<span class=\"compared\">Feb "
                       "against Feb 1991</span></th><td>new</td><td>new</td>"),
            std::string::npos)
      << y1992;
  // Only the months that 1992 has are compared. January and February give 4 + 2 = 6 against 1 + 3
  // = 4, so -33%, and two records against two, so 0%. With July's 100 counted the fall would look
  // like 96%.
  const std::string fair =
      Between(Page(Record("N0CALL", "1991", "01", 4) + Record("N0CALL", "1991", "02", 2) +
                   Record("N0CALL", "1991", "07", 100) + Record("N0CALL", "1992", "01", 1) +
                   Record("N0CALL", "1992", "02", 3)),
              "id=\"call-1-1992\"", "</section>");
  // The literal is split after the dash because F, e and b are hex digits, and "\x93Feb" would be
  // read as one escape.
  EXPECT_NE(fair.find("<span class=\"compared\">Jan\xE2\x80\x93"
                      "Feb against Jan\xE2\x80\x93"
                      "Feb 1991</span></th>"
                      "<td>0%</td><td>-33%</td>"),
            std::string::npos)
      << fair;
}

TEST(HistoryPageTop, NamesTheLedgerItsMonthsRepeatsAndFirstSkippedLines) {
  std::string ledger = Record("W1AW/4", "1992", "03", 1) + Record("N0CALL", "1991", "12", 1) +
                       Record("N0CALL", "1991", "12", 1);
  for (int i = 0; i < 7; ++i) ledger += "\"N0CALL\",-" + std::to_string(i) + "\r\n";
  const std::string top = Between(Page(ledger), "<header>", "</header>");
  // Calls stand in the order of the ledger, not of the alphabet.
  EXPECT_NE(top.find("<h1>History of W1AW/4, N0CALL</h1>"), std::string::npos);
  EXPECT_NE(top.find("<dt>Months</dt><dd>Dec 1991 to Mar 1992</dd>"), std::string::npos);
  EXPECT_NE(top.find("<dt>Repeats</dt><dd>1 record line equal to an earlier one, each summed"),
            std::string::npos);
  EXPECT_NE(top.find("<dt>Skipped lines</dt><dd>7: line 5 ("), std::string::npos) << top;
  EXPECT_NE(top.find("line 9 (2 fields, 23 expected) and 2 more</dd>"), std::string::npos) << top;
  // The repeated record is summed like the others: 3 records of 4 messages each make 12.
  EXPECT_NE(top.find("<tbody>\n<tr><td>3</td><td>12</td>"), std::string::npos);

  // A ledger of the header alone has neither a call nor a month to name.
  const std::string empty = Between(Page(""), "<header>", "</header>");
  EXPECT_NE(empty.find("<h1>History of an empty ledger</h1>"), std::string::npos);
  EXPECT_NE(empty.find("<dd>none dated</dd>"), std::string::npos);
}

}  // namespace

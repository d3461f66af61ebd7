// Random ledgers through the reader and the HTML page. Properties:
//   - no crash and no undefined behaviour (the sanitizers watch);
//   - the page parses: every '<' opens or closes an element the page is made
//     of, every element is closed in order, every attribute value is quoted,
//     every '&' starts a character reference (a '>' may stand in text:
//     ">9999%");
//   - every text of the ledger (each call, the ledger's name) is in the page
//     as AppendHtmlText makes it, so none can become markup;
//   - no element runs or loads anything: no script, image, frame, link,
//     form or the like, no event handler, no attribute that refers to an
//     address, no url() or @import;
//   - written in parts, the page is the same as whole.
//
// Input: byte 0 the number of records; then per record a call (bytes of
// the input, quoted as the report quotes), a year and a month of a few
// shapes, and counters of any size; now and then a line that is no record.
// The rest of the input, if any, is the ledger's name.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "history/history.h"
#include "history/history_page.h"
#include "history/history_testing.h"
#include "ledger/ledger.h"
#include "ledger/ledger_testing.h"

namespace {

const std::set<std::string, std::less<>> PageElements = {
    "html", "head",  "meta", "title",   "style",   "body",   "header", "h1",         "dl",
    "dt",   "dd",    "div",  "table",   "caption", "thead",  "tr",     "th",         "tbody",
    "td",   "tfoot", "main", "section", "h2",      "h3",     "figure", "figcaption", "span",
    "svg",  "rect",  "line", "text",    "p",       "footer", "g",      "desc"};

// Attributes that would load from elsewhere or run.
bool Refers(std::string_view name) {
  static const std::set<std::string, std::less<>> referring = {
      "src",    "href", "xlink:href", "srcset",     "action", "formaction",
      "poster", "data", "background", "http-equiv", "ping",   "style"};
  return name.starts_with("on") || referring.contains(name);
}

bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == ':';
}

bool ReferenceAt(std::string_view page, std::size_t at) {
  for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"})
    if (page.substr(at, entity.size()) == entity) return true;
  return false;
}

void CheckPage(std::string_view page) {
  constexpr std::string_view Doctype = "<!DOCTYPE html>\n";
  FUZZ_CHECK(page.starts_with(Doctype), "the page starts with its doctype");
  std::vector<std::string_view> open;
  for (std::size_t at = Doctype.size(); at < page.size();) {
    const char c = page[at];
    if (c == '&') {
      FUZZ_CHECK(ReferenceAt(page, at), "every '&' starts a character reference");
      ++at;
      continue;
    }
    if (c != '<') {
      ++at;
      continue;
    }
    const bool closing = page.substr(at, 2) == "</";
    std::size_t end = at + (closing ? 2 : 1);
    const std::size_t nameStart = end;
    while (end < page.size() && NameChar(page[end])) ++end;
    const std::string_view name = page.substr(nameStart, end - nameStart);
    FUZZ_CHECK(PageElements.contains(name), "every element is one the page is made of");
    if (closing) {
      FUZZ_CHECK(end < page.size() && page[end] == '>', "a closing tag ends at its name");
      FUZZ_CHECK(!open.empty() && open.back() == name, "elements close in order");
      open.pop_back();
      at = end + 1;
      continue;
    }
    bool selfClosed = false;
    for (;;) {
      FUZZ_CHECK(end < page.size(), "a tag ends");
      if (page[end] == ' ' || page[end] == '\n') {
        ++end;
      } else if (page[end] == '>') {
        ++end;
        break;
      } else if (page.substr(end, 2) == "/>") {
        selfClosed = true;
        end += 2;
        break;
      } else {
        const std::size_t attribute = end;
        while (end < page.size() && NameChar(page[end])) ++end;
        const std::string_view attributeName = page.substr(attribute, end - attribute);
        FUZZ_CHECK(!attributeName.empty(), "an attribute has a name");
        FUZZ_CHECK(!Refers(attributeName), "no attribute runs or loads");
        FUZZ_CHECK(page.substr(end, 2) == "=\"", "every attribute value is quoted");
        const std::size_t valueEnd = page.find('"', end + 2);
        FUZZ_CHECK(valueEnd != std::string_view::npos, "an attribute value ends");
        const std::string_view value = page.substr(end + 2, valueEnd - end - 2);
        FUZZ_CHECK(value.find_first_of("<>") == std::string_view::npos,
                   "no attribute value holds '<' or '>'");
        FUZZ_CHECK(value.find("url(") == std::string_view::npos &&
                       (value.find("://") == std::string_view::npos || attributeName == "xmlns"),
                   "no attribute value refers to an address");
        end = valueEnd + 1;
      }
    }
    at = end;
    if (name == "style") {
      const std::size_t close = page.find("</style>", at);
      FUZZ_CHECK(close != std::string_view::npos, "the style ends");
      const std::string_view style = page.substr(at, close - at);
      FUZZ_CHECK(style.find("url(") == std::string_view::npos &&
                     style.find("@import") == std::string_view::npos,
                 "the style loads nothing");
      at = close;
      open.push_back(name);
      continue;
    }
    if (!selfClosed && name != "meta") open.push_back(name);
  }
  FUZZ_CHECK(open.empty(), "every element is closed");
}

std::string Quoted(std::string_view text) {
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  FuzzBytes in{data, size};
  std::string ledger;
  const unsigned records = in.Between(0, 40);
  for (unsigned r = 0; r < records && !in.Exhausted(); ++r) {
    if (in.Between(0, 15) == 0) {
      ledger += std::string(in.Text(20)) + "\r\n";  // whatever it is, as a hand edit leaves it
      continue;
    }
    std::string call(in.Text(24));
    // A line break would split the record; the report never writes one.
    for (char& c : call)
      if (c == '\r' || c == '\n') c = ' ';
    static const char* const Years[] = {"1991", "92", "", "2", "0999", "19x", "9999", "0000"};
    static const char* const Months[] = {"01", "1", "12", "9", "00", "13", "", "x"};
    const unsigned year = in.Between(0, 7), month = in.Between(0, 7);
    ledger += Quoted(call) + ",\"LOG\",\"W0RLI\"," + Years[year] + "," +
              (month == 0 ? std::to_string(in.Between(1, 12)) : std::string(Months[month]));
    for (std::size_t i = 0; i < LedgerCounterCount; ++i) {
      const unsigned shape = in.Between(0, 3);
      std::uint64_t value = shape == 0 ? 0 : shape == 1 ? in.Byte() : shape == 2 ? in.Word() : 0;
      if (shape == 3)
        for (int b = 0; b < 8; ++b) value = value << 8 | in.Byte();
      ledger += "," + std::to_string(value);
    }
    ledger += "\r\n";
  }
  const std::string_view name(reinterpret_cast<const char*>(data + in.Next),
                              in.Next < size ? size - in.Next : 0);

  LedgerSummary summary;
  SummariseLedgerBytes(name, ledger, in.Between(0, 1) == 1, summary);
  std::string page;
  AppendHistoryHtml(summary, page);
  CheckPage(page);

  std::string parts;
  for (std::size_t part = 0; part < HistoryParts(summary); ++part)
    AppendHistoryHtmlPart(summary, part, parts);
  FUZZ_CHECK(parts == page, "the parts make the page");

  for (const LedgerCall& call : summary.Calls) {
    std::string text;
    AppendHtmlText(text, call.Call.View());
    FUZZ_CHECK(
        page.find(call.Call.Empty() ? std::string("(empty call)") : text) != std::string::npos,
        "every call is in the page, escaped");
  }
  std::string ledgerName;
  AppendHtmlText(ledgerName, summary.Name.View());
  FUZZ_CHECK(
      page.find("<title>KARVELLO history of " + ledgerName + "</title>") != std::string::npos,
      "the ledger's name is in the page, escaped");
  return 0;
}

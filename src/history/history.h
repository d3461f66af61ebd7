// The ledger's history as the operator takes it away: a CSV table of the
// months, one JSON object, the bulletin (plain ASCII of at most 79 columns,
// to be posted on the BBS itself) and one HTML page with charts. All are made from the summary;
// none reads the ledger.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/ledger.h"
#include "ledger/station_ledger.h"
#include "text/fixed_text.h"
#include "text/short_count.h"

// Each output is made in parts, so that it can leave while it is made and
// never needs more memory than one call's part: part 0 is the head, parts 1
// to N the summary's N calls in their order, part N + 1 the end. The whole
// output is the parts appended in order. Every part is appended to out, in
// UTF-8 (the bulletin in ASCII).
inline std::size_t HistoryParts(const LedgerSummary& summary) {
  return summary.Calls.size() + 2;
}
using HistoryPartWriter = void (*)(const LedgerSummary& summary, std::size_t part,
                                   std::string& out);
// CSV: a header row, a row per call and month, a row with empty Year and
// Month for a call's undated records; RFC 4180 quoting, CR LF line ends.
void AppendHistoryCsvPart(const LedgerSummary& summary, std::size_t part, std::string& out);
// JSON: the object of format "karvello-history", version 1, ending in a line feed.
void AppendHistoryJsonPart(const LedgerSummary& summary, std::size_t part, std::string& out);
// The bulletin: per call and year a table of the months, the year's total
// and its change against the year before; the grand totals at the end.
void AppendHistoryBulletinPart(const LedgerSummary& summary, std::size_t part, std::string& out);
// The page: one HTML5 document that loads nothing (styles in the page,
// charts as inline SVG, no script). At the top the calls, the ledger, the
// months covered, the grand totals, the repeats and the skipped lines; per
// call a chart of the messages of its last 120 months, then per year (newest
// first) charts of the messages and transfers of each month, a table of the
// months with the total and its change against the year before; the undated
// records in a table of their own. Every text of the ledger is escaped.
void AppendHistoryHtmlPart(const LedgerSummary& summary, std::size_t part, std::string& out);

// Widest line of the bulletin.
constexpr std::size_t BulletinWidth = 79;

// A text for ASCII output: each character outside printable ASCII is '?'.
std::string AsciiOnly(std::string_view utf8);

// A text as one CSV field (RFC 4180): a field holding a comma, a quote or a
// line end is quoted, with each quote doubled; a field with a space at
// either end too, so that no loader trims it. Control characters are '?',
// characters that disguise a text shown by name (<U+202E>).
void AppendCsvText(std::string& out, std::string_view raw);

// --- the stations (ledger/station_ledger.h) --------------------------------
// CSV: a header row, then a row per call, station and month.
void AppendStationsCsv(const StationLedgerSummary& summary, std::string& out);
// JSON: the object of format "karvello-stations", version 1: an object per
// station with its totals, its sessions by hour and its months.
void AppendStationsJson(const StationLedgerSummary& summary, std::string& out);
// The bulletin's block: per call and year its top stations (sessions, hours
// connected, sent, read), at most BulletinWidth columns.
void AppendStationsBulletin(const StationLedgerSummary& summary, std::size_t top, std::string& out);
// The page's section: per call and year a table of its top stations and a
// chart of the year's sessions by hour of day; every text escaped.
void AppendStationsHtml(const StationLedgerSummary& summary, std::size_t top, std::string& out);

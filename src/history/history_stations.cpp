// The station outputs of the history: CSV, JSON, the bulletin's block and the
// page's section, all made from the station summary.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "history/history.h"
#include "history/history_page.h"
#include "text/short_count.h"

namespace {

using nlohmann::ordered_json;

// Keeps the last two digits only, so 7 gives "07" and 123 would give "23"; the callers pass months
// and hours.
std::string TwoDigitText(unsigned value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// The stations of one call: [first, last).
template <typename Take>
void ForEachCall(const StationLedgerSummary& summary, Take take) {
  const LedgerStation* stations = summary.Stations.data();
  const std::size_t count = summary.Stations.size();
  // Finds runs of neighbours with the same call, so a call's stations must stand together in the
  // summary; a call split in two would be taken twice. An empty summary takes nothing.
  for (std::size_t from = 0; from < count;) {
    // Starting one past from gives take at least one station, which is why the callers read
    // first->Call without a check.
    std::size_t to = from + 1;
    while (to < count && stations[to].Call == stations[from].Call) ++to;
    take(stations + from, stations + to);
    from = to;
  }
}

// Hours connected, with one decimal.
std::string HoursText(StationCount seconds) {
  // A tenth of an hour is 360 seconds, and the added 180 rounds halves up: 5400 seconds give 15
  // tenths, "1.5", and 179 give "0.0".
  const StationCount tenths = (seconds + 180) / 360;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The members stand in the order of the StationCounters table, then the hours as one array, since
// ordered_json keeps the order of insertion.
ordered_json CountsJson(const StationCountsRecord& counts) {
  ordered_json object = ordered_json::object();
  for (const StationCounter& counter : StationCounters)
    object[std::string(counter.Name)] = counts.*counter.Member;
  object["Sessions_by_hour"] = counts.Hours;
  return object;
}

}  // namespace

void AppendStationsCsv(const StationLedgerSummary& summary, std::string& out) {
  out += "BBS_Call,Station,Year,Month";
  // Header and rows both walk StationCounters, so a counter added there gets its title and its
  // values in the same column.
  for (const StationCounter& counter : StationCounters) out += "," + std::string(counter.Name);
  // The titles count to a fixed 24 while the rows write each element of Hours, so the two must
  // stay the same length.
  for (unsigned hour = 0; hour < 24; ++hour) out += ",H" + TwoDigitText(hour);
  out += "\r\n";
  for (const LedgerStation& station : summary.Stations)
    for (const StationLedgerMonth& month : station.Months) {
      AppendCsvText(out, station.Call.View());
      out += ',';
      AppendCsvText(out, station.Station.View());
      out += "," + std::to_string(month.Year) + "," + TwoDigitText(month.Month);
      for (const StationCounter& counter : StationCounters)
        out += "," + std::to_string(month.Counts.*counter.Member);
      for (const StationCount sessions : month.Counts.Hours) out += "," + std::to_string(sessions);
      out += "\r\n";
    }
}

void AppendStationsJson(const StationLedgerSummary& summary, std::string& out) {
  ordered_json whole = ordered_json::object();
  whole["format"] = "karvello-stations";
  whole["version"] = 1;
  whole["ledger"] = std::string(summary.Name.View());
  whole["records"] = summary.Records;
  // Made an array at once, since a value left unset would be written as null, not [], for a
  // summary without stations.
  ordered_json stations = ordered_json::array();
  for (const LedgerStation& station : summary.Stations) {
    ordered_json object = ordered_json::object();
    object["call"] = std::string(station.Call.View());
    object["station"] = std::string(station.Station.View());
    object["total"] = CountsJson(station.Total);
    ordered_json months = ordered_json::array();
    for (const StationLedgerMonth& month : station.Months) {
      ordered_json entry = ordered_json::object();
      entry["year"] = month.Year;
      entry["month"] = month.Month;
      entry["counts"] = CountsJson(month.Counts);
      months.push_back(std::move(entry));
    }
    object["months"] = std::move(months);
    stations.push_back(std::move(object));
  }
  whole["stations"] = std::move(stations);
  ordered_json skipped = ordered_json::array();
  // Each inner pair begins with a string, so the library reads the list as an object with two
  // members, not as nested arrays.
  for (const LedgerSkip& skip : summary.Skipped)
    skipped.push_back({{"line", skip.Line}, {"reason", std::string(skip.Reason.View())}});
  whole["skipped"] = std::move(skipped);
  whole["skipped_total"] = summary.SkippedTotal;
  // Bytes that are not UTF-8 become U+FFFD; the library's default handler would throw and no text
  // would be appended.
  out += whole.dump(1, ' ', false, ordered_json::error_handler_t::replace);
  out += '\n';
}

namespace {

// Station (12), sessions (9), hours connected (10), sent and read (9 each),
// a blank before each value: 53 columns.
constexpr std::size_t StationWidth = 12;

// The leading blank is not part of width, so "Sent" in 9 takes 10 columns. Longer text is written
// whole and would shift the columns after it, hence the callers shorten theirs first.
void AppendRight(std::string& out, std::string_view text, std::size_t width) {
  out += ' ';
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

}  // namespace

void AppendStationsBulletin(const StationLedgerSummary& summary, std::size_t top,
                            std::string& out) {
  ForEachCall(summary, [&out, top](const LedgerStation* first, const LedgerStation* last) {
    for (const StationYear& year : StationYearsOf(first, last)) {
      // Turned to ASCII before it is cut, so that one byte is one column and the cut cannot split
      // a character.
      const std::string call = AsciiOnly(first->Call.View());
      std::string title = call.substr(0, 40) + " " + std::to_string(year.Year) + ": top stations";
      out += "\n" + title + "\n" + std::string(title.size(), '-') + "\n";
      // Padded by hand to StationWidth, so the two must change together.
      out += "Station     ";
      AppendRight(out, "Sessions", 9);
      AppendRight(out, "Hours", 10);
      AppendRight(out, "Sent", 9);
      AppendRight(out, "Read", 9);
      out += '\n';
      for (std::size_t i = 0; i < year.Stations.size() && i < top; ++i) {
        const auto& [station, counts] = year.Stations[i];
        std::string name = AsciiOnly(station->Station.View()).substr(0, StationWidth);
        name.resize(StationWidth, ' ');
        out += name;
        AppendRight(out, FitCount(counts.Sessions, 9).View(), 9);
        // Hours with a tenth while they fit, else whole hours as the counts fit.
        const std::string hours = HoursText(counts.Seconds);
        // "99999999.9" still fills the 10 columns; from 100000000.0 on the tenth is dropped. Both
        // branches are made std::string so that the conditional has one type that owns its text.
        AppendRight(out,
                    hours.size() <= 10 ? std::string(hours)
                                       : std::string(FitCount(counts.Seconds / 3600, 10).View()),
                    10);
        AppendRight(out, FitCount(counts.Sent, 9).View(), 9);
        AppendRight(out, FitCount(counts.Read, 9).View(), 9);
        out += '\n';
      }
      if (year.Stations.size() > top)
        out += "(" + std::to_string(year.Stations.size() - top) + " more stations)\n";
    }
  });
}

namespace {

// The year's sessions by the hour they began, 24 bars in proportion to the
// busiest hour.
void AppendHourChart(std::string& out, const StationCountsRecord& counts, std::string_view label) {
  StationCount busiest = 0;
  for (const StationCount sessions : counts.Hours) busiest = std::max(busiest, sessions);
  constexpr unsigned BarWidth = 14, Gap = 4, Height = ChartPlotHeight;
  const unsigned width = 24 * (BarWidth + Gap);
  out += "<svg class=\"hours\" role=\"img\" aria-label=\"";
  // The label goes in as it is, so it must be HTML text already.
  out += label;
  out += "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(Height + 16) +
         "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(Height + 16) +
         "\">\n";
  for (unsigned hour = 0; hour < 24; ++hour) {
    const StationCount sessions = counts.Hours[hour];
    // Rounded to the nearest unit: with 50 in the busiest hour, 7 sessions give (7 * 120 + 25) /
    // 50 = 17. The busiest hour gets exactly 120, and an hour with few sessions at least 1, so
    // that it does not look empty. The tests for zero also keep a year without sessions from
    // dividing by zero.
    const unsigned bar =
        busiest == 0 || sessions == 0
            ? 0
            : std::max(1u, static_cast<unsigned>((sessions * Height + busiest / 2) / busiest));
    const unsigned x = hour * (BarWidth + Gap);
    out += "<rect class=\"in\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(Height - bar) + "\" width=\"" + std::to_string(BarWidth) +
           "\" height=\"" + std::to_string(bar) + "\"><title>" + TwoDigitText(hour) + ":00, ";
    AppendHtmlCount(out, sessions);
    out += " sessions</title></rect>\n";
    if (hour % 3 == 0)
      out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(Height + 13) + "\">" +
             TwoDigitText(hour) + "</text>\n";
  }
  out += "</svg>\n";
}

}  // namespace

void AppendStationsHtml(const StationLedgerSummary& summary, std::size_t top, std::string& out) {
  out += "<section class=\"stations\" id=\"stations\">\n<h2>Stations</h2>\n";
  if (summary.Stations.empty()) out += "<p>The station file holds no records.</p>\n";
  ForEachCall(summary, [&out, top](const LedgerStation* first, const LedgerStation* last) {
    std::string call;
    // Escaped once here, then used alike in the headings, the captions and the charts' labels.
    AppendHtmlText(call, first->Call.View());
    for (const StationYear& year : StationYearsOf(first, last)) {
      const std::string yearText = std::to_string(year.Year);
      out += "<section class=\"year\">\n<h3>" + call + " " + yearText + ": top stations</h3>\n";
      StationCountsRecord all{};
      // Sums the year's stations past top too, so the chart can show more sessions than the
      // table's rows add up to.
      for (const auto& [station, counts] : year.Stations) AddStationCounts(all, counts);
      AppendHourChart(out, all, "Sessions of " + call + " in " + yearText + " by hour of day");
      out += "<div class=\"scroll\">\n<table class=\"stations\">\n<caption>" + call + " " +
             yearText +
             ": stations by sessions</caption>\n<thead><tr><th>Station</th><th>Sessions</th>"
             "<th>Hours</th><th>Sent</th><th>Read</th><th>Fwd to</th><th>Fwd from</th>"
             "</tr></thead>\n<tbody>\n";
      for (std::size_t i = 0; i < year.Stations.size() && i < top; ++i) {
        const auto& [station, counts] = year.Stations[i];
        out += "<tr><th>";
        AppendHtmlText(out, station->Station.View());
        out += "</th>";
        // Writes its text unescaped, which suits the digits and points passed below; a name has to
        // go through AppendHtmlText, as the station's does above.
        const auto cell = [&out](std::string_view text) {
          out += "<td>";
          out += text;
          out += "</td>";
        };
        cell(std::to_string(counts.Sessions));
        cell(HoursText(counts.Seconds));
        cell(std::to_string(counts.Sent));
        cell(std::to_string(counts.Read));
        cell(std::to_string(counts.Fwd_To));
        cell(std::to_string(counts.Fwd_From));
        out += "</tr>\n";
      }
      out += "</tbody>\n</table>\n</div>\n</section>\n";
    }
  });
  out += "</section>\n";
}

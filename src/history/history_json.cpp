#include <nlohmann/json.hpp>

#include "history/history.h"

namespace {

using nlohmann::ordered_json;

ordered_json CountersOf(const LedgerCounts& counts) {
  ordered_json counters = ordered_json::object();
  for (std::size_t i = 0; i < LedgerCounterCount; ++i)
    counters[std::string(LedgerCounterNames[i])] = counts.Counters[i];
  return counters;
}

}  // namespace

void AppendHistoryJson(const LedgerSummary& summary, std::string& out) {
  ordered_json history;
  history["format"] = "karvello-history";
  history["version"] = 1;
  history["ledger"] = std::string(summary.Name.View());
  history["once"] = summary.Once;
  ordered_json calls = ordered_json::array();
  for (const LedgerCall& call : summary.Calls) {
    ordered_json months = ordered_json::array();
    for (const LedgerMonth& month : call.Months)
      months.push_back({{"year", month.Year},
                        {"month", month.Month},
                        {"records", month.Counts.Records},
                        {"counters", CountersOf(month.Counts)}});
    ordered_json years = ordered_json::array();
    for (const LedgerYear& year : call.Years)
      years.push_back({{"year", year.Year},
                       {"records", year.Counts.Records},
                       {"counters", CountersOf(year.Counts)}});
    ordered_json entry;
    entry["call"] = std::string(call.Call.View());
    entry["months"] = std::move(months);
    entry["years"] = std::move(years);
    entry["undated"] = call.Undated.Records == 0
                           ? ordered_json(nullptr)
                           : ordered_json{{"records", call.Undated.Records},
                                          {"counters", CountersOf(call.Undated)}};
    calls.push_back(std::move(entry));
  }
  history["calls"] = std::move(calls);
  ordered_json skipped = ordered_json::array();
  for (const LedgerSkip& skip : summary.Skipped)
    skipped.push_back({{"line", skip.Line}, {"reason", std::string(skip.Reason.View())}});
  history["skipped"] = std::move(skipped);
  history["skipped_total"] = summary.SkippedTotal;
  history["repeated"] = summary.Repeats;
  // The texts are valid UTF-8 already; replacing stays a guard, never a throw.
  out += history.dump(1, ' ', false, ordered_json::error_handler_t::replace);
  out += '\n';
}

// The JSON object is written as it is made, one call at a time and within a
// call one month at a time, so that no output needs a tree of the whole
// history: the text is what nlohmann-json's dump with an indent of one gives
// for the whole object.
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

// value as the whole object's dump has it at that depth: each line after the
// first indented by depth spaces.
void AppendAt(std::string& out, const ordered_json& value, std::size_t depth) {
  // The texts are valid UTF-8 already; replacing stays a guard, never a throw.
  const std::string text = value.dump(1, ' ', false, ordered_json::error_handler_t::replace);
  for (char c : text) {
    out += c;
    if (c == '\n') out.append(depth, ' ');
  }
}

// The member's name and ": ", on a line of its own at depth.
void AppendKey(std::string& out, std::string_view key, std::size_t depth, bool first) {
  out += first ? "\n" : ",\n";
  out.append(depth, ' ');
  AppendAt(out, ordered_json(std::string(key)), depth);
  out += ": ";
}

// An array made one element at a time: "[]" when empty.
template <typename Items, typename Make>
void AppendArray(std::string& out, const Items& items, std::size_t depth, Make make) {
  if (items.empty()) {
    out += "[]";
    return;
  }
  out += '[';
  bool first = true;
  for (const auto& item : items) {
    out += first ? "\n" : ",\n";
    first = false;
    out.append(depth + 1, ' ');
    AppendAt(out, make(item), depth + 1);
  }
  out += '\n';
  out.append(depth, ' ');
  out += ']';
}

void AppendCall(std::string& out, const LedgerCall& call) {
  constexpr std::size_t Depth = 3;  // the call's members
  out += '{';
  AppendKey(out, "call", Depth, true);
  AppendAt(out, std::string(call.Call.View()), Depth);
  AppendKey(out, "months", Depth, false);
  AppendArray(out, call.Months, Depth, [](const LedgerMonth& month) {
    return ordered_json{{"year", month.Year},
                        {"month", month.Month},
                        {"records", month.Counts.Records},
                        {"counters", CountersOf(month.Counts)}};
  });
  AppendKey(out, "years", Depth, false);
  AppendArray(out, call.Years, Depth, [](const LedgerYear& year) {
    return ordered_json{{"year", year.Year},
                        {"records", year.Counts.Records},
                        {"counters", CountersOf(year.Counts)}};
  });
  AppendKey(out, "undated", Depth, false);
  AppendAt(out,
           call.Undated.Records == 0 ? ordered_json(nullptr)
                                     : ordered_json{{"records", call.Undated.Records},
                                                    {"counters", CountersOf(call.Undated)}},
           Depth);
  out += '\n';
  out.append(Depth - 1, ' ');
  out += '}';
}

}  // namespace

void AppendHistoryJsonPart(const LedgerSummary& summary, std::size_t part, std::string& out) {
  const std::size_t calls = summary.Calls.size();
  if (part == 0) {
    out += '{';
    AppendKey(out, "format", 1, true);
    out += "\"karvello-history\"";
    AppendKey(out, "version", 1, false);
    out += '1';
    AppendKey(out, "ledger", 1, false);
    AppendAt(out, std::string(summary.Name.View()), 1);
    AppendKey(out, "once", 1, false);
    out += summary.Once ? "true" : "false";
    AppendKey(out, "calls", 1, false);
    out += calls ? "[" : "[]";
  } else if (part <= calls) {
    out += part == 1 ? "\n  " : ",\n  ";
    AppendCall(out, summary.Calls[part - 1]);
  } else {
    if (calls) out += "\n ]";
    AppendKey(out, "skipped", 1, false);
    AppendArray(out, summary.Skipped, 1, [](const LedgerSkip& skip) {
      return ordered_json{{"line", skip.Line}, {"reason", std::string(skip.Reason.View())}};
    });
    AppendKey(out, "skipped_total", 1, false);
    AppendAt(out, summary.SkippedTotal, 1);
    AppendKey(out, "repeated", 1, false);
    AppendAt(out, summary.Repeats, 1);
    out += "\n}\n";
  }
}

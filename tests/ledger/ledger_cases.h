// Ledger lines for the tests: records written the way the report writes them,
// and a short description of a summary that a table of cases can compare.
#pragma once

#include <string>

#include "ledger/ledger.h"

// A record line without its line end: call, log and type quoted (a quote
// doubled), year and month as they stand, then the counters; counters not
// given are 0.
inline std::string RecordLine(const std::string& call, const std::string& year,
                              const std::string& month,
                              std::initializer_list<std::uint64_t> counters = {},
                              const std::string& log = "BBS.LOG") {
  auto quoted = [](const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + "\"";
  };
  std::string line = quoted(call) + "," + quoted(log) + ",\"W0RLI\"," + year + "," + month;
  std::size_t given = 0;
  for (std::uint64_t value : counters) {
    line += "," + std::to_string(value);
    ++given;
  }
  for (; given < LedgerCounterCount; ++given) line += ",0";
  return line;
}

// "CALL 1991-12x2 1992-01x1 undatedx1; skip 3:reason; repeats 1": the
// calls in order with their months and record counts, then what was skipped.
inline std::string Describe(const LedgerSummary& summary) {
  std::string text;
  for (const LedgerCall& call : summary.Calls) {
    if (!text.empty()) text += " | ";
    text += std::string(call.Call.View());
    for (const LedgerMonth& month : call.Months) {
      char date[16];
      std::snprintf(date, sizeof date, " %04u-%02u", unsigned(month.Year), unsigned(month.Month));
      text += date + std::string("x") + std::to_string(month.Counts.Records);
    }
    if (call.Undated.Records) text += " undatedx" + std::to_string(call.Undated.Records);
  }
  for (const LedgerSkip& skip : summary.Skipped)
    text += "; skip " + std::to_string(skip.Line) + ":" + std::string(skip.Reason.View());
  if (summary.Repeats) text += "; repeats " + std::to_string(summary.Repeats);
  return text;
}

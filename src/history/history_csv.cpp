#include <string>

#include "history/history.h"
#include "text/utf8.h"

namespace {

// A control character of a hand-edited ledger would reach a terminal that
// shows the CSV as a command to it; it becomes '?' (as C1 controls do). A
// character that disguises the text (a right-to-left override, a zero-width
// space) is shown by name, <U+202E>, as the page shows it.
std::string Printable(std::string_view utf8) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = Utf8SequenceAt(utf8, i);
    if (length == 0) {  // a byte of no character is passed on as it stands
      text += utf8[i++];
      continue;
    }
    const char32_t character = Utf8CharacterAt(utf8, i, length);
    if (character < 0x20 || character == 0x7F || (character >= 0x80 && character <= 0x9F)) {
      text += '?';
    } else if (DisguisesText(character)) {
      text += '<';
      AppendCodePointName(character, text);
      text += '>';
    } else {
      text.append(utf8.substr(i, length));
    }
    i += length;
  }
  return text;
}

}  // namespace

void AppendCsvText(std::string& out, std::string_view raw) {
  const std::string printable = Printable(raw);
  std::string_view text = printable;
  bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

namespace {

void AppendRow(std::string& out, std::string_view call, std::string_view year,
               std::string_view month, const LedgerCounts& counts) {
  AppendCsvText(out, call);
  out += ',';
  out += year;
  out += ',';
  out += month;
  out += ',';
  out += std::to_string(counts.Records);
  for (std::uint64_t counter : counts.Counters) {
    out += ',';
    out += std::to_string(counter);
  }
  out += "\r\n";
}

}  // namespace

void AppendHistoryCsvPart(const LedgerSummary& summary, std::size_t part, std::string& out) {
  if (part == 0) {
    out += "Call,Year,Month,Records";
    for (std::string_view name : LedgerCounterNames) {
      out += ',';
      out += name;
    }
    out += "\r\n";
    return;
  }
  if (part > summary.Calls.size()) return;
  const LedgerCall& call = summary.Calls[part - 1];
  for (const LedgerMonth& month : call.Months)
    AppendRow(out, call.Call.View(), std::to_string(month.Year), std::to_string(month.Month),
              month.Counts);
  if (call.Undated.Records) AppendRow(out, call.Call.View(), "", "", call.Undated);
}

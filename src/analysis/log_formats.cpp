#include "analysis/log_formats.h"

#include <iterator>
#include <string>

#include "analysis/line_words.h"

// An FBB line: the date, the time and the channel as twelve digits, then the
// event letter, a capital.
bool HasFbbShape(std::string_view line) {
  if (line.size() < 13 || line[12] < 'A' || line[12] > 'Z') return false;
  for (char c : line.substr(0, 12))
    if (!IsDigit(c)) return false;
  return true;
}

// An MBL512 line starts with its month.
bool HasMbl512Shape(std::string_view line) {
  return !line.empty() && IsDigit(line[0]);
}

bool HasMbl313Shape(std::string_view) {
  return true;
}

const LogFormat* LogFormatOfMenuNumber(long number) {
  for (const LogFormat& format : LogFormats)
    if (format.MenuNumber == number) return &format;
  return nullptr;
}

const LogFormat* LogFormatForOption(std::string_view value) {
  for (const LogFormat& format : LogFormats)
    if (value == std::to_string(format.MenuNumber) || EqualsIgnoringAsciiCase(value, format.Name))
      return &format;
  return nullptr;
}

LogType AutoLogType(std::string_view firstLine) {
  LogType oldest = LogType::Auto;
  for (auto row = std::rbegin(LogFormats); row != std::rend(LogFormats); ++row) {
    if (row->AutoShape == nullptr) continue;
    if (row->AutoShape(firstLine)) return row->Type;
    oldest = row->Type;
  }
  return oldest;
}

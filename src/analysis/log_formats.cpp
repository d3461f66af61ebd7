/*
 * Finds a format's row by menu number or option text, and settles AUTO by a line's shape.
 * LogTypeOfBeginning passes the first line that is not blank to AutoLogType, which tries the rows'
 * AutoShape tests in reverse order, skipping rows without one.
 */
#include "analysis/log_formats.h"

#include <iterator>
#include <string>

#include "analysis/line_words.h"
#include "analysis/log_lines.h"

// An FBB line: the date, the time and the channel as twelve digits, then the
// event letter, a capital.
bool HasFbbShape(std::string_view line) {
  return HasFbbLineShape(line);
}

// An MBL512 line starts with its month.
bool HasMbl512Shape(std::string_view line) {
  return !line.empty() && IsDigit(line[0]);
}

// Accepts even an empty line, so AUTO's walk ends at this row at the latest.
bool HasMbl313Shape(std::string_view) {
  return true;
}

const LogFormat* LogFormatOfMenuNumber(long number) {
  for (const LogFormat& format : LogFormats)
    if (format.MenuNumber == number) return &format;
  return nullptr;
}

// The number is compared as text: "5" finds MBL512, "05" nothing.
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

LogType LogTypeOfBeginning(LogType given, std::string_view beginning) {
  if (given != LogType::Auto) return given;
  for (std::string_view rest = beginning; !rest.empty();) {
    // A CR LF pair leaves an empty line between its two characters, which is skipped as blank.
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = rest.substr(0, end);
    if (!IsBlankLine(line)) return AutoLogType(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return LogType::Auto;
}

// The year of an FBB log's lines, which carry none. LinFBB names its weekly
// log by the week it computed at start and the calendar year of each minute,
// so a name's year holds for its lines until the year turns inside the file
// (a line of the first instant of 1 January still goes to the old year's
// file); any other log starts from the typed year, which turns the same way.
#include <array>

#include "analysis/fbb_log.h"
#include "analysis/line_words.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "log_names/fbb_week_name.h"
#include "text/ascii_case.h"
#include "text/short_count.h"

namespace {

struct FbbYearRecord {
  bool MovesOn;            // the year is of four digits, which can move on
  std::uint8_t LastMonth;  // the month of the last FBB line, 1 to 12; 0 for none yet
};
FbbYearRecord FbbYear;

// The name's last part: after its last '/' or '\'.
std::string_view LastPart(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool IsFourDigitYear(std::string_view year) {
  if (year.size() != 4) return false;
  for (char c : year)
    if (!IsDigit(c)) return false;
  return true;
}

// What logrotate and the packers add to a name: a compression suffix
// last, and before it a rotation number.
constexpr std::array<std::string_view, 6> CompressionSuffixes = {".gz",  ".bz2", ".xz",
                                                                 ".zst", ".Z",   ".lzma"};

std::string_view WithoutCompressionSuffix(std::string_view name) {
  for (std::string_view suffix : CompressionSuffixes)
    if (name.size() > suffix.size() &&
        EqualsIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix))
      return name.substr(0, name.size() - suffix.size());
  return name;
}

std::string_view WithoutRotationNumber(std::string_view name) {
  std::size_t at = name.size();
  while (at > 0 && IsDigit(name[at - 1])) --at;
  if (at == name.size() || at == 0 || name[at - 1] != '.') return name;
  return name.substr(0, at - 1);
}

}  // namespace

FixedText<4> FbbYearOfName(std::string_view name) {
  const std::string_view whole = LastPart(name);
  std::string_view part = WithoutCompressionSuffix(whole);
  // The week's own ".WW" ends as a rotation number does: only a name longer
  // than the week's carries one.
  if (part.size() != FbbWeekNamePattern.size()) part = WithoutRotationNumber(part);
  const FbbWeekName week = FbbWeekNameOf(part);
  if (week.Year == 0) return {};
  return FixedText<4>(DecimalText(static_cast<std::uint64_t>(week.Year)));
}

void StartFbbLog(std::string_view name) {
  ForgetFbbChannels();
  FbbYear.LastMonth = 0;
  const FixedText<4> named = FbbYearOfName(name);
  Tally.Year = named.Empty() ? RunSettings.TypedYear : named;
  FbbYear.MovesOn = IsFourDigitYear(Tally.Year.View());
}

void MoveFbbYearOn(std::string_view lineMonth) {
  const std::uint8_t month = lineMonth.size() == 2 ? FbbMonthNumber(lineMonth[0], lineMonth[1]) : 0;
  if (month == 0) return;
  if (FbbYear.MovesOn && IsTurnOfTheYear(FbbYear.LastMonth, month)) {
    // 9999 has no next year of four digits: it stays.
    FixedText<4>& year = Tally.Year;
    int at = 3;
    while (at >= 0 && year.Chars[at] == '9') --at;
    if (at >= 0) {
      ++year.Chars[at];
      for (int i = at + 1; i < 4; ++i) year.Chars[i] = '0';
    }
  }
  FbbYear.LastMonth = month;
}

// The year of an FBB log's lines, which carry none. LinFBB opens its weekly
// log by the calendar year of each minute, so the name's year holds for every
// line of the file.
#include "analysis/fbb_log.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"

namespace {

struct FbbYearRecord {
  bool MovesOn;            // the typed year, of four digits, moves on at the New Year
  std::uint8_t LastMonth;  // the month of the last dated line, 1 to 12; 0 for none yet
};
FbbYearRecord FbbYear;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

std::uint8_t MonthNumber(std::string_view month) {
  if (month.size() != 2 || !IsDigit(month[0]) || !IsDigit(month[1])) return 0;
  const int number = (month[0] - '0') * 10 + (month[1] - '0');
  return number >= 1 && number <= 12 ? static_cast<std::uint8_t>(number) : 0;
}

}  // namespace

FixedText<4> FbbYearOfName(std::string_view name) {
  constexpr std::string_view Pattern = "fbblog##.##";
  const std::string_view part = LastPart(name);
  if (part.size() != Pattern.size()) return {};
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    if (Pattern[i] == '#' ? !IsDigit(part[i]) : Lower(part[i]) != Pattern[i]) return {};
  }
  FixedText<4> year(part[6] >= '8' ? "19" : "20");
  year.Append(part.substr(6, 2));
  return year;
}

void StartFbbLog(std::string_view name) {
  ForgetFbbRefusals();
  FbbYear.LastMonth = 0;
  const FixedText<4> named = FbbYearOfName(name);
  if (!named.Empty()) {
    Tally.Year = named;
    FbbYear.MovesOn = false;
  } else {
    Tally.Year = RunSettings.TypedYear;
    FbbYear.MovesOn = IsFourDigitYear(Tally.Year.View());
  }
}

void MoveFbbYearOn(std::string_view lineMonth) {
  const std::uint8_t month = MonthNumber(lineMonth);
  if (month == 0) return;
  if (FbbYear.MovesOn && month < FbbYear.LastMonth) {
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

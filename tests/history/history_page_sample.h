// A ledger of some years for the tests of the HTML page, with what the page
// must show of it: per year section ("call-1-1992") the month rows and the
// totals of In_Bulletins and of the messages in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "history/history.h"
#include "report/report.h"

struct SamplePage {
  std::string Ledger;
  std::map<std::string, std::vector<std::string>> Months;
  std::map<std::string, std::uint64_t> InBulletins, MessagesIn;
};

inline std::string SampleRecord(const std::string& call, const std::string& log, int year,
                                int month, const std::uint64_t (&counters)[18]) {
  std::string line = "\"" + call + "\",\"" + log + "\",\"W0RLI\"," +
                     (year ? std::to_string(year) : "") + "," +
                     (month ? (month < 10 ? "0" : "") + std::to_string(month) : "");
  for (std::uint64_t counter : counters) line += "," + std::to_string(counter);
  return line + "\r\n";
}

// N0CALL from Jul 1989 to Jun 1992 (February 1991 missing), two logs a month,
// traffic growing year by year. With hostile: a second call whose name is
// markup, an undated record, a repeated record and a line that is no record.
inline SamplePage MakeSamplePage(bool hostile) {
  SamplePage sample;
  sample.Ledger = std::string(ReportHeaderLine) + "\r\n";
  auto add = [&](const std::string& call, int callNumber, int year, int month, int log,
                 std::uint64_t scale) {
    std::uint64_t counters[18];
    for (int i = 0; i < 18; ++i)
      counters[i] =
          static_cast<std::uint64_t>((year * 7 + month * 13 + i * 5 + log * 3) % 97) * scale;
    sample.Ledger += SampleRecord(call, "LOG" + std::to_string(log), year, month, counters);
    const std::string section = "call-" + std::to_string(callNumber) + "-" + std::to_string(year);
    std::vector<std::string>& months = sample.Months[section];
    if (months.empty() || months.back() != MonthName(static_cast<unsigned>(month)))
      months.emplace_back(MonthName(static_cast<unsigned>(month)));
    sample.InBulletins[section] += counters[0];
    sample.MessagesIn[section] += counters[0] + counters[1] + counters[2] + counters[3];
  };
  for (int at = 1989 * 12 + 6; at <= 1992 * 12 + 5; ++at) {
    const int year = at / 12, month = at % 12 + 1;
    if (year == 1991 && month == 2) continue;
    for (int log = 1; log <= 2; ++log)
      add("N0CALL", 1, year, month, log, static_cast<std::uint64_t>(year - 1988));
  }
  if (hostile) {
    add("<img src=x onerror=alert(1)>", 2, 1992, 3, 1, 1);
    const std::uint64_t undated[18] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    sample.Ledger += SampleRecord("N0CALL", "EMPTY.LOG", 0, 0, undated);
    add("N0CALL", 1, 1992, 6, 2, 4);  // the last record once more, summed again
    sample.Ledger += "\"N0CALL\",\"hand edited\",-1\r\n";
  }
  return sample;
}

// The report is the operator's ledger of years, hand-edited now and then:
// the real binary, run again on a report as an editor or an earlier run left
// it, keeps every line of it and adds its own below, each a line of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program/reliability_harness.h"

namespace {

const std::string OldRecord =
    "\"N0CALL\",\"OLD.LOG\",\"W0RLI\",1990,01,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n";

std::string WithoutLastLineEnd(const std::string& bytes) {
  return bytes.substr(0, bytes.size() - 2);
}

// A first run makes the report; the case turns it into what the second run
// finds, and says what the second run must leave, given the first run's
// header line and records.
TEST(Ledger, ASecondRunKeepsEveryLineOfTheReportItFinds) {
  struct Case {
    const char* Note;
    std::string Call;
    std::function<std::string(const std::string& header, const std::string& records)> Found;
    std::function<std::string(const std::string& header, const std::string& records)> Left;
  };
  const Case cases[] = {
      {"as the first run left it", "N0CALL", [](auto& h, auto& r) { return h + r; },
       [](auto& h, auto& r) { return h + r + r; }},
      {"a record after a Ctrl-Z", "N0CALL",
       [](auto& h, auto& r) { return h + r + "\x1a" + OldRecord; },
       [](auto& h, auto& r) { return h + r + "\x1a" + OldRecord + r; }},
      {"an end mark", "N0CALL", [](auto& h, auto& r) { return h + r + "\x1a"; },
       [](auto& h, auto& r) { return h + r + r; }},
      {"no line end after the last record", "N0CALL",
       [](auto& h, auto& r) { return WithoutLastLineEnd(h + r); },
       [](auto& h, auto& r) { return h + r + r; }},
      {"emptied", "N0CALL", [](auto&, auto&) { return std::string(); },
       [](auto& h, auto& r) { return h + r; }},
      {"a Ctrl-Z in the call",
       "AB\x1a"
       "CD",
       [](auto& h, auto& r) { return h + r; }, [](auto& h, auto& r) { return h + r + r; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Note);
    TempDir dir;
    WriteBytes(dir.File("a.log"), ChurningLog(30, 10));
    WriteBytes(dir.File("logs.lst"), "a.log\r\n");
    const std::string report = dir.File(c.Call + ".VXR");
    ASSERT_EQ(RunPlain(InDir(dir.Path, Answers(c.Call, "1", "logs.lst"))).ShellStatus(), 0);
    const std::string first = ReadBytes(report);
    const std::size_t headerEnd = first.find("\r\n") + 2;
    const std::string header = first.substr(0, headerEnd), records = first.substr(headerEnd);
    ASSERT_EQ(ExpectWholeRecords(first).size(), 3u);

    WriteBytes(report, c.Found(header, records));
    Finished second = RunPlain(InDir(dir.Path, Answers(c.Call, "1", "logs.lst")));
    EXPECT_EQ(second.ShellStatus(), 0) << second.Stderr;
    EXPECT_EQ(ReadBytes(report), c.Left(header, records));
  }
}

}  // namespace

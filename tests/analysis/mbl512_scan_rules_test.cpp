// MBL512 lines of every shape held against the counting rules written out
// plainly (tests/support/mbl512_reference.h): each through the classifier,
// and all of them through the real scan of a real file, where the usual
// line is counted inside the scan's own loop.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/classifier_cases.h"
#include "analysis/classifiers.h"
#include "analysis/fbb_line_shapes.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "files/text_file.h"
#include "support/mbl512_reference.h"
#include "support/temp_dir.h"

namespace {

using namespace std::literals;

// The first ten characters: the usual date and time, a letter of a code or a
// field in each of its places, and bytes that are no date.
const std::string Heads[] = {
    "0512 1234 ", "0512 1234M",
    "M512 1234 ", "0512 123X ",
    "0C12 1234 ", "0512 12YY ",
    "0512 1MRN ", "MVM2 1234 ",
    "0512MRM   ", "0512 123MR",
    "0512 1234Y", "YYU2 1234 ",
    "0512 1234F", "\xff\xfe\x80\x40 1234 ",
    "          ",
};
// Positions 11 to 13: every code letter, code and third letter of a row, the
// characters beside them, and none.
constexpr std::string_view At11s = "MYFCXSQ 0<m\0"sv;
constexpr std::string_view Seconds = "<S>F$N*RVYDUQ B0\0\t"sv;
constexpr std::string_view Thirds = "NMUDBPT Q0\0"sv;
// What follows position 13: type fields that start there or after blanks,
// end in each of the eight characters from 13 or beyond them, end the line,
// hold a TAB or a NUL, and later codes and letters of the rows.
const std::string Tails[] = {
    "",
    " 1234B W0XYZ",
    " 12345P W0XYZ N0CALL",
    "  1234T W0XYZ",
    " 12345678B W0XYZ",
    "1234 read this",
    " B",
    "        P W0XYZ",
    "         T",
    " W0XYZ N0CALL xx",
    "T",
    " 1234567T",
    " 123\tP W0XYZ",
    " 12\0B W0XYZ"s,
    " MRN YYU X C",
    "   ",
};

std::vector<std::string> ShapedLines() {
  std::vector<std::string> lines;
  for (const std::string& head : Heads)
    for (char at11 : At11s)
      for (char second : Seconds)
        for (char third : Thirds)
          for (const std::string& tail : Tails)
            lines.push_back(head + std::string{at11, second, third} + tail);
  // Every cut of lines of each row, and lines as long as the scan keeps.
  for (const std::string& base :
       {"0512 1234 MS 1234B W0XYZ"s, "0512 1234 MRN 12 W0XYZ"s, "0512 1234 YYD FILE.ZIP"s,
        "0512 1234 FD FILE.ZIP"s, "0512 123C C W0XYZ"s, "0512 1234 MVM 1234 W0XYZ"s})
    for (std::size_t length = 0; length <= base.size(); ++length)
      lines.push_back(base.substr(0, length));
  lines.push_back("0512 1234 MS " + std::string(241, 'x') + "P");
  lines.push_back("0512 1234 MF " + std::string(243, 'x') + "B");  // cut to 255: "x" ends it
  return lines;
}

std::string Fault(std::string_view line, Mbl512ReferenceCount rules,
                  TallyCount TallyRecord::*counts, bool several, LineKind kind) {
  return "\"" + EscapedLine(line) + "\": the rules count " + CountShown(rules.Counts, rules.Kind) +
         "; the program " + (several ? "several counters" : CountShown(counts, kind));
}

void ExpectNoFaults(const std::vector<std::string>& faults, std::size_t lines) {
  std::string shown;
  for (std::size_t i = 0; i < faults.size() && i < 20; ++i) shown += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << lines
                              << " lines differ, the first of them:\n"
                              << shown;
}

// The one counter that changed from before to after, by 1; Several when
// another changed too, or one by more.
struct Change {
  TallyCount TallyRecord::*Counts = nullptr;
  bool Several = false;
};
Change ChangeOf(const std::array<TallyCount, 18>& before, const TallyRecord& after) {
  Change change;
  for (std::size_t i = 0; i < std::size(TallyCounters); ++i) {
    const TallyCount now = after.*TallyCounters[i].Member;
    if (now == before[i]) continue;
    change.Several = change.Several || change.Counts != nullptr || now != before[i] + 1;
    change.Counts = TallyCounters[i].Member;
  }
  return change;
}

TEST(Mbl512Rules, EveryShapeCountsAsTheRulesSay) {
  const std::vector<std::string> lines = ShapedLines();
  std::vector<std::string> faults;
  for (const std::string& line : lines) {
    const std::string_view scanned = std::string_view(line).substr(0, 255);
    ResetTally();
    ClassifyMbl512Text(scanned, Tally);
    const Change change = ChangeOf({}, Tally);
    const Mbl512ReferenceCount rules = CountMbl512LineByRules(scanned);
    if (change.Several || change.Counts != rules.Counts || Tally.Kind != rules.Kind)
      faults.push_back(Fault(scanned, rules, change.Counts, change.Several, Tally.Kind));
  }
  ExpectNoFaults(faults, lines.size());
  EXPECT_GT(lines.size(), 100000u);
}

// What the scan told of each line through its LineCounted slot, and the
// sums of the months it closed.
struct SeenLine {
  std::string Line;
  Change Counted;
  LineKind Kind;
};
struct WatchRecord {
  std::vector<SeenLine> Lines;
  std::array<TallyCount, 18> Before;
  std::array<long, 18> Sums;
  std::size_t Notices;
};
WatchRecord Watch;

void CloseMonth() {
  for (std::size_t i = 0; i < std::size(TallyCounters); ++i)
    Watch.Sums[i] += Tally.*TallyCounters[i].Member;
  ResetTally();
  Watch.Before.fill(0);
}
void SeeLine(std::string_view line, const TallyRecord& tally) {
  Watch.Lines.push_back({std::string(line), ChangeOf(Watch.Before, tally), tally.Kind});
  for (std::size_t i = 0; i < std::size(TallyCounters); ++i)
    Watch.Before[i] = tally.*TallyCounters[i].Member;
}
void CountNotice(std::string_view) {
  ++Watch.Notices;
}
void IgnoreReadFailure(int) {}

struct Mbl512ScanRules : ::testing::Test {
  InTempDir Here;
  ScanEventsRecord Events = ScanEvents;
  std::vector<std::string> Lines;  // as the scan is to see them
  std::array<long, 18> RuleSums{};

  // The shapes as a file: the scan leaves out blank lines and cuts the
  // others to 255.
  void SetUp() override {
    std::string bytes;
    for (const std::string& line : ShapedLines()) {
      bytes += line + "\r\n";
      if (line.empty() || line == " ") continue;
      Lines.push_back(line.substr(0, 255));
      const Mbl512ReferenceCount rules = CountMbl512LineByRules(Lines.back());
      for (std::size_t i = 0; i < std::size(TallyCounters); ++i)
        RuleSums[i] += TallyCounters[i].Member == rules.Counts;
    }
    WriteBytes("MBL512.LOG", bytes);
  }
  void TearDown() override { ScanEvents = Events; }

  // As the run sequence scans an entry of its list; watched, each line is
  // told through the LineCounted slot.
  void Scan(bool watched) {
    ScanEvents = ScanEventsRecord{};
    ScanEvents.MonthClosed = CloseMonth;
    ScanEvents.UnknownCode = CountNotice;
    ScanEvents.LineCounted = watched ? SeeLine : nullptr;
    ScanEvents.ReadFailed = IgnoreReadFailure;
    RunSettings = RunSettingsRecord{};
    RunSettings.BbsCall = "N0CALL";
    RunSettings.BbsType = LogType::Mbl512;
    RunSettings.LogFileName = "MBL512.LOG";
    Tally = TallyRecord{};
    Watch = WatchRecord{};
    ResetTally();
    OpenTextFile(LogFile, "MBL512.LOG");
    ASSERT_EQ(LogFile.Result, 0);
    ScanLogFile();
    CloseTextFile(LogFile);
    CloseMonth();
    EXPECT_EQ(Watch.Notices, 0u);
  }
};

TEST_F(Mbl512ScanRules, EveryShapeInARealFileCountsAsTheRulesSay) {
  Scan(true);
  ASSERT_EQ(Watch.Lines.size(), Lines.size());
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const SeenLine& seen = Watch.Lines[i];
    const Mbl512ReferenceCount rules = CountMbl512LineByRules(Lines[i]);
    if (seen.Line != Lines[i])
      faults.push_back("line " + std::to_string(i) + ": the scan read \"" + EscapedLine(seen.Line) +
                       "\" for \"" + EscapedLine(Lines[i]) + "\"");
    else if (seen.Counted.Several || seen.Counted.Counts != rules.Counts || seen.Kind != rules.Kind)
      faults.push_back(
          Fault(seen.Line, rules, seen.Counted.Counts, seen.Counted.Several, seen.Kind));
  }
  ExpectNoFaults(faults, Lines.size());
  EXPECT_EQ(Watch.Sums, RuleSums);
}

// With no one watching the lines, the scan runs a loop of its own.
TEST_F(Mbl512ScanRules, EveryShapeInARealFileUnwatchedSumsAsTheRulesSay) {
  Scan(false);
  EXPECT_TRUE(Watch.Lines.empty());
  EXPECT_EQ(Watch.Sums, RuleSums);
}

}  // namespace

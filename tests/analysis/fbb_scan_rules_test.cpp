// The FBB lines of every shape through the real scan of real files, each
// line's count held against the counting rules: lines in the reader's buffer
// followed by bytes that look like fields, and lines copied into LogLine
// across the buffer's refills, a short one after a long one.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/classifier_cases.h"
#include "analysis/fbb_line_shapes.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "files/text_file.h"
#include "support/fbb_reference.h"
#include "support/temp_dir.h"

namespace {

constexpr std::size_t Refill = TextFileBufferSize;

// What the scan told of each line through its LineCounted slot.
struct CountedLine {
  std::string Line;
  Counter Counts;  // nullptr for none
  bool Several;    // more than one counter changed, or one by more than 1
  LineKind Kind;
  bool Spilled;  // the line was copied into LogLine
};
struct WatchRecord {
  std::vector<CountedLine> Lines;
  std::array<TallyCount, 18> Before;
  std::size_t Notices;
  std::size_t ReadFailures;
};
WatchRecord Watch;

void StartAfresh() {
  ResetTally();
  Watch.Before.fill(0);
}
void CountNotice(std::string_view) {
  ++Watch.Notices;
}
void CountReadFailure(int) {
  ++Watch.ReadFailures;
}
void SeeLine(std::string_view line, const TallyRecord& tally) {
  CountedLine seen{std::string(line), nullptr, false, tally.Kind, line.data() == LogLine.Chars};
  for (std::size_t i = 0; i < std::size(TallyCounters); ++i) {
    const TallyCount now = tally.*TallyCounters[i].Member;
    if (now == Watch.Before[i]) continue;
    seen.Several = seen.Several || seen.Counts != nullptr || now != Watch.Before[i] + 1;
    seen.Counts = TallyCounters[i].Member;
    Watch.Before[i] = now;
  }
  Watch.Lines.push_back(std::move(seen));
}

bool IsBlank(std::string_view line) {
  return line.empty() || line == " ";
}

// A log file laid out byte by byte, with the lines the scan is to see.
struct LogLayout {
  std::string End;  // the line end of every line
  std::string Bytes;
  std::vector<std::string> Lines;  // cut to 255, the blank ones left out
  std::vector<bool> AcrossRefill;  // the line is laid where the reader must copy it

  void Put(std::string_view line, bool withEnd = true) {
    const std::size_t start = Bytes.size();
    Bytes += line;
    if (withEnd) Bytes += End;
    if (IsBlank(line)) return;
    Lines.emplace_back(line.substr(0, 255));
    // A line that crosses the end of the buffer, ends on its last byte or
    // ends the file without a line end is copied.
    const std::size_t last = Bytes.size() - 1;
    AcrossRefill.push_back(!withEnd || start / Refill != last / Refill ||
                           last % Refill == Refill - 1);
  }
  void Put(const FbbShapedLine& shaped) {
    Put(shaped.Line);
    if (!shaped.After.empty()) Put(shaped.After);
  }
  // A system line of exactly length bytes with its end.
  void PutFiller(std::size_t length) {
    std::string line = std::string(FbbLineDate) + "00SI *** ";
    line.resize(length - End.size(), 'x');
    Put(line);
  }
};

// A line laid at a refill: Into of its bytes before the buffer's end, and
// its line end too when WithEnd; Before is laid just ahead of it.
struct RefillPlace {
  std::string Before;
  std::string Line;
  std::size_t Into;
  bool WithEnd;
};

// The lines whose cuts a reader of stale bytes would take for them whole:
// each copied in full at a refill, then each cut, shorter and shorter, at the
// refills after it, so that the bytes behind a cut in LogLine are those of
// the whole line. Then the cuts again at the buffer's end but not across it,
// where a reader runs over the end of the buffer.
std::vector<RefillPlace> RefillPlaces() {
  struct Family {
    std::string Before;
    std::string Text;
    std::vector<std::size_t> Cuts;
  };
  const std::string date(FbbLineDate);
  const std::size_t sendLength = date.size() + std::string_view("05MF 123456 V:F1EBV [0]").size();
  const Family families[] = {
      {"", "05MW 123456B F:F6FBB T:ALL@WW [12] S:x", {25, 24, 23, 22, 21, 16, 15, 14, 13}},
      {"05MN B:4759_EA6RCM V:F1EBV",
       "05MF 123456 V:F1EBV [0]",
       {sendLength - 1, sendLength - 2, sendLength - 4, 24, 23, 22, 21}},
      {"", "05MR B:4759_EA6RCM V:F1EBV", {16, 15, 14, 13}},
      {"", "05MN B:4759", {16, 15, 14}},
      {"", "05MJ B:4759", {16, 15, 14}},
      {"", "05MR 12345", {16, 15, 14, 13}},
      {"", "05DX1GET README.TXT", {19, 18, 17, 16, 15, 14, 13}},
      {"", "05DGETX README", {16, 15}},
      {"", "05YD FBB.ZIP", {13}},
      // The scan cuts a line to 255 bytes: the size must end those.
      {"05MN B:4759_EA6RCM V:F1EBV",
       "05MF 1 V:" + std::string(232, 'x') + " [0]xyz",
       {256, 255, 254}},
  };
  std::vector<RefillPlace> places;
  std::size_t turn = 0;
  // From the line's first byte alone to its end's last byte.
  const auto across = [&turn](std::string before, std::string line) {
    const std::size_t length = line.size();
    const RefillPlace choices[] = {{"", "", 1, false},
                                   {"", "", 2, false},
                                   {"", "", length / 2, false},
                                   {"", "", length, false},
                                   {"", "", length, true}};
    RefillPlace place = choices[turn++ % std::size(choices)];
    place.Before = std::move(before);
    place.Line = std::move(line);
    return place;
  };
  for (const Family& family : families) {
    const std::string before = family.Before.empty() ? "" : date + family.Before;
    const std::string whole = date + family.Text;
    places.push_back(across(before, whole));
    for (std::size_t cut : family.Cuts) places.push_back(across(before, whole.substr(0, cut)));
  }
  for (const Family& family : families) {
    const std::string before = family.Before.empty() ? "" : date + family.Before;
    const std::string whole = date + family.Text;
    for (std::size_t i = 0; i < family.Cuts.size(); i += 2) {
      const std::size_t cut = family.Cuts[i];
      places.push_back({before, whole.substr(0, cut), cut + 1 + (i * 7) % 24, true});
    }
  }
  return places;
}

struct FbbScanRules : ::testing::Test {
  InTempDir Here;
  ScanEventsRecord Events = ScanEvents;
  FbbReferenceChannels Channels;
  std::vector<std::string> Faults;
  std::size_t LinesCompared = 0;
  std::size_t LinesCopied = 0;

  void SetUp() override {
    ScanEvents = ScanEventsRecord{};
    ScanEvents.MonthClosed = StartAfresh;
    ScanEvents.UnknownCode = CountNotice;
    ScanEvents.LineCounted = SeeLine;
    ScanEvents.ReadFailed = CountReadFailure;
    RunSettings = RunSettingsRecord{};
    RunSettings.BbsCall = "N0CALL";
    RunSettings.BbsType = LogType::Fbb;
    RunSettings.TypedYear = "2025";
    Tally = TallyRecord{};
  }
  void TearDown() override { ScanEvents = Events; }

  // Scans the file as the run sequence scans an entry of its list and holds
  // each line's count against the rules.
  void ScanAndCompare(const std::string& name, const LogLayout& layout) {
    WriteBytes(name, layout.Bytes);
    Watch = WatchRecord{};
    StartAfresh();
    RunSettings.LogFileName = name;
    OpenTextFile(LogFile, name);
    ASSERT_EQ(LogFile.Result, 0);
    ScanLogFile();
    CloseTextFile(LogFile);
    EXPECT_EQ(Watch.Notices, 0u) << name;
    EXPECT_EQ(Watch.ReadFailures, 0u) << name;
    ASSERT_EQ(Watch.Lines.size(), layout.Lines.size()) << name;
    ForgetReferenceChannels(Channels);
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
      const CountedLine& seen = Watch.Lines[i];
      const std::string& line = layout.Lines[i];
      ++LinesCompared;
      LinesCopied += seen.Spilled;
      const FbbReferenceCount rules = CountFbbLineByRules(line, Channels);
      if (seen.Line != line) {
        Faults.push_back(name + " line " + std::to_string(i) + ": the scan read \"" +
                         EscapedLine(seen.Line) + "\" for \"" + EscapedLine(line) + "\"");
        continue;
      }
      if (layout.AcrossRefill[i] && !seen.Spilled)
        Faults.push_back(name + " line " + std::to_string(i) + " \"" + EscapedLine(line) +
                         "\" was meant to be copied across a refill, and was not");
      if (seen.Several || seen.Counts != rules.Counts || seen.Kind != rules.Kind)
        Faults.push_back(name + " line " + std::to_string(i) + " \"" + EscapedLine(line) + "\"" +
                         (seen.Spilled ? " (copied)" : "") + ": the rules count " +
                         CountShown(rules.Counts, rules.Kind) + "; the scan " +
                         (seen.Several ? "several counters" : CountShown(seen.Counts, seen.Kind)));
    }
  }

  void ExpectNoFaults() {
    std::string shown;
    for (std::size_t i = 0; i < Faults.size() && i < 20; ++i) shown += Faults[i] + "\n";
    EXPECT_TRUE(Faults.empty()) << Faults.size() << " of " << LinesCompared
                                << " lines differ, the first of them:\n"
                                << shown;
  }
};

TEST_F(FbbScanRules, EveryShapeInPlaceAndAcrossTheRefillsCountsAsTheRulesSay) {
  const std::vector<FbbShapedLine> shapes = FbbShapedLines();
  const std::vector<RefillPlace> places = RefillPlaces();
  const char* const ends[] = {"\r\n", "\n", "\r\n", "\r"};
  std::size_t nextShape = 0;
  std::size_t nextPlace = 0;
  std::size_t file = 0;
  // Files of four refills, each with a line laid at each refill and one at
  // the file's end with no line end; then the shapes left over.
  while (nextPlace < places.size() || nextShape < shapes.size()) {
    LogLayout layout;
    layout.End = ends[file % std::size(ends)];
    // A first line of a length of the file's own.
    layout.PutFiller(40 + file * 37 % 200);
    for (std::size_t refill = 1; refill <= 4; ++refill) {
      if (nextPlace == places.size()) {
        while (nextShape < shapes.size() && layout.Bytes.size() < refill * Refill)
          layout.Put(shapes[nextShape++]);
        continue;
      }
      const RefillPlace& place = places[nextPlace++];
      const std::size_t into = place.Into + (place.WithEnd ? layout.End.size() : 0);
      const std::size_t before = place.Before.empty() ? 0 : place.Before.size() + layout.End.size();
      const std::size_t start = refill * Refill - into - before;
      for (;;) {
        const FbbShapedLine& shape = shapes[nextShape % shapes.size()];
        if (layout.Bytes.size() + shape.Line.size() + shape.After.size() + 2 * layout.End.size() +
                300 >
            start)
          break;
        layout.Put(shape);
        ++nextShape;
      }
      while (start - layout.Bytes.size() > 250) layout.PutFiller(120);
      layout.PutFiller(start - layout.Bytes.size());
      if (!place.Before.empty()) layout.Put(place.Before);
      layout.Put(place.Line);
    }
    // The last line, with no line end, is copied too.
    if (nextPlace < places.size()) {
      const RefillPlace& place = places[nextPlace++];
      if (!place.Before.empty()) layout.Put(place.Before);
      layout.Put(place.Line, false);
    }
    ScanAndCompare("FBBLOG." + std::to_string(++file), layout);
  }
  ExpectNoFaults();
  RecordProperty("lines", std::to_string(LinesCompared));
  RecordProperty("files", std::to_string(file));
}

// A line whose number or word runs to its end, then a line end of one byte
// and a next line that starts the way the field after it would: the next
// line is never taken for the rest of the line.
TEST_F(FbbScanRules, ANextLineIsNeverTakenForTheRestOfALineThatEndsEarly) {
  const std::string date(FbbLineDate);
  const std::pair<const char*, const char*> lines[] = {
      {"05MW 123", " F:F6FBB T:ALL@WW [12] S:x"},
      {"05MS 1", " F:x"},
      {"05MW 123456", " F:x"},
      {"05MW 12B", " F:x"},
      {"05MF 123", " V:F1EBV [0]"},
      {"05MN", " B:4759_EA6RCM V:F1EBV"},
      {"05MR", " B:4759_EA6RCM V:F1EBV"},
      {"05MR", " 12"},
      {"05DGET", "X README.TXT"},
      {"05DX1GE", "T README.TXT"},
  };
  for (const char* end : {"\n", "\r"}) {
    LogLayout layout;
    layout.End = end;
    for (const auto& [line, next] : lines) {
      layout.Put(date + line);
      layout.Put(next);
    }
    ScanAndCompare(end[0] == '\n' ? "FBBLOG.LF" : "FBBLOG.CR", layout);
  }
  ExpectNoFaults();
}

}  // namespace

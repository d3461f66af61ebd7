// The page that `karvello history --html` writes, as a browser and a
// validator take it: headless Chromium's DOM read back by Python (the years'
// totals, the month rows, the charts; hostile texts as text, nothing that
// loads or runs), its screenshot kept in the build directory, and tidy.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "history_page_sample.h"
#include "support/headless_browser.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

// Where a ledger named "</script><script>alert(2)</script>" lies: in
// directories named "<" and "script><script>alert(2)<".
constexpr const char* HostileLedger = "</script><script>alert(2)</script>";

struct HistoryPageInBrowser : ::testing::Test {
  TempDir Dir;

  // The page of the sample written by the real binary; its absolute path.
  std::string WritePage(const SamplePage& sample, const std::string& ledger) {
    std::filesystem::create_directories(std::filesystem::path(Dir.File(ledger)).parent_path());
    WriteBytes(Dir.File(ledger), sample.Ledger);
    ProgramRun run = RunProgram(Dir.Path, "", "history --html page.html " + ShellQuote(ledger));
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_EQ(run.Stdout, "");
    return Dir.File("page.html");
  }

  nlohmann::json ReadDom(const std::string& page) {
    ProgramRun chromium = RunChromium(page, "--dump-dom");
    EXPECT_EQ(chromium.Status, 0) << chromium.Stderr;
    WriteBytes(Dir.File("dom.html"), chromium.Stdout);
    const std::string facts =
        CommandOutput("python3 " + ShellQuote(KARVELLO_SOURCE_DIR "/tests/history/page_dom.py") +
                      " " + ShellQuote(Dir.File("dom.html")));
    return nlohmann::json::parse(facts, nullptr, false);
  }
};

TEST_F(HistoryPageInBrowser, DomHoldsEachYearsTotalsMonthsAndCharts) {
  REQUIRE_TEST_TOOL(HaveChromium(), "chromium");
  REQUIRE_TEST_TOOL(HaveCommand("python3"), "python3");
  const SamplePage sample = MakeSamplePage(true);
  const nlohmann::json dom = ReadDom(WritePage(sample, HostileLedger));
  ASSERT_FALSE(dom.is_discarded()) << "no DOM read back";

  ASSERT_EQ(dom["years"].size(), sample.Months.size()) << dom["years"].dump();
  for (const auto& [section, months] : sample.Months) {
    SCOPED_TRACE(section);
    const nlohmann::json& year = dom["years"][section];
    EXPECT_EQ(year["months"], months);
    // The total row: "Total", the records, the 18 counters, in, out, forwarded.
    ASSERT_EQ(year["total"].size(), 23u);
    EXPECT_EQ(year["total"][0], "Total");
    EXPECT_EQ(year["total"][2], std::to_string(sample.InBulletins.at(section)));
    EXPECT_EQ(year["total"][20], std::to_string(sample.MessagesIn.at(section)));
    EXPECT_EQ(year["svg"], 2);  // the messages and the transfers
    EXPECT_EQ(year["rect"], 7 * months.size());
  }
  EXPECT_EQ(dom["tags"]["svg"], sample.Months.size() * 2 + 2);  // and each call's history

  // The hostile texts are text; nothing was injected, nothing loads or runs.
  EXPECT_EQ(dom["h1"], "History of N0CALL, <img src=x onerror=alert(1)>");
  EXPECT_EQ(dom["title"], std::string("KARVELLO history of ") + HostileLedger);
  for (const char* tag : {"img", "script", "iframe", "object", "embed", "link", "a", "base"})
    EXPECT_FALSE(dom["tags"].contains(tag)) << tag;
  EXPECT_EQ(dom["tags"]["style"], 1);
  EXPECT_EQ(dom["refs"], nlohmann::json::array());
}

// A right-to-left override in a call would turn the rest of the page around:
// in Chromium's DOM it is a visible escape, and no text holds such a mark.
// An empty call of a hand-edited ledger gets a heading that says so.
TEST_F(HistoryPageInBrowser, BidirectionalMarksAreShownAndAnEmptyCallHasAHeading) {
  REQUIRE_TEST_TOOL(HaveChromium() && HaveCommand("python3"), "chromium or python3");
  const std::uint64_t counters[18] = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                      10, 11, 12, 13, 14, 15, 16, 17, 18};
  const std::string ledger = std::string(ReportHeaderLine) + "\r\n" +
                             SampleRecord("N0\u202EKCAB\u200B", "A.LOG", 1992, 3, counters) +
                             SampleRecord("", "B.LOG", 1992, 4, counters);
  SamplePage sample;
  sample.Ledger = ledger;
  const nlohmann::json dom = ReadDom(WritePage(sample, "N0CALL\u2067.VXR"));
  ASSERT_FALSE(dom.is_discarded()) << "no DOM read back";
  EXPECT_EQ(dom["h1"], "History of N0<U+202E>KCAB<U+200B>, (empty call)");
  EXPECT_EQ(dom["title"], "KARVELLO history of N0CALL<U+2067>.VXR");
  EXPECT_EQ(dom["disguising"], nlohmann::json::array());
  ASSERT_FALSE(dom["headings"].empty());
  for (const auto& heading : dom["headings"]) EXPECT_NE(heading, "") << dom["headings"].dump();
  EXPECT_EQ(dom["headings"][1], "N0<U+202E>KCAB<U+200B>");
  EXPECT_EQ(dom["refs"], nlohmann::json::array());
}

TEST_F(HistoryPageInBrowser, ScreenshotIsKeptForAPersonToLookAt) {
  REQUIRE_TEST_TOOL(HaveChromium(), "chromium");
  const std::string page = WritePage(MakeSamplePage(false), "N0CALL.VXR");
  const std::string shot = ArtefactPath("history-page.png");
  std::filesystem::remove(shot);
  ProgramRun chromium = RunChromium(
      page, "--hide-scrollbars --window-size=960,1280 --screenshot=" + ShellQuote(shot));
  ASSERT_EQ(chromium.Status, 0) << chromium.Stderr;
  const std::string png = ReadBytes(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  auto dimension = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(dimension(16), 960u);
  EXPECT_EQ(dimension(20), 1280u);
  // A blank page compresses to a few kilobytes; the charts and tables do not.
  EXPECT_GT(png.size(), 30000u);
}

TEST_F(HistoryPageInBrowser, TidyFindsNothingToReport) {
  REQUIRE_TEST_TOOL(HaveCommand("tidy"), "tidy");
  struct Case {
    const char* Name;
    std::string Ledger;
  } cases[] = {
      {"hostile", MakeSamplePage(true).Ledger},
      {"empty", ""},
      {"undated only", std::string(ReportHeaderLine) + "\r\n\"N0CALL\",\"A\",\"W0RLI\",,," +
                           "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n"},
      {"an empty call and bidirectional marks",
       std::string(ReportHeaderLine) + "\r\n\"\",\"A\",\"W0RLI\",1992,01," +
           "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n\"N0\u202E\",\"A\",\"W0RLI\",,," +
           "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n"},
      {"controls and CP437", "\"\x1B[2J\x8E\x7F\x01\",\"A\",\"W0RLI\",1992,01," +
                                 std::string("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n")},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Name);
    WriteBytes(Dir.File("N0CALL.VXR"), row.Ledger);
    ASSERT_EQ(RunProgram(Dir.Path, "", "history --html page.html N0CALL.VXR").Status, 0);
    ProgramRun tidy = RunBinary("tidy", Dir.Path, "", "-q -e page.html");
    EXPECT_EQ(tidy.Status, 0) << tidy.Stderr;  // 1 for warnings, 2 for errors
    EXPECT_EQ(tidy.Stderr, "");
  }
}

}  // namespace

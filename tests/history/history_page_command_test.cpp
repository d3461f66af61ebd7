// `karvello history --html FILE` with the real binary: the page in its file
// or on standard output, the file replaced whole with its permissions kept,
// failures that leave what was there, the ledger never overwritten.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "history_page_sample.h"
#include "support/program_harness.h"

namespace {

struct HistoryPageCommand : ::testing::Test {
  TempDir Dir;
  const std::string Ledger = MakeSamplePage(true).Ledger;
  void SetUp() override { WriteBytes(Dir.File("N0CALL.VXR"), Ledger); }
  ProgramRun History(const std::string& arguments) {
    return RunProgram(Dir.Path, "", "history " + arguments);
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path))
      names.insert(entry.path().filename().string());
    return names;
  }
  unsigned Mode(const std::string& name) const {
    struct stat info;
    return ::stat(Dir.File(name).c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
};

TEST_F(HistoryPageCommand, WritesThePageToItsFileOrToStandardOutput) {
  ProgramRun file = History("--html page.html N0CALL.VXR");
  EXPECT_EQ(file.Status, 0);
  EXPECT_EQ(file.Stdout, "");
  EXPECT_EQ(file.Stderr, "karvello: N0CALL.VXR: line 75: 3 fields, 23 expected\n");
  EXPECT_EQ(Files(), (std::set<std::string>{"N0CALL.VXR", "page.html"}));  // no temporary left

  ProgramRun out = History("--html - --once");
  EXPECT_EQ(out.Status, 0);
  EXPECT_EQ(out.Stdout.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n", 0), 0u);
  EXPECT_NE(out.Stdout.find("1 record line equal to an earlier one, summed once"),
            std::string::npos);

  ProgramRun same = History("--html=- N0CALL.VXR");
  const std::string page = ReadBytes(Dir.File("page.html"));
  EXPECT_EQ(same.Stdout, page);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

TEST_F(HistoryPageCommand, ReplacesThePageWholeKeepingItsPermissions) {
  // The permission bits are kept; set-user-ID, set-group-ID and sticky are not.
  struct {
    unsigned Old, New;
  } modes[] = {{0644, 0644},  {0600, 0600},  {0664, 0664},
               {04755, 0755}, {02775, 0775}, {01777, 0777}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.Old);
    WriteBytes(Dir.File("page.html"), "the old page");
    ASSERT_EQ(::chmod(Dir.File("page.html").c_str(), mode.Old), 0);
    ASSERT_EQ(Mode("page.html"), mode.Old);
    ASSERT_EQ(History("--html page.html").Status, 0);
    EXPECT_EQ(ReadBytes(Dir.File("page.html")).rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(Mode("page.html"), mode.New);
  }
  // A new page may be read by everyone the umask allows, not only its owner.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::filesystem::create_directory(Dir.File("www"));
  ASSERT_EQ(History("--html www/new.html").Status, 0);
  EXPECT_EQ(Mode("www/new.html"), 0666u & ~mask);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.File("www")), {}), 1);
}

// The temporary beside the page has a short name of its own, so a page may
// have the longest name a file may have, new or replaced.
TEST_F(HistoryPageCommand, APageOfTheLongestNameIsWrittenAndReplaced) {
  const std::string name = std::string(250, 'p') + ".html";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ProgramRun run = History("--html " + name);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_EQ(ReadBytes(Dir.File(name)).rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(Files(), (std::set<std::string>{"N0CALL.VXR", name}));
  }
}

TEST_F(HistoryPageCommand, AFailedWriteNamesTheFileAndLeavesWhatWasThere) {
  std::filesystem::create_directory(Dir.File("page.html"));
  struct Case {
    const char* Page;
    int Status;
    const char* Stderr;
  } cases[] = {
      {"missing/page.html", 2, "karvello: missing/page.html: No such file or directory\n"},
      {"page.html", 21, "karvello: page.html: Is a directory\n"},
      {"page.html/", 21, "karvello: page.html/: Is a directory\n"},
      {"N0CALL.VXR/page.html", 20, "karvello: N0CALL.VXR/page.html: Not a directory\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Page);
    ProgramRun run = History("--html " + ShellQuote(row.Page) + " N0CALL.VXR");
    EXPECT_EQ(run.Status, row.Status);
    EXPECT_EQ(run.Stderr,
              "karvello: N0CALL.VXR: line 75: 3 fields, 23 expected\n" + std::string(row.Stderr));
    EXPECT_EQ(Files(), (std::set<std::string>{"N0CALL.VXR", "page.html"}));
    EXPECT_TRUE(std::filesystem::is_empty(Dir.File("page.html")));
  }
}

TEST_F(HistoryPageCommand, NeverWritesThePageOverTheLedger) {
  std::filesystem::create_directory(Dir.File("www"));
  ASSERT_EQ(::link(Dir.File("N0CALL.VXR").c_str(), Dir.File("www/linked.html").c_str()), 0);
  for (const char* arguments : {"--html N0CALL.VXR N0CALL.VXR", "--html ./N0CALL.VXR",
                                "--html www/linked.html N0CALL.VXR"}) {
    SCOPED_TRACE(arguments);
    ProgramRun run = History(arguments);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Stderr.find(": is the ledger itself; the page would replace it\n"),
              std::string::npos)
        << run.Stderr;
    EXPECT_EQ(ReadBytes(Dir.File("N0CALL.VXR")), Ledger);
  }
}

TEST_F(HistoryPageCommand, BadHtmlArgumentsGiveTheUsageAndStatus2) {
  for (const char* arguments : {"--html", "--html ''", "--html=", "--html a.html --csv",
                                "--json --html a.html", "--html a.html --html b.html"}) {
    SCOPED_TRACE(arguments);
    ProgramRun run = History(arguments);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Stderr.find("usage: karvello history [--once] [--csv | --json | --text | "
                              "--html FILE] [LEDGER]"),
              std::string::npos)
        << run.Stderr;
  }
  EXPECT_EQ(Files(), (std::set<std::string>{"N0CALL.VXR"}));
  EXPECT_EQ(History("--html a.html --html a.html").Status, 0);
}

}  // namespace

// `karvello history --html FILE` with the real binary: the page in its file
// or on standard output, the file replaced whole with its permissions kept,
// failures that leave what was there, the ledger never overwritten.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// A link is followed, as editors and sed --follow-symlinks do: its target is
// replaced and the link stays a link (a dangling one gets its target made).
TEST_F(HistoryPageCommand, ALinkStaysALinkAndItsTargetIsReplaced) {
  std::filesystem::create_directory(Dir.File("www"));
  std::filesystem::create_directory(Dir.File("real"));
  WriteBytes(Dir.File("real/page.html"), "the old page");
  std::filesystem::create_symlink("../real/page.html", Dir.File("www/history.html"));
  std::filesystem::create_symlink("history.html", Dir.File("www/again.html"));
  std::filesystem::create_symlink("../real/new.html", Dir.File("www/dangling.html"));
  for (const char* page : {"www/history.html", "www/again.html", "www/dangling.html"}) {
    SCOPED_TRACE(page);
    ASSERT_EQ(History(std::string("--html ") + page + " N0CALL.VXR").Status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.File(page)));
  }
  EXPECT_EQ(ReadBytes(Dir.File("real/page.html")).rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(ReadBytes(Dir.File("real/new.html")).rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.File("real")), {}), 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.File("www")), {}), 3);
}

// A device, a FIFO or /dev/stdout is written into, as '-' writes standard
// output; the node stays what it was.
TEST_F(HistoryPageCommand, ASpecialFileIsWrittenIntoAndStays) {
  const std::string page = History("--html - N0CALL.VXR").Stdout;
  ASSERT_EQ(
      ::mknod(Dir.File("devnull").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 || errno == EPERM,
      true);
  if (std::filesystem::exists(Dir.File("devnull"))) {
    ProgramRun run = History("--html devnull N0CALL.VXR");
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_TRUE(std::filesystem::is_character_file(Dir.File("devnull")));
  }

  ProgramRun stdoutRun = History("--html /dev/stdout N0CALL.VXR");
  EXPECT_EQ(stdoutRun.Status, 0) << stdoutRun.Stderr;
  EXPECT_EQ(stdoutRun.Stdout, page);

  ASSERT_EQ(::mkfifo(Dir.File("fifo").c_str(), 0600), 0);
  ProgramRun fifo = RunBinary(
      "/bin/sh", Dir.Path, "",
      "-c " + ShellQuote("cat fifo > got & " + ShellQuote(KARVELLO_BINARY) +
                         " history --html fifo N0CALL.VXR; status=$?; wait; exit $status"));
  EXPECT_EQ(fifo.Status, 0) << fifo.Stderr;
  EXPECT_EQ(ReadBytes(Dir.File("got")), page);
  EXPECT_TRUE(std::filesystem::is_fifo(Dir.File("fifo")));
}

// As root (a cron job's), the page keeps its owner and group, so that the
// web server that read the old one reads the new.
TEST_F(HistoryPageCommand, AsRootThePageKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  WriteBytes(Dir.File("page.html"), "the old page");
  ASSERT_EQ(std::system(("chown nobody:nogroup " + ShellQuote(Dir.File("page.html"))).c_str()), 0);
  ASSERT_EQ(::chmod(Dir.File("page.html").c_str(), 0600), 0);
  struct stat before, after;
  ASSERT_EQ(::stat(Dir.File("page.html").c_str(), &before), 0);
  ASSERT_NE(before.st_uid, 0u);
  ASSERT_EQ(History("--html page.html N0CALL.VXR").Status, 0);
  ASSERT_EQ(::stat(Dir.File("page.html").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written into
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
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

TEST_F(HistoryPageCommand, BadHtmlArgumentsGiveOneLineTheHintOfHelpAndStatus2) {
  for (const char* arguments : {"--html", "--html ''", "--html=", "--html a.html --csv",
                                "--json --html a.html", "--html a.html --html b.html"}) {
    SCOPED_TRACE(arguments);
    ProgramRun run = History(arguments);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Stderr.substr(run.Stderr.find('\n') + 1), "Try 'karvello history --help'.\n")
        << run.Stderr;
  }
  EXPECT_EQ(Files(), (std::set<std::string>{"N0CALL.VXR"}));
  EXPECT_EQ(History("--html a.html --html a.html").Status, 0);
}

}  // namespace

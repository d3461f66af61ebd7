// valgrind over whole runs of the program on the shipped examples, in plain
// mode and on the terminal: no invalid access, no leak (definite, indirect
// or possible). A build with the sanitizers cannot run under valgrind, so
// there the test is skipped; the sanitizers watch those runs instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program/reliability_harness.h"
#include "support/test_tools.h"

namespace {

const std::vector<std::string> Valgrind = {"/usr/bin/valgrind",
                                           "-q",
                                           "--error-exitcode=99",
                                           "--leak-check=full",
                                           "--show-leak-kinds=definite,indirect,possible",
                                           "--errors-for-leak-kinds=definite,indirect,possible",
                                           "--log-file=valgrind.txt",
                                           KARVELLO_BINARY};

void CopyExamples(const std::string& dir) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(KARVELLO_SOURCE_DIR) + "/examples")) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".LOG") || name.ends_with(".lst"))
      std::filesystem::copy_file(entry.path(), dir + "/" + name);
  }
}

class ValgrindRun : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef KARVELLO_UNDER_ASAN
    GTEST_SKIP() << "a sanitizer build does not run under valgrind";
#endif
    REQUIRE_TEST_TOOL(std::system("/usr/bin/valgrind --version >/dev/null 2>&1") == 0, "valgrind");
  }
};

TEST_F(ValgrindRun, PlainRunsOfBothExampleLists) {
  TempDir dir;
  CopyExamples(dir.Path);
  // w0rli.lst names a missing log too: status 1.
  const std::pair<std::string, int> runs[] = {{Answers("N0CALL", "1", "w0rli.lst"), 1},
                                              {Answers("N0CALL", "2", "auto.lst", "1992"), 0}};
  for (const auto& [answers, status] : runs) {
    LaunchOptions options = InDir(dir.Path, answers);
    options.Command = Valgrind;
    Finished run = RunPlain(options, 60000);
    EXPECT_EQ(run.ShellStatus(), status) << ReadBytes(dir.File("valgrind.txt"));
    EXPECT_EQ(ReadBytes(dir.File("valgrind.txt")), "");
  }
  EXPECT_EQ(ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR"))).size(), 5u);
}

TEST_F(ValgrindRun, TerminalRunOfTheAutoList) {
  REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux");
  std::string prefix;
  for (std::size_t i = 0; i + 1 < Valgrind.size(); ++i) prefix += Valgrind[i] + " ";
  TerminalRun run;
  ASSERT_TRUE(StartTerminalRun(run, "", prefix));
  CopyExamples(run.Work);
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "2", "auto.lst", "1992"));
  EXPECT_EQ(WaitForTerminalExit(run, 30000), 0) << ReadBytes(run.Work + "valgrind.txt");
  EXPECT_EQ(ReadBytes(run.Work + "valgrind.txt"), "");
  ExpectTerminalSane(run);
  StopPane(run.Pane);
}

}  // namespace

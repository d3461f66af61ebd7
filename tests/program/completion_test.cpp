// The bash completion as shipped, sourced in a real bash and asked what it
// offers for a command line, in a directory of real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/log_formats.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

// What the completion offers for the line (the word under the cursor last,
// "" after a space), sorted, one per line. Words are split on spaces, and
// "=" stands alone as bash's COMP_WORDBREAKS makes it.
std::string Offered(const TempDir& dir, const std::string& line) {
  const TempDir script;
  WriteBytes(script.File("complete.sh"),
             "source " + ShellQuote(KARVELLO_SOURCE_DIR "/packaging/karvello.bash-completion") +
                 "\n"
                 "read -r -a COMP_WORDS <<<\"$1\"\n"
                 "[[ $1 == *' ' ]] && COMP_WORDS+=('')\n"
                 "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                 "COMP_LINE=$1 COMP_POINT=${#1}\n"
                 "_karvello\n"
                 "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n");
  return CommandOutput("cd " + ShellQuote(dir.Path) + " && bash " +
                       ShellQuote(script.File("complete.sh")) + " " + ShellQuote(line) + " 2>&1");
}

TEST(Completion, OffersOptionsTypesHistoryAndTheFilesEachPlaceExpects) {
  REQUIRE_TEST_TOOL(HaveCommand("bash"), "bash");
  const TempDir dir;
  for (const char* name : {"a.lst", "LOGS.LST", "N0CALL.VXR", "old.vxr", "LOG9105.TXT"})
    WriteBytes(dir.File(name), "");
  std::filesystem::create_directory(dir.File("logs"));

  struct Case {
    const char* Line;
    const char* Offered;
  };
  const Case cases[] = {
      {"karvello --t", "--type\n"},
      {"karvello -",
       "--call\n--follow\n--help\n--list\n--new\n--quiet\n--type\n--verbose\n--version\n--year\n-"
       "c\n-f\n-h\n-l\n-n\n-q\n-t\n-v\n-y\n"},
      {"karvello --n", "--new\n"},
      {"karvello --type = mb", "mbl313\nmbl512\n"},
      {"karvello -t F", "fbb\n"},
      {"karvello -c N0CALL -l ", "LOGS.LST\na.lst\nlogs\n"},
      {"karvello -c N0CALL -t 1 L", "LOG9105.TXT\nLOGS.LST\n"},
      {"karvello -c ", "\n"},
      {"karvello hi", "history\n"},
      {"karvello history --", "--csv\n--help\n--html\n--json\n--once\n--stations\n--text\n--top\n"},
      {"karvello history --json --", "--help\n--once\n--stations\n--top\n"},
      {"karvello history ", "N0CALL.VXR\nlogs\nold.vxr\n"},
      {"karvello history --once N", "N0CALL.VXR\n"},
      {"karvello history --html ", "LOG9105.TXT\nLOGS.LST\nN0CALL.VXR\na.lst\nlogs\nold.vxr\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Offered(dir, c.Line), c.Offered) << c.Line;

  // Every type of the formats table, by number and by keyword.
  std::vector<std::string> types;
  for (const LogFormat& format : LogFormats) {
    types.push_back(std::to_string(format.MenuNumber));
    types.emplace_back(format.Keyword);
  }
  std::sort(types.begin(), types.end());
  std::string offered;
  for (const std::string& type : types) offered += type + "\n";
  EXPECT_EQ(Offered(dir, "karvello -t "), offered);
}

TEST(Completion, OffersEveryFileForAListWhenNoneEndsInLst) {
  REQUIRE_TEST_TOOL(HaveCommand("bash"), "bash");
  const TempDir dir;
  WriteBytes(dir.File("logs.txt"), "");
  WriteBytes(dir.File("my list"), "");
  EXPECT_EQ(Offered(dir, "karvello --list "), "logs.txt\nmy list\n");
}

}  // namespace

// The manual pages as shipped: each renders with no warning, through groff
// and through man, has the sections a reader looks for, and lands where
// `cmake --install` puts it, beside the bash completion and the changelog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

// Section is the digit that ends the installed man directory's name, and Headings holds the words
// expected after .SH, spelled exactly as in the page's source.
struct ManualPage {
  const char* File;
  const char* Section;
  std::vector<std::string> Headings;
};

const std::vector<ManualPage> ManualPages = {
    {"karvello.1",
     "1",
     {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
      "EXAMPLES", "SEE ALSO"}},
    {"karvello-history.1",
     "1",
     {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
      "EXAMPLES", "SEE ALSO"}},
    {"karvello.vxr.5",
     "5",
     {"NAME", "DESCRIPTION", "COUNTERS", "APPENDING", "READING", "EXAMPLES", "SEE ALSO"}},
};

std::string SourceOf(const ManualPage& page) {
  return std::string(KARVELLO_SOURCE_DIR) + "/" + page.File;
}

TEST(ManualPages, RenderWithNoWarningThroughGroffAndMan) {
  REQUIRE_TEST_TOOL(HaveCommand("groff"), "groff-base");
  REQUIRE_TEST_TOOL(HaveCommand("man"), "man-db");
  for (const ManualPage& page : ManualPages) {
    const std::string source = ShellQuote(SourceOf(page));
    // The shell prints the exit status after anything groff wrote to stderr, so exactly "0\n"
    // means both success and silence; a warning alone, with status 0, still fails. -z drops the
    // formatted page itself.
    EXPECT_EQ(CommandOutput("groff -ww -z -man " + source + " 2>&1; echo $?"), "0\n") << page.File;
    // The order of the redirections matters: stderr goes to the captured output first, and only
    // then is stdout discarded. The fixed width and locale keep the caller's terminal settings
    // from changing which warnings appear.
    EXPECT_EQ(CommandOutput("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l " + source +
                            " 2>&1 >/dev/null; echo $?"),
              "0\n")
        << page.File;
  }
}

TEST(ManualPages, HaveTheSectionsOfTheirKind) {
  for (const ManualPage& page : ManualPages) {
    const std::string text = ReadBytes(SourceOf(page));
    for (const std::string& heading : page.Headings) {
      // The line feed after the heading makes it match whole, not as the start of a longer one.
      // The order of the sections is not checked.
      EXPECT_NE(text.find(".SH " + heading + "\n"), std::string::npos)
          << page.File << " lacks " << heading;
    }
  }
}

TEST(ManualPages, AreInstalledWithTheCompletionAndTheChangelog) {
  // Installing copies what the build directory already holds, so the build must be finished before
  // this test runs. The temporary prefix replaces the configured one.
  const TempDir prefix;
  const std::string build = KARVELLO_BUILD_DIR;
  ASSERT_EQ(CommandOutput("cmake --install " + ShellQuote(build) + " --prefix " +
                          ShellQuote(prefix.Path) + " >/dev/null 2>&1; echo $?"),
            "0\n");
  for (const ManualPage& page : ManualPages) {
    // For karvello.1 this is share/man/man1/karvello.1.gz: the page must arrive compressed, and
    // only its presence is checked, while the completion below is compared byte for byte.
    EXPECT_TRUE(PathExists(prefix.File("share/man/man") + page.Section + "/" + page.File + ".gz"))
        << page.File;
  }
  EXPECT_EQ(ReadBytes(prefix.File("share/bash-completion/completions/karvello")),
            ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/packaging/karvello.bash-completion"));
  EXPECT_TRUE(PathExists(prefix.File("share/doc/karvello/changelog.Debian.gz")));
  EXPECT_TRUE(PathExists(prefix.File("share/doc/karvello/copyright")));
}

}  // namespace

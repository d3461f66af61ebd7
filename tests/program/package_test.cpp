// The Debian package made from this build, checked as CI checks it: its
// contents, its Depends, and the unpacked binary's --version.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_harness.h"

namespace {

TEST(Package, BuildsWithItsFilesAndDependsAndItsBinaryRuns) {
  if (!HaveCommand("cpack") || !HaveCommand("dpkg-shlibdeps") || !HaveCommand("dpkg-deb")) {
    GTEST_SKIP() << "cpack or dpkg-dev is not installed";
  }
  const TempDir out;
  const std::string build = std::filesystem::path(KARVELLO_BINARY).parent_path().string();
  const std::string made =
      CommandOutput("cpack -G DEB --config " + ShellQuote(build + "/CPackConfig.cmake") + " -B " +
                    ShellQuote(out.Path) + " >/dev/null 2>&1; echo $?");
  ASSERT_EQ(made, "0\n");
  const std::string deb = out.File("karvello_" KARVELLO_VERSION "_") +
                          CommandOutput("dpkg --print-architecture | tr -d '\\n'") + ".deb";
  ASSERT_TRUE(PathExists(deb)) << deb;
  const std::string checked =
      CommandOutput(ShellQuote(std::string(KARVELLO_SOURCE_DIR) + "/scripts/check-package.sh") +
                    " " + ShellQuote(deb) + " 2>&1; echo $?");
  EXPECT_NE(checked.find("karvello " KARVELLO_VERSION ", Depends: "), std::string::npos) << checked;
  EXPECT_EQ(checked.substr(checked.size() - 2), "0\n") << checked;
}

}  // namespace

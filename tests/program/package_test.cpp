// The Debian package made from this build, checked as CI checks it: its
// contents, its Depends and description, its changelog, the unpacked
// binary's --version, and lintian.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

TEST(Package, BuildsWithItsFilesAndDependsAndItsBinaryRuns) {
  REQUIRE_TEST_TOOL(HaveCommand("cpack"), "cpack");
  REQUIRE_TEST_TOOL(HaveCommand("dpkg-shlibdeps") && HaveCommand("dpkg-deb"), "dpkg-dev");
  const TempDir out;
  const std::string build = std::filesystem::path(KARVELLO_BINARY).parent_path().string();
  const std::string made =
      CommandOutput("cpack -G DEB --config " + ShellQuote(build + "/CPackConfig.cmake") + " -B " +
                    ShellQuote(out.Path) + " >/dev/null 2>&1; echo $?");
  ASSERT_EQ(made, "0\n");
  // karvello_<version>-<revision>_<arch>.deb, the revision the changelog's.
  const std::string deb = CommandOutput("ls " + ShellQuote(out.Path) +
                                        "/karvello_" KARVELLO_VERSION
                                        "-*_$(dpkg --print-architecture).deb | tr -d '\\n'");
  ASSERT_TRUE(PathExists(deb)) << deb;
  const std::string checked =
      CommandOutput(ShellQuote(std::string(KARVELLO_SOURCE_DIR) + "/scripts/check-package.sh") +
                    " " + ShellQuote(deb) + " 2>&1; echo $?");
  EXPECT_NE(checked.find("karvello " KARVELLO_VERSION ", Depends: "), std::string::npos) << checked;
  EXPECT_EQ(checked.substr(checked.size() - 2), "0\n") << checked;
}

}  // namespace

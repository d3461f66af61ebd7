// Where `karvello history --html FILE` may put the page: never through a
// symbolic link that another user could have planted, never over a block
// device, never leaving a partial file behind when it is ended on its way;
// a directory it cannot write is named as the directory.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "report/report.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

const std::string Header = std::string(ReportHeaderLine) + "\r\n";

const std::string Ledger =
    Header + "\"N0CALL\",\"W0RLI.LOG\",\"W0RLI\",1991,12,2,2,2,1,1,1,1,1,1,1,1,0,0,0,1,1,0,0\r\n";

// nobody, and a second unprivileged user to plant links as.
constexpr uid_t Nobody = 65534;
constexpr uid_t Daemon = 1;

std::string AsUser(uid_t user, const std::string& command) {
  return "setpriv --reuid=" + std::to_string(user) + " --regid=" + std::to_string(user) +
         " --clear-groups " + command;
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

struct PagePlacement : ::testing::Test {
  TempDir Dir;
  void SetUp() override {
    if (::geteuid() != 0 || !HaveCommand("setpriv")) {
      if (UnderCi()) FAIL() << "CI runs as root with setpriv, to test a second user";
      GTEST_SKIP() << "a second user needs root and setpriv";
    }
    ASSERT_EQ(::chmod(Dir.Path.c_str(), 0755), 0);
    WriteBytes(Dir.File("N0CALL.VXR"), Ledger);
    ASSERT_EQ(::chmod(Dir.File("N0CALL.VXR").c_str(), 0644), 0);
    WriteBytes(Dir.File("secret"), "root's own file");
    ASSERT_EQ(::chmod(Dir.File("secret").c_str(), 0600), 0);
  }
  void MakeDirectory(const std::string& name, uid_t owner, mode_t mode) {
    ASSERT_EQ(::mkdir(Dir.File(name).c_str(), mode), 0);
    ASSERT_EQ(::chown(Dir.File(name).c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(Dir.File(name).c_str(), mode), 0);
  }
  void MakeLink(const std::string& target, const std::string& name, uid_t owner) {
    ASSERT_EQ(::symlink(target.c_str(), Dir.File(name).c_str()), 0);
    ASSERT_EQ(::lchown(Dir.File(name).c_str(), owner, owner), 0);
  }
  ProgramRun History(const std::string& page, uid_t user = 0) {
    const std::string command =
        ShellQuote(KARVELLO_BINARY) + " history --html " + ShellQuote(page) + " N0CALL.VXR";
    return RunBinary("/bin/sh", Dir.Path, "",
                     "-c " + ShellQuote(user == 0 ? command : AsUser(user, command)));
  }
  bool IsPage(const std::string& name) const {
    return ReadBytes(Dir.File(name)).starts_with("<!DOCTYPE html>");
  }
};

TEST_F(PagePlacement, ALinkAnotherUserCouldHavePlantedIsNotFollowed) {
  // The web server's user owns www/ and plants history.html -> ../secret.
  MakeDirectory("www", Nobody, 0755);
  MakeLink("../secret", "www/history.html", Nobody);
  MakeDirectory("www/pages", Nobody, 0755);
  MakeLink("..", "www/up", Nobody);
  for (const char* page : {"www/history.html", "www/up/secret"}) {
    SCOPED_TRACE(page);
    ProgramRun run = History(page);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Stderr.find(" a symbolic link of user nobody where others may write; the page "
                              "is not written through it\n"),
              std::string::npos)
        << run.Stderr;
    EXPECT_EQ(ReadBytes(Dir.File("secret")), "root's own file");
  }
  EXPECT_NE(History("www/history.html").Stderr.find("karvello: www/history.html: "),
            std::string::npos);
  EXPECT_EQ(Names(Dir.File("www")), (std::set<std::string>{"history.html", "pages", "up"}));
  EXPECT_EQ(Names(Dir.Path), (std::set<std::string>{"N0CALL.VXR", "secret", "www"}));
}

// Links that nobody else could have made or changed are followed as before:
// the caller's own, root's, and any link in a directory only its owner (the
// caller or root) may write.
TEST_F(PagePlacement, LinksNobodyElseCouldPlantAreFollowed) {
  MakeDirectory("www", Nobody, 0755);
  MakeDirectory("site", 0, 0755);
  MakeDirectory("pages", 0, 0755);
  MakeLink("../pages/root.html", "www/root.html", 0);
  MakeLink("../pages/kept.html", "site/kept.html", Nobody);
  struct Case {
    const char* Page;
    const char* Lands;
  } cases[] = {{"www/root.html", "pages/root.html"}, {"site/kept.html", "pages/kept.html"}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Page);
    ProgramRun run = History(row.Page);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.File(row.Page)));
    EXPECT_TRUE(IsPage(row.Lands));
  }
}

// As an unprivileged caller in a directory everybody may write (a sticky one,
// as /tmp is): its own link is followed, a second user's is not.
TEST_F(PagePlacement, InAShareDirectoryOnlyTheCallersOwnLinkIsFollowed) {
  MakeDirectory("share", 0, 01777);
  MakeDirectory("mine", Nobody, 0755);
  MakeLink("../mine/page.html", "share/own.html", Nobody);
  MakeLink("../mine/page.html", "share/other.html", Daemon);
  ProgramRun own = History("share/own.html", Nobody);
  EXPECT_EQ(own.Status, 0) << own.Stderr;
  EXPECT_TRUE(IsPage("mine/page.html"));

  ProgramRun other = History("share/other.html", Nobody);
  EXPECT_EQ(other.Status, 1);
  EXPECT_EQ(other.Stderr,
            "karvello: share/other.html: a symbolic link of user daemon where others may write; "
            "the page is not written through it\n");
}

TEST_F(PagePlacement, ABlockDeviceIsRefusedAndADirectoryItCannotWriteIsNamed) {
  // loop0's numbers; refused before it is opened, so no disk is touched.
  ASSERT_EQ(::mknod(Dir.File("disk").c_str(), S_IFBLK | 0600, makedev(7, 0)), 0);
  ProgramRun disk = History("disk");
  EXPECT_EQ(disk.Status, 1);
  EXPECT_EQ(disk.Stderr, "karvello: disk: is a block device; the page is not written to it\n");
  EXPECT_TRUE(std::filesystem::is_block_file(Dir.File("disk")));

  MakeDirectory("www", 0, 0755);
  ProgramRun closed = History("www/history.html", Nobody);
  EXPECT_EQ(closed.Status, EACCES);
  EXPECT_EQ(closed.Stderr, "karvello: www/: Permission denied; the page cannot be made there\n");
  EXPECT_TRUE(std::filesystem::is_empty(Dir.File("www")));
}

// The page is made as a file without a name and named only once whole: a
// run ended while it writes (the ending signals kill a plain run) leaves no
// partial page, neither under its name nor hidden beside it. The run is
// stopped where it holds the unnamed file open, then ended.
TEST_F(PagePlacement, AnEndedRunLeavesNoPartialPage) {
  std::string big = Header;
  for (int call = 0; call < 300; ++call)
    for (int year = 1980; year < 1990; ++year)
      for (int month = 1; month <= 12; ++month)
        big += "\"C" + std::to_string(call) + "\",\"L\",\"W0RLI\"," + std::to_string(year) + "," +
               (month < 10 ? "0" : "") + std::to_string(month) +
               ",1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9\r\n";
  WriteBytes(Dir.File("N0CALL.VXR"), big);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    bool caught = false;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (::chdir(Dir.Path.c_str()) != 0) ::_exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(KARVELLO_BINARY, KARVELLO_BINARY, "history", "--html", "page.html", "N0CALL.VXR",
                static_cast<char*>(nullptr));
        ::_exit(127);
      }
      const std::string fds = "/proc/" + std::to_string(child) + "/fd";
      // Until the run has ended: a descriptor that closes while it is looked
      // at is only missed, never the end of the watch.
      for (bool running = true; running && !caught;) {
        std::error_code listing;
        for (const auto& entry : std::filesystem::directory_iterator(fds, listing)) {
          std::error_code gone;
          const std::string target = std::filesystem::read_symlink(entry.path(), gone).string();
          // Any file of the directory but the ledger is the page on its way.
          if (!gone && target.starts_with(Dir.Path + "/") && target != Dir.File("N0CALL.VXR")) {
            caught = ::kill(child, SIGSTOP) == 0;
            break;
          }
        }
        siginfo_t ended{};
        running = !listing && ::waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                  ended.si_pid == 0;
      }
      if (caught) {
        EXPECT_EQ(Names(Dir.Path), (std::set<std::string>{"N0CALL.VXR", "secret"}));
        ::kill(child, signal);
        ::kill(child, SIGCONT);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      if (caught) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      } else {
        ::unlink(Dir.File("page.html").c_str());
      }
      EXPECT_EQ(Names(Dir.Path), (std::set<std::string>{"N0CALL.VXR", "secret"}));
    }
    EXPECT_TRUE(caught) << "the run was never seen writing its page";
  }
}

}  // namespace

// Names as the OS takes them, on real files in a temporary directory: the
// parts of a name, one file under several names, and the sync of a directory.
#include "paths/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// A name without a slash lies in ".", and one that ends in a slash has an empty last part. A
// backslash is an ordinary character here and separates nothing.
TEST(Paths, ADirectoryAndALastPartOfEveryKindOfName) {
  struct Case {
    std::string_view Name;
    std::string_view Directory;
    std::string_view LastPart;
  };
  const Case cases[] = {
      {"W0RLI.LOG", ".", "W0RLI.LOG"},
      {"logs/W0RLI.LOG", "logs", "W0RLI.LOG"},
      {"/var/log/fbb/fbblog26.51", "/var/log/fbb", "fbblog26.51"},
      {"/fbblog26.51", "/", "fbblog26.51"},
      {"logs/", "logs", ""},
      {"a\\b", ".", "a\\b"},
      {"", ".", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathDirectory(c.Name), c.Directory) << c.Name;
    EXPECT_EQ(PathLastPart(c.Name), c.LastPart) << c.Name;
  }
}

TEST(Paths, ANameWithANulInsideNamesNoFile) {
  std::string path;
  EXPECT_TRUE(OsPathOf("W0RLI.LOG", path));
  EXPECT_EQ(path, "W0RLI.LOG");
  // The s suffix keeps the NUL and the x after it in the string; a plain literal would end at the
  // NUL and name the log itself.
  EXPECT_FALSE(OsPathOf("W0RLI.LOG\0x"s, path));
}

TEST(Paths, AnOpenFileIsNamedByItsNameItsLinksAndNoLongerOnceTheNameIsGivenAway) {
  TempDir dir;
  WriteBytes(dir.File("log"), "first\r\n");
  ASSERT_EQ(::link(dir.File("log").c_str(), dir.File("hard").c_str()), 0);
  ASSERT_EQ(::symlink("log", dir.File("soft").c_str()), 0);
  WriteBytes(dir.File("other"), "other\r\n");
  // The descriptor stays on this file through the rename below, whatever its name becomes.
  const int fd = ::open(dir.File("log").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);

  struct Case {
    std::string Name;
    int Error;
    bool Same;
  };
  // Hard and symbolic links count as the same file, because the file behind the name decides. The
  // last row adds a NUL to a name that exists, and must fail as a missing file does.
  const Case cases[] = {
      {dir.File("log"), 0, true},           {dir.File("hard"), 0, true},
      {dir.File("soft"), 0, true},          {dir.File("other"), 0, false},
      {dir.File("missing"), ENOENT, false}, {dir.File("log") + "\0"s, ENOENT, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the call must set it itself, also when it
    // returns an error.
    bool same = !c.Same;
    EXPECT_EQ(NameNamesOpenFile(c.Name, fd, same), c.Error) << c.Name;
    EXPECT_EQ(same, c.Same) << c.Name;
    EXPECT_EQ(NamesOneFile(c.Name, dir.File("log")), c.Same) << c.Name;
  }

  // Renamed and made again: the name now names another file.
  ASSERT_EQ(std::rename(dir.File("log").c_str(), dir.File("log.1").c_str()), 0);
  // Creates a new file under the old name; the descriptor still refers to the first one, now
  // called log.1.
  WriteBytes(dir.File("log"), "second\r\n");
  bool same = true;
  EXPECT_EQ(NameNamesOpenFile(dir.File("log"), fd, same), 0);
  EXPECT_FALSE(same);
  EXPECT_EQ(NameNamesOpenFile(dir.File("log.1"), fd, same), 0);
  EXPECT_TRUE(same);
  ::close(fd);
  // With the descriptor closed the call fails, and the answer must fall back from the true left by
  // the check before.
  EXPECT_EQ(NameNamesOpenFile(dir.File("log.1"), fd, same), EBADF);
  EXPECT_FALSE(same);
}

TEST(Paths, OnlyAFileOrALinkToOneNamesARegularFile) {
  TempDir dir;
  WriteBytes(dir.File("log"), "x");
  ASSERT_EQ(::symlink("log", dir.File("link").c_str()), 0);
  ASSERT_EQ(::symlink("missing", dir.File("dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct Case {
    std::string Name;
    bool Regular;
  };
  // Links are followed, so a link to a file counts and a dangling one does not. Directories, pipes
  // and devices exist but are not regular files.
  const Case cases[] = {
      {dir.File("log"), true},
      {dir.File("link"), true},
      {dir.File("dangling"), false},
      {dir.File("fifo"), false},
      {dir.Path, false},
      {"/dev/null", false},
      {dir.File("missing"), false},
      {dir.File("log") + "\0"s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesRegularFile(c.Name), c.Regular) << c.Name;
}

TEST(Paths, ADirectoryIsSyncedByNameOrOpenAndANameOfNoDirectoryIsTheError) {
  TempDir dir;
  WriteBytes(dir.File("file"), "x");
  EXPECT_EQ(SyncDirectory(AT_FDCWD, dir.Path), 0);
  // A descriptor opened with O_PATH cannot be synced itself, so the call has to open "." relative
  // to it.
  const int open = ::open(dir.Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(open, 0);
  EXPECT_EQ(SyncDirectory(open, "."), 0);
  ::close(open);
  EXPECT_EQ(SyncDirectory(AT_FDCWD, dir.File("missing")), ENOENT);
  EXPECT_EQ(SyncDirectory(AT_FDCWD, dir.File("file")), ENOTDIR);
  EXPECT_EQ(SyncDirectory(AT_FDCWD, dir.Path + "\0"s), ENOENT);
}

// A directory that its user may search and write but not read cannot be
// opened to sync it; the rename in it stands all the same.
TEST(Paths, ADirectoryThatMayBeSearchedButNotReadIsNoFailure) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user needs root";
  TempDir dir;
  // Leaves the owner everything but others only write and search, so a user other than root cannot
  // list the directory.
  ASSERT_EQ(::chmod(dir.Path.c_str(), 0733), 0);
  // The change of user happens in a child, because a process that has given up root cannot take it
  // back and the tests after this one would run without it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t Nobody = 65534;
    // The group goes first: once the user is changed, the process may no longer change its group.
    if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(2);
    // Makes sure that the directory really refuses to be read; otherwise the sync would succeed
    // for the wrong reason. The exit status tells the cases apart: 2 no change of user, 3 no
    // refusal, 1 the sync reported an error.
    if (::open(dir.Path.c_str(), O_RDONLY | O_DIRECTORY) >= 0 || errno != EACCES) ::_exit(3);
    ::_exit(SyncDirectory(AT_FDCWD, dir.Path) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

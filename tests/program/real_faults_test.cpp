// Real faults of the file system under the real binary, in plain mode and on
// a terminal: each failed file operation after the existence test ends the
// run at once with one line on standard error naming the file and the OS's
// reason, the OS error number as exit status, the terminal restored, and
// every record written before whole. The tests run as root in CI, so the
// faults come from real means other than permissions: a read-only bind mount,
// the file-size limit, /dev/full, a file unlinked between the existence test
// and the open, a file whose read fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "files/text_file.h"
#include "program/reliability_harness.h"
#include "support/packed_fixtures.h"
#include "support/test_tools.h"

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

std::string FileError(const std::string& file, int error) {
  return "karvello: " + file + ": " + Reason(error) + "\n";
}

// Two logs of several months each, and their list.
void PrepareLogs(const std::string& dir) {
  WriteBytes(dir + "/a.log", ChurningLog(30, 5));
  WriteBytes(dir + "/b.log", ChurningLog(30, 10));
  WriteBytes(dir + "/logs.lst", "a.log\r\nb.log\r\n");
}

// Unlinks a file at the first open of it while that open is held, through a
// permission event of fanotify: the open (the existence test) still
// succeeds, and the next open finds no file. Needs CAP_SYS_ADMIN.
struct Vanisher {
  int Fd = -1;
  std::string Path;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Fired{false};
  std::thread Watcher;

  bool Start(const std::string& path) {
    Path = path;
    Fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (Fd < 0) return false;
    if (fanotify_mark(Fd, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) != 0) {
      close(Fd);
      Fd = -1;
      return false;
    }
    Watcher = std::thread([this] { Watch(); });
    return true;
  }

  void Watch() {
    alignas(fanotify_event_metadata) char buffer[4096];
    while (!Stop) {
      pollfd watched{Fd, POLLIN, 0};
      if (poll(&watched, 1, 50) <= 0) continue;
      ssize_t got = read(Fd, buffer, sizeof buffer);
      if (got <= 0) continue;
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      while (FAN_EVENT_OK(event, got)) {
        if (!Fired.exchange(true)) unlink(Path.c_str());
        fanotify_response response{event->fd, FAN_ALLOW};
        (void)!write(Fd, &response, sizeof response);
        if (event->fd >= 0) close(event->fd);
        event = FAN_EVENT_NEXT(event, got);
      }
    }
  }

  ~Vanisher() {
    Stop = true;
    if (Watcher.joinable()) Watcher.join();
    if (Fd >= 0) close(Fd);
  }
};

// ---- Plain mode ------------------------------------------------------------

TEST(RealFaults, ReadOnlyDirectoryEndsTheRunAndLeavesTheEarlierReportAlone) {
  if (!ReadOnlyBindWorks()) GTEST_SKIP() << "no mount namespace with a read-only bind here";
  TempDir dir;
  PrepareLogs(dir.Path);
  Finished first = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
  ASSERT_EQ(first.ShellStatus(), 0) << first.Stderr;
  const std::string before = ReadBytes(dir.File("N0CALL.VXR"));

  LaunchOptions appendRun = InDir(dir.Path, Answers("N0CALL", "1", "logs.lst"));
  appendRun.ReadOnlyDir = true;
  Finished appended = RunPlain(appendRun);
  EXPECT_EQ(appended.ShellStatus(), EROFS);
  EXPECT_EQ(appended.Stderr, FileError("N0CALL.VXR", EROFS));
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), before);

  // No report yet: the create fails the same way and leaves nothing behind.
  LaunchOptions createRun = InDir(dir.Path, Answers("K1NEW", "1", "logs.lst"));
  createRun.ReadOnlyDir = true;
  Finished created = RunPlain(createRun);
  EXPECT_EQ(created.ShellStatus(), EROFS);
  EXPECT_EQ(created.Stderr, FileError("K1NEW.VXR", EROFS));
  EXPECT_FALSE(PathExists(dir.File("K1NEW.VXR")));
}

// The file-size limit falls in the middle of a record: the write stops short
// at the limit, and the next one fails with EFBIG.
constexpr long long SizeLimit = 20000;

Finished RunIntoTheSizeLimit(const TempDir& dir) {
  WriteBytes(dir.File("churn.log"), ChurningLog(2000));
  WriteBytes(dir.File("logs.lst"), "churn.log\r\n");
  LaunchOptions options = InDir(dir.Path, Answers("N0CALL", "1", "logs.lst"));
  options.FileSizeLimit = SizeLimit;
  options.IgnoreFileSizeSignal = true;
  return RunPlain(options);
}

TEST(RealFaults, FileSizeLimitInTheMiddleOfARunEndsItWithFileTooLarge) {
  TempDir dir;
  Finished run = RunIntoTheSizeLimit(dir);
  EXPECT_EQ(run.ShellStatus(), EFBIG);
  EXPECT_EQ(run.Stderr, FileError("N0CALL.VXR", EFBIG));
  ReportLines report = SplitReport(ReadBytes(dir.File("N0CALL.VXR")));
  ASSERT_GT(report.Lines.size(), 100u) << "the run got as far as the limit";
  // Every record before the failing one is there, whole, in its order.
  const std::size_t whole = report.Lines.size() - (report.Whole ? 1 : 2);
  for (std::size_t i = 0; i < whole; ++i) {
    std::vector<std::string> fields = CsvFields(report.Lines[i + 1]);
    ASSERT_EQ(fields.size(), 23u) << "record " << i + 1;
    ASSERT_EQ(fields[4], MonthOfRecord(i)) << "record " << i + 1;
  }
}

// The bytes of the failing record that did land must not stay behind as
// half a record that a reader would take for a whole one.
TEST(RealFaults, FileSizeLimitLeavesNoPartialRecord) {
  TempDir dir;
  ASSERT_EQ(RunIntoTheSizeLimit(dir).ShellStatus(), EFBIG);
  ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
}

// A packed log's records are appended together, in as many writes as they
// take: one of them cut short by the file-size limit takes all of them back,
// and the report is left as it was.
TEST(RealFaults, FileSizeLimitInTheRecordsOfAPackedLogLeavesTheReportAsItWas) {
  TempDir dir;
  WriteBytes(dir.File("a.log"), ChurningLog(800));
  WriteBytes(dir.File("first.lst"), "a.log\r\n");
  ASSERT_EQ(RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "first.lst"))).ShellStatus(), 0);
  const std::string before = ReadBytes(dir.File("N0CALL.VXR"));
  // The held records fit under the limit; the report's second write crosses it.
  MakeStoredZip(dir.File("LOGS.ZIP"), {{"CHURN.LOG", ChurningLog(1300)}});
  WriteBytes(dir.File("logs.lst"), "LOGS.ZIP\r\n");
  LaunchOptions options = InDir(dir.Path, Answers("N0CALL", "1", "logs.lst"));
  options.FileSizeLimit = static_cast<long long>(before.size() + TextFileBufferSize * 3 / 2);
  options.IgnoreFileSizeSignal = true;
  Finished run = RunPlain(options);
  EXPECT_EQ(run.ShellStatus(), EFBIG);
  EXPECT_EQ(run.Stderr, FileError("N0CALL.VXR", EFBIG));
  EXPECT_TRUE(ReadBytes(dir.File("N0CALL.VXR")) == before);
}

TEST(RealFaults, FullDeviceEndsTheRunWithNoSpaceLeft) {
  TempDir dir;
  PrepareLogs(dir.Path);
  ASSERT_EQ(symlink("/dev/full", dir.File("N0CALL.VXR").c_str()), 0);
  Finished run = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
  EXPECT_EQ(run.ShellStatus(), ENOSPC);
  EXPECT_EQ(run.Stderr, FileError("N0CALL.VXR", ENOSPC));
}

TEST(RealFaults, LogThatVanishesAfterTheExistenceTestEndsTheRun) {
  TempDir dir;
  WriteBytes(dir.File("a.log"), ChurningLog(24, 2));
  WriteBytes(dir.File("gone.log"), ChurningLog(5));
  WriteBytes(dir.File("c.log"), ChurningLog(5));
  WriteBytes(dir.File("logs.lst"), "a.log\r\ngone.log\r\nc.log\r\n");
  Vanisher vanisher;
  if (!vanisher.Start(dir.File("gone.log")))
    GTEST_SKIP() << "fanotify permission events need CAP_SYS_ADMIN";
  Finished run = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
  EXPECT_TRUE(vanisher.Fired);
  EXPECT_EQ(run.ShellStatus(), ENOENT);
  EXPECT_EQ(run.Stderr, FileError("gone.log", ENOENT));
  // a.log's twelve months are all there, whole; nothing of c.log.
  auto records = ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR")));
  ASSERT_EQ(records.size(), 12u);
  for (const auto& record : records) EXPECT_EQ(record[1], "a.log");
}

// Reading the process's own memory at offset 0 fails with EIO: a real
// failing read of a file that exists and opens. It is reached through a name
// holding an escape sequence, which the message must not pass on raw.
const std::string FailingReadName = "\x1b]2;PWNED\x07mem";

void PrepareFailingRead(const std::string& dir) {
  WriteBytes(dir + "/a.log", ChurningLog(6, 3));
  ASSERT_EQ(symlink("/proc/self/mem", (dir + "/" + FailingReadName).c_str()), 0);
  WriteBytes(dir + "/logs.lst", "a.log\r\n" + FailingReadName + "\r\na.log\r\n");
}

TEST(RealFaults, LogWhoseReadFailsEndsTheRunWithTheReadError) {
  TempDir dir;
  PrepareFailingRead(dir.Path);
  Finished run = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
  EXPECT_EQ(run.ShellStatus(), EIO);
  EXPECT_EQ(run.Stderr, FileError("\\x1b]2;PWNED\\x07mem", EIO));
  EXPECT_EQ(ExpectWholeRecords(ReadBytes(dir.File("N0CALL.VXR"))).size(), 2u);
}

// A directory is there but is no list: named with the reason, status 1.
TEST(RealFaults, ListThatIsADirectoryIsNamedAsOne) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("logs.lst"));
  Finished run = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
  EXPECT_EQ(run.ShellStatus(), 1);
  EXPECT_EQ(run.Stderr, "karvello: logs.lst: Is a directory\n");
  EXPECT_FALSE(PathExists(dir.File("N0CALL.VXR")));
}

// Memory that runs out is told in one line and status 1, not an abort. The
// address-space limit lets karvello start but not hold the summary of a
// ledger of many calls; where even the start does not fit (a sanitizer's
// reserved memory), there is nothing to test.
TEST(RealFaults, MemoryThatRunsOutEndsTheRunWithOneLineAndStatus1) {
  REQUIRE_TEST_TOOL(std::system("command -v prlimit >/dev/null") == 0, "prlimit");
  TempDir dir;
  const std::string limited = "exec prlimit --as=24000000 \"$0\" \"$@\"";
  LaunchOptions version = InDir(dir.Path, "");
  version.Command = {"/bin/sh", "-c", limited, KARVELLO_BINARY, "--version"};
  if (RunPlain(version).ShellStatus() != 0) GTEST_SKIP() << "karvello does not start in 24 MB";
  std::string ledger =
      "\"BBS_Call\",\"LOG FILE\", \"BBS_Type\",\"Year\", \"Month\", \"In_Bulletins\", "
      "\"In_Personals\", \"In_Traffic\", \"In_Others\",\"Out_Bulletins\", \"Out_Personals\", "
      "\"Out_Traffic\", \"Out_Others\", \"FWD_Bulletins\", \"FWD_Personals\", \"FWD_Traffic\", "
      "\"FWD_Others\", \"Yapp_uploads\", \"Yapp_downloads\", \"File_uploads\", "
      "\"File_downloads\", \"Reject_Count\", \"Orig_Count\"\r\n";
  for (int i = 0; i < 40000; ++i) {
    ledger += "\"C" + std::to_string(i) +
              "\",\"X.LOG\",\"W0RLI\",1991,12,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
  }
  WriteBytes(dir.File("MANY.VXR"), ledger);
  LaunchOptions history = InDir(dir.Path, "");
  history.Command = {"/bin/sh", "-c", limited, KARVELLO_BINARY, "history", "--csv", "MANY.VXR"};
  Finished run = RunPlain(history);
  EXPECT_EQ(run.ShellStatus(), 1);
  EXPECT_EQ(run.Stderr, "karvello: MANY.VXR: Cannot allocate memory\n");
}

// ---- On the terminal -------------------------------------------------------

class TerminalFaults : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TEST_TOOL(TmuxAvailable(), "tmux"); }
  void TearDown() override { StopPane(run.Pane); }

  // The run's end: the status, the message left on the shell's screen, the
  // terminal as it was.
  void ExpectEndedWith(int status, const std::string& message) {
    ASSERT_EQ(WaitForTerminalExit(run), status);
    if (!message.empty()) {
      EXPECT_TRUE(ScreenHolds(run, FromUtf8(message))) << message;
    }
    ExpectTerminalSane(run);
  }

  TerminalRun run;
};

TEST_F(TerminalFaults, ReadOnlyDirectory) {
  if (!ReadOnlyBindWorks()) GTEST_SKIP() << "no mount namespace with a read-only bind here";
  ASSERT_TRUE(
      StartTerminalRun(run,
                       "mount --bind \"$PWD\" \"$PWD\" && mount -o remount,bind,ro \"$PWD\" && "
                       "cd \"$PWD\" || exit 1",
                       "", "unshare -m"));
  PrepareLogs(run.Work);  // the bind shows the same directory, so files put now are seen
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  ExpectEndedWith(EROFS, "karvello: N0CALL.VXR: " + Reason(EROFS));
  EXPECT_FALSE(PathExists(run.Work + "N0CALL.VXR"));
}

TEST_F(TerminalFaults, FileSizeLimitInTheMiddleOfARun) {
  const std::string limit = std::to_string(SizeLimit);
  ASSERT_TRUE(StartTerminalRun(run, "trap '' XFSZ", "prlimit --fsize=" + limit + ":" + limit));
  WriteBytes(run.Work + "churn.log", ChurningLog(2000));
  WriteBytes(run.Work + "logs.lst", "churn.log\r\n");
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  ExpectEndedWith(EFBIG, "karvello: N0CALL.VXR: " + Reason(EFBIG));
}

TEST_F(TerminalFaults, LogThatVanishesAfterTheExistenceTest) {
  ASSERT_TRUE(StartTerminalRun(run));
  WriteBytes(run.Work + "a.log", ChurningLog(4, 2));
  WriteBytes(run.Work + "gone.log", ChurningLog(4));
  WriteBytes(run.Work + "logs.lst", "a.log\r\ngone.log\r\n");
  Vanisher vanisher;
  if (!vanisher.Start(run.Work + "gone.log"))
    GTEST_SKIP() << "fanotify permission events need CAP_SYS_ADMIN";
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  ExpectEndedWith(ENOENT, "karvello: gone.log: " + Reason(ENOENT));
  EXPECT_EQ(ExpectWholeRecords(ReadBytes(run.Work + "N0CALL.VXR")).size(), 2u);
}

TEST_F(TerminalFaults, FullDevice) {
  ASSERT_TRUE(StartTerminalRun(run));
  PrepareLogs(run.Work);
  ASSERT_EQ(symlink("/dev/full", (run.Work + "N0CALL.VXR").c_str()), 0);
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  ExpectEndedWith(ENOSPC, "karvello: N0CALL.VXR: " + Reason(ENOSPC));
}

TEST_F(TerminalFaults, LogWhoseReadFails) {
  ASSERT_TRUE(StartTerminalRun(run));
  PrepareFailingRead(run.Work);
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  ExpectEndedWith(EIO, "karvello: \\x1b]2;PWNED\\x07mem: " + Reason(EIO));
  EXPECT_EQ(ExpectWholeRecords(ReadBytes(run.Work + "N0CALL.VXR")).size(), 2u);
}

TEST_F(TerminalFaults, ListThatIsADirectory) {
  ASSERT_TRUE(StartTerminalRun(run));
  std::filesystem::create_directory(run.Work + "logs.lst");
  ASSERT_TRUE(AnswerOnTerminal(run, "N0CALL", "1", "logs.lst"));
  ASSERT_TRUE(WaitUntil([&] { return ScreenHolds(run, U"logs.lst: Is a directory"); }, 5000));
  ExpectEndedWith(1, "");
}

}  // namespace

// The ledger under the real binary: a kill in the middle of a packed log's
// held append leaves only whole records, a ledger that is no regular text
// file is refused before anything is written, and a scratch file that cannot
// be made or written is named as the scratch.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "files/text_file.h"
#include "program/reliability_harness.h"
#include "report/report.h"
#include "support/packed_fixtures.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

const std::string Header = std::string(ReportHeaderLine) + "\r\n";
const std::string FirstRecord =
    "\"N0CALL\",\"EARLIER.LOG\",\"W0RLI\",1991,01,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";

long long SizeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// A stored ZIP whose one member opens a month on every line: its records,
// held until it ends, take many of the writer's buffers.
constexpr int HeldLines = 300000;

bool HasAppendMark(const std::string& path) {
  return getxattr(path.c_str(), AppendMarkName, nullptr, 0) >= 0;
}

// Killed as soon as the held records begin to land in the report. Linux may
// stop a write at a page when SIGKILL comes, so the report may end inside a
// record; it then carries the append's mark, and the next run's append takes
// back all that the killed one wrote before its own record. The killed
// log's records are all there or none, the records before them untouched.
// A run that ends before its kill comes has appended them all; the rounds go
// on until kills have fallen in the middle of the append.
TEST(LedgerSafety, AKillDuringAHeldAppendLeavesAllOfItOrNone) {
  const std::string churn = ChurningLog(HeldLines);
  int caughtMidway = 0;
  for (int round = 0; round < 40 && caughtMidway < 2; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    MakeStoredZip(dir.File("LOGS.ZIP"), {{"CHURN.LOG", churn}});
    WriteBytes(dir.File("logs.lst"), "LOGS.ZIP\r\n");
    WriteBytes(dir.File("MAY.LOG"), W0rliLine(5));
    WriteBytes(dir.File("N0CALL.VXR"), Header + FirstRecord);
    const std::string report = dir.File("N0CALL.VXR");
    const long long before = SizeOf(report);
    Launched child = Launch(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (SizeOf(report) == before && std::chrono::steady_clock::now() < deadline) {
    }
    kill(child.Pid, SIGKILL);
    const Finished killed = Finish(child, 10000);
    ASSERT_TRUE(killed.Signal == SIGKILL || killed.Status == 0) << killed.Stderr;
    const std::string left = ReadBytes(report);
    const bool torn = left.size() >= 2 && left.substr(left.size() - 2) != "\r\n";
    if (torn) {
      EXPECT_TRUE(HasAppendMark(report));
    }
    const bool midway = HasAppendMark(report) && SizeOf(report) > before;
    caughtMidway += midway;

    WriteBytes(dir.File("logs.lst"), "MAY.LOG\r\n");
    const Finished next = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
    ASSERT_EQ(next.ShellStatus(), 0) << next.Stderr;
    EXPECT_FALSE(HasAppendMark(report));
    const auto records = ExpectWholeRecords(ReadBytes(report));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back()[1], "MAY.LOG");
    const std::size_t churned = records.size() - 2;
    EXPECT_TRUE(churned == 0 || churned == HeldLines) << churned << " of the held records";
    if (midway) {
      EXPECT_EQ(churned, 0u);
    }
    if (killed.Signal == 0) {
      EXPECT_EQ(churned, static_cast<std::size_t>(HeldLines));
    }
  }
  EXPECT_GT(caughtMidway, 0) << "no kill fell in the middle of the append";
}

// First a gzip cut after its header, which is told as truncated once it is
// read, then a plain log whose first month closes at once.
void PutLog(const TempDir& dir) {
  WriteBytes(dir.File("logs.lst"), "P\r\nMAY.LOG\r\n");
  WriteBytes(dir.File("P"), std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10));
  WriteBytes(dir.File("MAY.LOG"), W0rliLine(5) + W0rliLine(6));
}

struct NoLedger {
  const char* Name;
  bool (*Make)(const TempDir& dir);  // false: this machine cannot make it
  const char* Reason;
};

bool MakeFifo(const TempDir& dir) {
  return mkfifo(dir.File("N0CALL.VXR").c_str(), 0600) == 0;
}

bool MakeSocket(const TempDir& dir) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir.File("N0CALL.VXR");
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);  // the socket's name stays
  return bound;
}

// A block device of a driver number left to local use: nothing answers it.
bool MakeBlockDevice(const TempDir& dir) {
  return mknod(dir.File("N0CALL.VXR").c_str(), S_IFBLK | 0600, makedev(240, 77)) == 0;
}

bool MakeGzippedLedger(const TempDir& dir) {
  WriteBytes(dir.File("plain.VXR"), Header + FirstRecord);
  return std::system(("gzip -c " + ShellQuote(dir.File("plain.VXR")) + " > " +
                      ShellQuote(dir.File("N0CALL.VXR")))
                         .c_str()) == 0;
}

bool MakeZippedLedger(const TempDir& dir) {
  MakeStoredZip(dir.File("N0CALL.VXR"), {{"N0CALL.VXR", Header + FirstRecord}});
  return true;
}

// As Windows saves "Unicode" text: every ASCII character followed by a NUL.
bool MakeUtf16Ledger(const TempDir& dir) {
  std::string utf16 = "\xFF\xFE";
  for (char c : Header) utf16 += std::string(1, c) + '\0';
  WriteBytes(dir.File("N0CALL.VXR"), utf16);
  return true;
}

const std::string NotRegular = ", not a regular file: nothing appended";
const NoLedger NoLedgers[] = {
    {"Fifo", MakeFifo, "a FIFO"},
    {"Socket", MakeSocket, "a socket"},
    {"BlockDevice", MakeBlockDevice, "a block device"},
    {"Gzipped", MakeGzippedLedger, "packed or binary data, not a text file: nothing appended"},
    {"Zipped", MakeZippedLedger, "packed or binary data, not a text file: nothing appended"},
    {"Utf16", MakeUtf16Ledger, "packed or binary data, not a text file: nothing appended"},
};

// Refused before the first log is read (no notice of it comes first), with
// status 1, the file as it was; a FIFO is not waited on.
TEST(LedgerSafety, ALedgerThatIsNoRegularTextFileIsRefusedAtOnce) {
  for (const NoLedger& ledger : NoLedgers) {
    SCOPED_TRACE(ledger.Name);
    TempDir dir;
    PutLog(dir);
    if (!ledger.Make(dir)) {
      if (UnderCi()) ADD_FAILURE() << "cannot make " << ledger.Name << " here";
      std::printf("NOTICE: %s not made here, not tried\n", ledger.Name);
      continue;
    }
    struct stat status;
    ASSERT_EQ(lstat(dir.File("N0CALL.VXR").c_str(), &status), 0);
    const bool regular = S_ISREG(status.st_mode);
    const std::string before = regular ? ReadBytes(dir.File("N0CALL.VXR")) : "";
    const Finished run = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")), 10000);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ShellStatus(), 1);
    std::string reason = ledger.Reason;
    if (!regular) reason += NotRegular;
    EXPECT_EQ(run.Stderr, "karvello: N0CALL.VXR: " + reason + "\n");
    if (regular) {
      EXPECT_TRUE(ReadBytes(dir.File("N0CALL.VXR")) == before);
    }
  }
}

// Text ledgers that only look odd are appended to as ever: a NUL past the
// first line (as a binary log's date puts one in a record), a lone end mark,
// a first line that begins with PK.
TEST(LedgerSafety, TextLedgersThatLookOddAreAppendedTo) {
  const std::string ledgers[] = {
      Header + "\"N0CALL\",\"BIN.LOG\",\"W0RLI\",1" + std::string(1, '\0') + "91,01" +
          std::string(18, ',') + "\r\n",
      "\x1A",
      "PK notes\r\n",
  };
  for (const std::string& ledger : ledgers) {
    TempDir dir;
    PutLog(dir);
    WriteBytes(dir.File("N0CALL.VXR"), ledger);
    const Finished run = RunPlain(InDir(dir.Path, Answers("N0CALL", "1", "logs.lst")));
    EXPECT_EQ(run.ShellStatus(), 1) << run.Stderr;  // P is a truncated gzip
    EXPECT_NE(ReadBytes(dir.File("N0CALL.VXR")).find("\"MAY.LOG\",\"W0RLI\",1991,06,"),
              std::string::npos);
  }
}

// The report's directory is read-only, so the scratch goes to TMPDIR: one
// that is not there names both places and why; one that fills up is named
// as the scratch's place, not the report's disk.
TEST(LedgerSafety, AScratchThatCannotBeMadeOrWrittenIsNamedAsTheScratch) {
  if (!ReadOnlyBindWorks()) {
    if (UnderCi()) FAIL() << "no mount namespace with a read-only bind here, and CI needs it";
    GTEST_SKIP() << "no mount namespace with a read-only bind here";
  }
  TempDir dir;
  MakeStoredZip(dir.File("LOGS.ZIP"), {{"CHURN.LOG", ChurningLog(5000)}});
  WriteBytes(dir.File("logs.lst"), "LOGS.ZIP\r\n");
  LaunchOptions missing = InDir(dir.Path, Answers("N0CALL", "1", "logs.lst"));
  missing.ReadOnlyDir = true;
  missing.Command = {"/usr/bin/env", "TMPDIR=/nonexistent", KARVELLO_BINARY};
  const Finished notMade = RunPlain(missing);
  EXPECT_EQ(notMade.ShellStatus(), EROFS);
  EXPECT_EQ(notMade.Stderr, "karvello: scratch file for N0CALL.VXR not made: in . (" +
                                std::string(std::strerror(EROFS)) + "), nor in /nonexistent (" +
                                std::strerror(ENOENT) + ")\n");

  // A file system of 64 KiB for the scratch, mounted in the child's own namespace.
  std::filesystem::create_directory(dir.File("small"));
  LaunchOptions full = InDir(dir.Path, Answers("N0CALL", "1", "logs.lst"));
  full.ReadOnlyDir = true;
  full.Command = {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                  "mount -t tmpfs -o size=64k tmpfs small && TMPDIR=" + dir.File("small") +
                      " exec " + ShellQuote(KARVELLO_BINARY)};
  const Finished filled = RunPlain(full);
  if (filled.ShellStatus() == 125 || filled.Stderr.find("mount") != std::string::npos) {
    if (UnderCi()) FAIL() << "no tmpfs mount here, and CI needs it: " << filled.Stderr;
    GTEST_SKIP() << "no tmpfs mount here: " << filled.Stderr;
  }
  EXPECT_EQ(filled.ShellStatus(), ENOSPC);
  EXPECT_EQ(filled.Stderr, "karvello: scratch file in " + dir.File("small") +
                               " for N0CALL.VXR: " + std::strerror(ENOSPC) + "\n");
  EXPECT_FALSE(PathExists(dir.File("N0CALL.VXR")));
}

}  // namespace

// --new: a log counted in pieces, a run after each piece, sums as one run
// over the whole; rotation, truncation, the state file's damage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/packed_fixtures.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

void AppendBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Example(const std::string& name) {
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/examples/" + name);
}

// The FBB example moved to a December and the January after it: its name
// gives no year, so the typed year moves on at the New Year.
std::string FbbOverNewYear() {
  std::string log = Example("FBBLOG.18");
  std::size_t at = 0;
  for (int line = 0; at < log.size(); ++line) {
    log.replace(at, 2, line < 23 ? "12" : "01");
    at = log.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
  }
  return log;
}

// Where a line ends: the place after its line end.
std::size_t AfterLine(const std::string& log, int lines) {
  std::size_t at = 0;
  for (int i = 0; i < lines; ++i) at = log.find('\n', at) + 1;
  return at;
}

struct PiecesCase {
  const char* Label;
  const char* Type;
  const char* Name;
  std::string Log;
  std::vector<std::size_t> MustCut;  // places every cutting includes
};

std::vector<PiecesCase> PiecesCases() {
  const std::string fbb = FbbOverNewYear();
  return {
      {"W0RLI over the New Year", "w0rli", "W0RLI.LOG", Example("W0RLI.LOG"), {}},
      {"MBL313", "mbl313", "MBL313.LOG", Example("MBL313.LOG"), {}},
      {"MBL512", "mbl512", "MBL512.LOG", Example("MBL512.LOG"), {}},
      // Line 13 is channel 16's refusal (MN B:), line 14 its MF.
      {"FBB over the New Year, a refusal in the piece before",
       "fbb",
       "FBBLOG.18",
       fbb,
       {AfterLine(fbb, 13)}},
      {"AUTO as MBL512, its first line in the first piece",
       "auto",
       "MBL512.LOG",
       Example("MBL512.LOG"),
       {AfterLine(Example("MBL512.LOG"), 2)}},
      {"AUTO as MBL313", "auto", "MBL313.LOG", Example("MBL313.LOG"), {}},
      {"AUTO as FBB", "auto", "FBBLOG.18", fbb, {AfterLine(fbb, 13)}},
      // Records that end in CR LF and hold bare CRs: only an LF ends one.
      {"BPQ", "bpq", "BPQ.LOG", Example("BPQ.LOG"), {}},
      {"AUTO as BPQ", "auto", "BPQ.LOG", Example("BPQ.LOG"), {}},
  };
}

std::string Arguments(const char* type, const std::string& more, const char* year = "1991") {
  return std::string("-c N0CALL -t ") + type + " -y " + year + " " + more;
}

TEST(NewLines, ALogCountedInPiecesSumsAsOneRunOverTheWhole) {
  for (const PiecesCase& row : PiecesCases()) {
    const TempDir whole;
    WriteBytes(whole.File(row.Name), row.Log);
    ASSERT_EQ(RunProgram(whole.Path, "", Arguments(row.Type, row.Name)).Status, 0) << row.Label;
    const std::string expected = HistorySums(whole.Path, "N0CALL.VXR");
    for (unsigned seed = 1; seed <= 3; ++seed) {
      // Cuts at random places, inside lines and at their ends alike.
      std::mt19937 random(seed);
      std::set<std::size_t> cuts(row.MustCut.begin(), row.MustCut.end());
      while (cuts.size() < row.MustCut.size() + 5) cuts.insert(1 + random() % (row.Log.size() - 1));
      cuts.insert(row.Log.size());
      const TempDir pieces;
      std::size_t from = 0;
      for (std::size_t cut : cuts) {
        AppendBytes(pieces.File(row.Name), row.Log.substr(from, cut - from));
        from = cut;
        const ProgramRun run =
            RunProgram(pieces.Path, "", Arguments(row.Type, std::string("--new ") + row.Name));
        ASSERT_EQ(run.Status, 0) << row.Label << " cut at " << cut << "\n" << run.Stderr;
      }
      EXPECT_EQ(HistorySums(pieces.Path, "N0CALL.VXR"), expected) << row.Label << " seed " << seed;
    }
  }
}

// W0RLI lines of three months of 1992.
std::string ChurnOfMonths() {
  std::string log;
  for (int month = 3; month <= 5; ++month)
    for (int day = 1; day <= 4; ++day)
      log += "M92" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "0" +
             std::to_string(day) + "0802SB WB0TAX ALL@USA #1201\r\n";
  return log;
}

std::string Fixture(const std::string& name) {
  return ReadBytes(std::string(KARVELLO_SOURCE_DIR) + "/tests/fixtures/fbb/" + name);
}

void Shell(const TempDir& dir, const std::string& command) {
  ASSERT_EQ(std::system(("cd " + ShellQuote(dir.Path) + " && " + command).c_str()), 0) << command;
}

// Renamed, compressed, copied: the same log, of which only what follows the
// counted part is new; a new week's log is counted from its start.
TEST(NewLines, ARotatedCompressedOrCopiedLogIsCountedOnlyPastWhatWasCounted) {
  const std::string week = Fixture("fbblog26.51");
  const std::string next = Example("FBBLOG.18");
  const TempDir whole;
  WriteBytes(whole.File("fbblog26.51"), week);
  WriteBytes(whole.File("fbblog26.52"), next);
  ASSERT_EQ(RunProgram(whole.Path, "", Arguments("fbb", "fbblog26.51 fbblog26.52", "2026")).Status,
            0);

  const TempDir dir;
  WriteBytes(dir.File("fbblog26.51"), week.substr(0, AfterLine(week, 20)));
  ASSERT_EQ(RunProgram(dir.Path, "", Arguments("fbb", "--new fbblog26.51", "2026")).Status, 0);
  AppendBytes(dir.File("fbblog26.51"), week.substr(AfterLine(week, 20)));
  Shell(dir, "mv fbblog26.51 fbblog26.51.1 && gzip fbblog26.51.1");
  WriteBytes(dir.File("fbblog26.52"), next);
  const ProgramRun rotated =
      RunProgram(dir.Path, "", Arguments("fbb", "--new fbblog26.51.1.gz fbblog26.52", "2026"));
  ASSERT_EQ(rotated.Status, 0) << rotated.Stderr;
  EXPECT_EQ(rotated.Stderr, "");
  EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"), HistorySums(whole.Path, "N0CALL.VXR"));

  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  Shell(dir, "mkdir copy && cp fbblog26.52 copy/week.log");
  const ProgramRun again = RunProgram(
      dir.Path, "", Arguments("fbb", "--new fbblog26.51.1.gz fbblog26.52 copy/week.log", "2026"));
  ASSERT_EQ(again.Status, 0) << again.Stderr;
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), report);
}

// A log cut shorter (copytruncate) or replaced under its name is counted
// from its start, with a notice; each way the sums are those of one run over
// the old log and one over the new.
TEST(NewLines, ATruncatedOrReplacedLogIsCountedFromItsStartWithANotice) {
  const std::string log = Example("W0RLI.LOG");
  struct Case {
    const char* Label;
    std::string Then;
    const char* Notice;
  };
  const Case cases[] = {
      {"truncated", log.substr(0, AfterLine(log, 12)),
       "W0RLI.LOG: shorter than counted before: counted from its start"},
      {"replaced", Example("MBL313.LOG") + Example("MBL313.LOG") + Example("MBL313.LOG"),
       "W0RLI.LOG: its beginning changed: counted from its start"},
  };
  for (const Case& row : cases) {
    const TempDir whole;
    WriteBytes(whole.File("W0RLI.LOG"), log);
    WriteBytes(whole.File("THEN.LOG"), row.Then);
    ASSERT_EQ(RunProgram(whole.Path, "", Arguments("w0rli", "W0RLI.LOG THEN.LOG")).Status, 0);

    const TempDir dir;
    WriteBytes(dir.File("W0RLI.LOG"), log);
    ASSERT_EQ(RunProgram(dir.Path, "", Arguments("w0rli", "--new W0RLI.LOG")).Status, 0);
    WriteBytes(dir.File("W0RLI.LOG"), row.Then);
    const ProgramRun run = RunProgram(dir.Path, "", Arguments("w0rli", "--new W0RLI.LOG"));
    ASSERT_EQ(run.Status, 0) << row.Label << "\n" << run.Stderr;
    EXPECT_NE(run.Stderr.find(row.Notice), std::string::npos) << row.Label << "\n" << run.Stderr;
    EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"), HistorySums(whole.Path, "N0CALL.VXR"))
        << row.Label;
  }
}

// A damaged state file is never guessed at: the run names the file and the
// line, appends nothing, ends with status 1 and says how to start afresh.
TEST(NewLines, ADamagedStateFileEndsTheRunNamingItsLineAndAppendsNothing) {
  const std::string header = "karvello-state 1\r\n";
  const std::string good = "log 1 0123456789abcdef 10 10 W0RLI.LOG\r\n";
  struct Case {
    std::string State;
    int Line;
  };
  const Case cases[] = {
      {"garbage\r\n", 1},
      {good, 1},
      {"karvello-state 1", 1},
      {header + "log 1 0123456789abcdeg 10 10 W0RLI.LOG\r\n", 2},
      {header + "log 1 0123456789abcdef 10 11 W0RLI.LOG\r\n", 2},
      {header + "log 01 0123456789abcdef 10 10 W0RLI.LOG\r\n", 2},
      {header + "log 1 0123456789abcdef 10 10 \r\n", 2},
      {header + good + good, 3},
      {header + good + "pending 2 0123456789abcdef 5 5 0 0 0123456789abcdef X\r\n", 3},
      {header + good +
           "pending-with-stations 2 0123456789abcdef 5 5 0 1 0123456789abcdef 0 0 "
           "0123456789abcdef X\r\n",
       3},
      {header + good + "log 2 0123456789abcdef 10 10 W0RLI.LOG", 3},
  };
  for (const Case& row : cases) {
    const TempDir dir;
    WriteBytes(dir.File("W0RLI.LOG"), Example("W0RLI.LOG"));
    WriteBytes(dir.File("N0CALL.VXP"), row.State);
    const ProgramRun run = RunProgram(dir.Path, "", Arguments("w0rli", "--new W0RLI.LOG"));
    EXPECT_EQ(run.Status, 1) << row.State;
    EXPECT_NE(run.Stderr.find("karvello: N0CALL.VXP line " + std::to_string(row.Line) +
                              ": damaged state file ("),
              std::string::npos)
        << row.State << "\n"
        << run.Stderr;
    EXPECT_NE(run.Stderr.find("Removing N0CALL.VXP makes the next run count every log from its "
                              "start"),
              std::string::npos)
        << run.Stderr;
    EXPECT_FALSE(PathExists(dir.File("N0CALL.VXR"))) << row.State;
    EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXP")), row.State);
  }
  const TempDir dir;
  WriteBytes(dir.File("W0RLI.LOG"), Example("W0RLI.LOG"));
  WriteBytes(dir.File("N0CALL.VXP"), "garbage\r\n");
  std::filesystem::remove(dir.File("N0CALL.VXP"));
  EXPECT_EQ(RunProgram(dir.Path, "", Arguments("w0rli", "--new W0RLI.LOG")).Status, 0);
  EXPECT_TRUE(PathExists(dir.File("N0CALL.VXR")));
}

// The first --new run for a report counts every log from its start; one that
// the report has records of already is named, since its lines are counted
// again. A later run that finds nothing new appends nothing and says nothing.
// history --once then tells that the state file lies beside the ledger.
TEST(NewLines, TheFirstRunNamesALogCountedBeforeAndARunWithNothingNewAppendsNothing) {
  const TempDir dir;
  WriteBytes(dir.File("W0RLI.LOG"), Example("W0RLI.LOG"));
  WriteBytes(dir.File("MBL313.LOG"), Example("MBL313.LOG"));
  ASSERT_EQ(RunProgram(dir.Path, "", Arguments("w0rli", "W0RLI.LOG")).Status, 0);
  const ProgramRun first =
      RunProgram(dir.Path, "", Arguments("w0rli", "--new W0RLI.LOG MBL313.LOG"));
  ASSERT_EQ(first.Status, 0) << first.Stderr;
  EXPECT_NE(
      first.Stderr.find("W0RLI.LOG: counted before without --new: its lines are counted again"),
      std::string::npos)
      << first.Stderr;
  EXPECT_EQ(first.Stderr.find("MBL313.LOG: counted before"), std::string::npos) << first.Stderr;

  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  const ProgramRun again = RunProgram(dir.Path, "", Arguments("w0rli", "-n W0RLI.LOG MBL313.LOG"));
  ASSERT_EQ(again.Status, 0) << again.Stderr;
  EXPECT_EQ(again.Stderr, "");
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), report);

  const ProgramRun history = RunProgram(dir.Path, "", "history --once --csv N0CALL.VXR");
  EXPECT_NE(history.Stderr.find("--new runs wrote to it (N0CALL.VXP)"), std::string::npos)
      << history.Stderr;
}

// Each member of an archive is a log of its own to the state too: an
// archive counted again appends nothing, and one that holds a new member as
// well counts only that one.
TEST(NewLines, AnArchivesMembersCountedBeforeAreNotCountedAgain) {
  const TempDir dir;
  MakeStoredZip(dir.File("LOGS.ZIP"), {{"W0RLI.LOG", Example("W0RLI.LOG")}});
  ASSERT_EQ(RunProgram(dir.Path, "", Arguments("w0rli", "--new LOGS.ZIP")).Status, 0);
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  ASSERT_EQ(RunProgram(dir.Path, "", Arguments("w0rli", "--new LOGS.ZIP")).Status, 0);
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), report);

  const std::string more = ChurnOfMonths();
  MakeStoredZip(dir.File("MORE.ZIP"), {{"W0RLI.LOG", Example("W0RLI.LOG")}, {"MORE.LOG", more}});
  ASSERT_EQ(RunProgram(dir.Path, "", Arguments("w0rli", "--new MORE.ZIP")).Status, 0);
  const TempDir whole;
  WriteBytes(whole.File("W0RLI.LOG"), Example("W0RLI.LOG"));
  WriteBytes(whole.File("MORE.LOG"), more);
  ASSERT_EQ(RunProgram(whole.Path, "", Arguments("w0rli", "W0RLI.LOG MORE.LOG")).Status, 0);
  EXPECT_EQ(HistorySums(dir.Path, "N0CALL.VXR"), HistorySums(whole.Path, "N0CALL.VXR"));
}

// A compressed FBB log of many months, each with sessions of many stations:
// its records are held until its end, in files of their own; what --new
// writes down of them is read a chunk at a time, so the run's memory does not
// grow with them.
std::string FbbLogOfMonths(int months, int stations, unsigned seed = 7) {
  std::minstd_rand random(seed);
  std::string log;
  for (int month = 0; month < months; ++month) {
    for (int station = 0; station < stations; ++station) {
      // Times and calls that differ, so that gzip finds the log no bomb.
      char lines[96];
      const auto minute = static_cast<int>(random() % 60), second = static_cast<int>(random() % 50);
      std::snprintf(
          lines, sizeof lines, "%02d10%02d%02d%02d01CA W%dAB%c-0\r\n%02d10%02d%02d%02d01XB\r\n",
          month % 12 + 1, station % 24, minute, second, station,
          static_cast<char>('A' + random() % 26), month % 12 + 1, station % 24, minute, second + 5);
      log += lines;
    }
  }
  return log;
}

// The members read out of one compressed stream are counted together: a
// tar.gz whose CRC-32 fails at its end, after its members were read, keeps
// none of their records nor their stations, and the state does not move for
// them. The archive whole under the same name is then counted once: the
// report and the station file as a run without --new makes them.
TEST(NewLines, AStreamThatFailsItsCheckMovesNoneOfItsMembersOn) {
  REQUIRE_TEST_TOOL(HaveCommand("gzip"), "gzip");
  const TempDir dir;
  for (unsigned seed = 1; seed <= 3; ++seed)
    WriteBytes(dir.File(std::string(1, static_cast<char>('A' + seed - 1)) + ".LOG"),
               FbbLogOfMonths(12, 150, seed));
  Shell(dir, "tar cf - A.LOG B.LOG C.LOG | gzip -n > GOOD.TGZ && cp GOOD.TGZ LOGS.TGZ");
  FlipByte(dir.File("LOGS.TGZ"), -8);
  const std::string arguments = "-s " + Arguments("fbb", "--new LOGS.TGZ");

  const ProgramRun spoilt = RunProgram(dir.Path, "", arguments);
  EXPECT_EQ(spoilt.Status, 1) << spoilt.Stderr;
  EXPECT_NE(
      spoilt.Stderr.find("karvello: LOGS.TGZ: 3 members read before it not kept: corrupt data"),
      std::string::npos)
      << spoilt.Stderr;
  for (const char* file : {"N0CALL.VXR", "N0CALL.VXS"}) {
    const std::string left =
        std::filesystem::exists(dir.File(file)) ? ReadBytes(dir.File(file)) : "";
    // Its header at most.
    EXPECT_LE(std::count(left.begin(), left.end(), '\n'), 1) << file << ":\n" << left;
  }
  const std::string state =
      std::filesystem::exists(dir.File("N0CALL.VXP")) ? ReadBytes(dir.File("N0CALL.VXP")) : "";
  EXPECT_EQ(state.find("log "), std::string::npos) << state;
  EXPECT_EQ(state.find("pending"), std::string::npos) << state;

  Shell(dir, "cp GOOD.TGZ LOGS.TGZ");
  const ProgramRun good = RunProgram(dir.Path, "", arguments);
  EXPECT_EQ(good.Status, 0) << good.Stderr;
  const ProgramRun again = RunProgram(dir.Path, "", arguments);
  EXPECT_EQ(again.Status, 0) << again.Stderr;
  const TempDir plain;
  Shell(plain, "cp " + ShellQuote(dir.File("GOOD.TGZ")) + " LOGS.TGZ");
  ASSERT_EQ(RunProgram(plain.Path, "", "-s " + Arguments("fbb", "LOGS.TGZ")).Status, 0);
  for (const char* file : {"N0CALL.VXR", "N0CALL.VXS"})
    EXPECT_EQ(ReadBytes(dir.File(file)), ReadBytes(plain.File(file))) << file;
}

long PeakKibOfRun(const std::string& dir, const std::vector<std::string>& arguments) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    std::vector<char*> argv{const_cast<char*>(KARVELLO_BINARY)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(KARVELLO_BINARY, argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

TEST(NewLines, ThePeakMemoryOfARunDoesNotGrowWithItsHeldRecords) {
#ifdef KARVELLO_UNDER_ASAN
  GTEST_SKIP() << "a binary built with AddressSanitizer keeps memory of its own";
#endif
  REQUIRE_TEST_TOOL(HaveCommand("gzip"), "gzip");
  long peak[2] = {};
  const int months[2] = {24, 2400};
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    WriteBytes(dir.File("fbb.log"), FbbLogOfMonths(months[i], 40));
    ASSERT_EQ(std::system(("gzip '" + dir.File("fbb.log") + "'").c_str()), 0);
    peak[i] = PeakKibOfRun(
        dir.Path, {"-q", "-n", "-s", "-c", "N0CALL", "-t", "fbb", "-y", "1991", "fbb.log.gz"});
    ASSERT_GT(peak[i], 0);
    // 2,400 months of 40 stations: 96,000 station records, over 6 MB.
    if (i == 1) {
      ASSERT_GT(std::filesystem::file_size(dir.File("N0CALL.VXS")), 6'000'000u);
    }
  }
  EXPECT_LT(peak[1] - peak[0], 3 * 1024) << peak[0] << " KiB against " << peak[1] << " KiB";
}

}  // namespace

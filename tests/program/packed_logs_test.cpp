// Packed logs through the whole program in plain mode: each packing of the
// example logs gives the report that the same logs give unpacked, under the
// names the run gives them; bad packings give their notice and the records
// of what was read before stay whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/packed_file.h"
#include "files/text_file.h"
#include "report/report.h"
#include "support/packed_fixtures.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

// An AUTO run, so that each member is decided apart (MBL512 or MBL313).
const std::string AutoAnswers = "N0CALL\n2\n1992\nlogs.lst\n";

// Twelve W0RLI months of 1991, each of lines lines.
std::string TwelveMonthLog(int lines) {
  std::string log;
  char line[64];
  for (int month = 1; month <= 12; ++month) {
    for (int i = 0; i < lines; ++i) {
      std::snprintf(line, sizeof line, "M91%02d%02d0802SA WB0TAX ALL@USA #1201\r\n", month,
                    10 + i % 20);
      log += line;
    }
  }
  return log;
}

struct PackedRun {
  const char* Name;
  const char* Tool;
  const char* Command;  // packs the examples into the file PACKED names, in their directory
  const char* Packed;   // the packed file's name, as the list gives it
  // The logs as the report should name them, each with the example it holds.
  std::vector<std::pair<std::string, std::string>> Logs;
};

void PrintTo(const PackedRun& run, std::ostream* out) {
  *out << run.Name;
}

const PackedRun PackedRuns[] = {
    {"ZipStored",
     "zip",
     "zip -q -0 LOGS.ZIP W0RLI.LOG MBL313.LOG MBL512.LOG",
     "LOGS.ZIP",
     {{"LOGS.ZIP(W0RLI.LOG)", "W0RLI.LOG"},
      {"LOGS.ZIP(MBL313.LOG)", "MBL313.LOG"},
      {"LOGS.ZIP(MBL512.LOG)", "MBL512.LOG"}}},
    {"ZipDeflated",
     "zip",
     "zip -q -9 LOGS.ZIP MBL512.LOG MBL313.LOG",
     "LOGS.ZIP",
     {{"LOGS.ZIP(MBL512.LOG)", "MBL512.LOG"}, {"LOGS.ZIP(MBL313.LOG)", "MBL313.LOG"}}},
    {"Lzh",
     "lha",
     "lha a LOG9105.LZH MBL313.LOG MBL512.LOG",
     "LOG9105.LZH",
     {{"LOG9105.LZH(MBL313.LOG)", "MBL313.LOG"}, {"LOG9105.LZH(MBL512.LOG)", "MBL512.LOG"}}},
    {"Tar",
     "tar",
     "tar cf logs.tar MBL512.LOG W0RLI.LOG",
     "logs.tar",
     {{"logs.tar(MBL512.LOG)", "MBL512.LOG"}, {"logs.tar(W0RLI.LOG)", "W0RLI.LOG"}}},
    {"TarGz",
     "gzip",
     "tar czf logs.tgz MBL313.LOG MBL512.LOG",
     "logs.tgz",
     {{"logs.tgz(MBL313.LOG)", "MBL313.LOG"}, {"logs.tgz(MBL512.LOG)", "MBL512.LOG"}}},
    {"TarXz",
     "xz",
     "tar cJf logs-2025.tar.xz W0RLI.LOG MBL512.LOG",
     "logs-2025.tar.xz",
     {{"logs-2025.tar.xz(W0RLI.LOG)", "W0RLI.LOG"},
      {"logs-2025.tar.xz(MBL512.LOG)", "MBL512.LOG"}}},
    {"Gzip",
     "gzip",
     "gzip -c MBL512.LOG > FBBLOG.51.gz",
     "FBBLOG.51.gz",
     {{"FBBLOG.51.gz", "MBL512.LOG"}}},
    {"Bzip2",
     "bzip2",
     "bzip2 -c MBL313.LOG > FBBLOG.52",
     "FBBLOG.52",
     {{"FBBLOG.52", "MBL313.LOG"}}},
    {"Zstd",
     "zstd",
     "zstd -q -c MBL512.LOG > FBBLOG.53.zst",
     "FBBLOG.53.zst",
     {{"FBBLOG.53.zst", "MBL512.LOG"}}},
    // An empty log compressed is the empty log.
    {"EmptyGzip", "gzip", ": > E && gzip -c E > E.gz", "E.gz", {{"E.gz", "EMPTY"}}},
    {"EmptyBzip2", "bzip2", ": > E && bzip2 -c E > E.bz2", "E.bz2", {{"E.bz2", "EMPTY"}}},
    {"EmptyXz", "xz", ": > E && xz -c E > E.xz", "E.xz", {{"E.xz", "EMPTY"}}},
    {"EmptyZstd", "zstd", ": > E && zstd -q -c E > E.zst", "E.zst", {{"E.zst", "EMPTY"}}},
    // A hard link's data is read once: in newc with the last of the links,
    // in odc with the first.
    {"CpioNewcHardLink",
     "cpio",
     "ln W0RLI.LOG HARD.LOG && printf 'W0RLI.LOG\\nHARD.LOG\\nMBL313.LOG\\n' | "
     "cpio -o -H newc --quiet > L.CPI",
     "L.CPI",
     {{"L.CPI(HARD.LOG)", "W0RLI.LOG"}, {"L.CPI(MBL313.LOG)", "MBL313.LOG"}}},
    {"CpioOdcHardLink",
     "cpio",
     "ln W0RLI.LOG HARD.LOG && printf 'W0RLI.LOG\\nHARD.LOG\\nMBL313.LOG\\n' | "
     "cpio -o -H odc --quiet > L.CPI",
     "L.CPI",
     {{"L.CPI(W0RLI.LOG)", "W0RLI.LOG"}, {"L.CPI(MBL313.LOG)", "MBL313.LOG"}}},
    // Packed members are read as what they are, named inside their archive's name.
    {"GzipInTar",
     "gzip",
     "gzip -c MBL313.LOG > LOG9112.TXT.gz && tar cf logs.tar W0RLI.LOG LOG9112.TXT.gz",
     "logs.tar",
     {{"logs.tar(W0RLI.LOG)", "W0RLI.LOG"}, {"logs.tar(LOG9112.TXT.gz)", "MBL313.LOG"}}},
    {"ZipInZip",
     "zip",
     "zip -q IN.ZIP MBL512.LOG && zip -q OUT.ZIP IN.ZIP W0RLI.LOG",
     "OUT.ZIP",
     {{"OUT.ZIP(IN.ZIP(MBL512.LOG))", "MBL512.LOG"}, {"OUT.ZIP(W0RLI.LOG)", "W0RLI.LOG"}}},
    {"ThreeDeep",
     "zip",
     "zip -q IN.ZIP MBL512.LOG && zip -q OUT.ZIP IN.ZIP W0RLI.LOG && "
     "xz -c MBL313.LOG > M.xz && tar czf T.TGZ OUT.ZIP M.xz",
     "T.TGZ",
     {{"T.TGZ(OUT.ZIP(IN.ZIP(MBL512.LOG)))", "MBL512.LOG"},
      {"T.TGZ(OUT.ZIP(W0RLI.LOG))", "W0RLI.LOG"},
      {"T.TGZ(M.xz)", "MBL313.LOG"}}},
    {"ZipWithADirectoryAndALink",
     "zip",
     "mkdir OLD && cp MBL313.LOG OLD/ && ln -s MBL512.LOG LINK.LOG && "
     "zip -q -y LOGS.ZIP OLD OLD/MBL313.LOG LINK.LOG MBL512.LOG",
     "LOGS.ZIP",
     {{"LOGS.ZIP(OLD/MBL313.LOG)", "MBL313.LOG"}, {"LOGS.ZIP(MBL512.LOG)", "MBL512.LOG"}}},
};

class PackedLogs : public ::testing::TestWithParam<PackedRun> {};

TEST_P(PackedLogs, GiveTheReportOfTheSameLogsUnpacked) {
  const PackedRun& packed = GetParam();
  REQUIRE_TEST_TOOL(HaveCommand(packed.Tool), packed.Tool);
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make(packed.Command)) << packed.Command;
  WriteBytes(dir.File("logs.lst"), std::string(packed.Packed) + "\r\n");
  const ProgramRun run = RunProgram(dir.Path, AutoAnswers);
  EXPECT_EQ(run.Status, 0) << run.Stderr;

  // The same logs under those names, unpacked and listed.
  const TempDir plain;
  std::string list;
  for (const auto& [name, example] : packed.Logs) {
    std::filesystem::create_directories(std::filesystem::path(plain.File(name)).parent_path());
    WriteBytes(plain.File(name), example == "EMPTY" ? std::string() : ExampleLog(example));
    list += name + "\r\n";
  }
  WriteBytes(plain.File("logs.lst"), list);
  const ProgramRun unpacked = RunProgram(plain.Path, AutoAnswers);
  ASSERT_EQ(unpacked.Status, 0) << unpacked.Stderr;
  EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), ReadBytes(plain.File("N0CALL.VXR")));
  EXPECT_EQ(run.Stderr, unpacked.Stderr);
}

INSTANTIATE_TEST_SUITE_P(Program, PackedLogs, ::testing::ValuesIn(PackedRuns),
                         [](const auto& info) { return std::string(info.param.Name); });

// The months of 1991 over and over: a record for each of its lines.
std::string ChurningYears(int years) {
  std::string log;
  for (int i = 0; i < years; ++i) log += TwelveMonthLog(1);
  return log;
}

// A member's records are held until it ends, then appended together: the
// bytes are those of the same log unpacked, whatever the report held before
// (the header before a report without text, a line end after a last line
// without one, an end mark cut), also when they fill the held file's buffer
// many times over.
TEST(PackedLogs, HeldRecordsGoToTheReportAsThePlainLogsRecordsDo) {
  const std::string before[] = {"", "\xEF\xBB\xBF\r\n",
                                std::string(ReportHeaderLine) + "\r\n\"K1ABC\",\"x\"\x1A"};
  const std::string churn = ChurningYears(300);
  for (const std::string& report : before) {
    SCOPED_TRACE(report);
    const ExampleLogsDir dir;
    MakeStoredZip(dir.File("LOGS.ZIP"),
                  {{"CHURN.LOG", churn}, {"W0RLI.LOG", ExampleLog("W0RLI.LOG")}});
    WriteBytes(dir.File("logs.lst"), "LOGS.ZIP\r\nMBL313.LOG\r\n");
    const TempDir plain;
    WriteBytes(plain.File("LOGS.ZIP(CHURN.LOG)"), churn);
    WriteBytes(plain.File("LOGS.ZIP(W0RLI.LOG)"), ExampleLog("W0RLI.LOG"));
    WriteBytes(plain.File("MBL313.LOG"), ExampleLog("MBL313.LOG"));
    WriteBytes(plain.File("logs.lst"),
               "LOGS.ZIP(CHURN.LOG)\r\nLOGS.ZIP(W0RLI.LOG)\r\nMBL313.LOG\r\n");
    if (!report.empty()) {
      WriteBytes(dir.File("N0CALL.VXR"), report);
      WriteBytes(plain.File("N0CALL.VXR"), report);
    }
    const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nlogs.lst\n");
    ASSERT_EQ(run.Status, 0) << run.Stderr;
    ASSERT_EQ(RunProgram(plain.Path, "N0CALL\n1\nlogs.lst\n").Status, 0);
    const std::string expected = ReadBytes(plain.File("N0CALL.VXR"));
    ASSERT_GT(expected.size(), 4 * TextFileBufferSize);
    EXPECT_TRUE(ReadBytes(dir.File("N0CALL.VXR")) == expected);
  }
}

// Names of DOS lists find the archive; its members are never looked up on disk.
TEST(PackedLogs, DosNamesFindTheArchiveAndBackslashesOfMembersStayTheirs) {
  const ExampleLogsDir dir;
  std::filesystem::create_directories(dir.File("bbs"));
  MakeStoredZip(dir.File("bbs/logs1991.zip"), {{"LOGS\\W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                                               {"MBL313.LOG", ExampleLog("MBL313.LOG")}});
  WriteBytes(dir.File("logs.lst"), "C:\\BBS\\LOGS1991.ZIP\r\n");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nlogs.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  // libarchive's ZIP reader gives a DOS '\' of a name as '/'.
  EXPECT_NE(report.find("\"N0CALL\",\"C:\\BBS\\LOGS1991.ZIP(LOGS/W0RLI.LOG)\",\"W0RLI\",1991,12,"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\"C:\\BBS\\LOGS1991.ZIP(MBL313.LOG)\",\"W0RLI\",1992,03,"),
            std::string::npos)
      << report;
}

// An FBB member takes its year from its own name, as the same file unpacked
// would; another member of the archive takes the typed year.
// Each member is read by its own line ends: a BPQ member by its records, the
// MBL313 member after it by the PC's lines again, and the BPQ state carries
// from member to member as from file to file.
TEST(PackedLogs, EachMemberIsReadByTheLineEndsOfItsFormat) {
  const ExampleLogsDir dir;
  const std::string bpq = ExampleLog("BPQ.LOG");
  const std::string nextDay =
      "260215 00:00:04 <K1ABC     /EX\r\n"
      "260215 00:00:04 >K1ABC     Message: 46 Bid:  46_N0BBB Size: 18\r\n";
  // An MBL313 line with a bare CR: two lines, the second with the code SB.
  const std::string mbl313 = "T9106121234SB\rT9106121234SB\r\n";
  MakeStoredZip(dir.File("DAYS.ZIP"),
                {{"BPQ.LOG", bpq}, {"log_260215_BBS.txt", nextDay}, {"M.LOG", mbl313}});
  const ProgramRun run = RunProgram(dir.Path, "", "-c N0CALL -t auto -y 1999 DAYS.ZIP");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  EXPECT_NE(report.find("\"DAYS.ZIP(BPQ.LOG)\",\"BPQ\",2026,02,2,2,1,0,"), std::string::npos)
      << report;
  EXPECT_NE(report.find("\"DAYS.ZIP(log_260215_BBS.txt)\",\"BPQ\",2026,02,0,0,1,0,"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\"DAYS.ZIP(M.LOG)\",\"MBL313\",1991,06,2,0,"), std::string::npos)
      << report;
}

TEST(PackedLogs, AnFbbMemberTakesTheYearOfItsOwnName) {
  const ExampleLogsDir dir;
  MakeStoredZip(dir.File("FBB.ZIP"), {{"log/fbblog26.51", ExampleLog("FBBLOG.18")},
                                      {"FBBLOG.18", ExampleLog("FBBLOG.18")}});
  WriteBytes(dir.File("logs.lst"), "FBB.ZIP\r\n");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n6\n1995\nlogs.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
  EXPECT_NE(report.find("\"FBB.ZIP(log/fbblog26.51)\",\"FBB\",2026,04,"), std::string::npos)
      << report;
  EXPECT_NE(report.find("\"FBB.ZIP(FBBLOG.18)\",\"FBB\",1995,04,"), std::string::npos) << report;

  // The same inside a ZIP: the year of the innermost member's own name.
  MakeStoredZip(dir.File("OUTER.ZIP"), {{"IN.ZIP", ReadBytes(dir.File("FBB.ZIP"))}});
  WriteBytes(dir.File("logs.lst"), "OUTER.ZIP\r\n");
  const ProgramRun nested = RunProgram(dir.Path, "N0CALL\n6\n1995\nlogs.lst\n");
  EXPECT_EQ(nested.Status, 0) << nested.Stderr;
  const std::string more = ReadBytes(dir.File("N0CALL.VXR")).substr(report.size());
  EXPECT_NE(more.find("\"OUTER.ZIP(IN.ZIP(log/fbblog26.51))\",\"FBB\",2026,04,"), std::string::npos)
      << more;
  EXPECT_NE(more.find("\"OUTER.ZIP(IN.ZIP(FBBLOG.18))\",\"FBB\",1995,04,"), std::string::npos)
      << more;
}

// A week's log that logrotate numbered and the packers compressed keeps the
// year of its name, as the same log unpacked does.
TEST(PackedLogs, ARotatedOrPackedFbbWeekTakesTheYearOfItsName) {
  struct Rotated {
    const char* Tool;
    const char* Command;  // makes the log Name from the example FBBLOG.18
    const char* Name;
  };
  const Rotated rotated[] = {
      {"gzip", "gzip -c FBBLOG.18 > fbblog26.51.gz", "fbblog26.51.gz"},
      {"bzip2", "bzip2 -c FBBLOG.18 > fbblog26.51.bz2", "fbblog26.51.bz2"},
      {"xz", "xz -c FBBLOG.18 > fbblog26.51.xz", "fbblog26.51.xz"},
      {"xz", "xz --format=lzma -c FBBLOG.18 > fbblog26.51.lzma", "fbblog26.51.lzma"},
      {"zstd", "zstd -q -c FBBLOG.18 > fbblog26.51.zst", "fbblog26.51.zst"},
      {"compress", "compress -c FBBLOG.18 > fbblog26.51.Z", "fbblog26.51.Z"},
      {"gzip", "cp FBBLOG.18 fbblog26.51.1", "fbblog26.51.1"},
      {"gzip", "gzip -c FBBLOG.18 > fbblog26.51.1.gz", "fbblog26.51.1.gz"},
  };
  for (const Rotated& log : rotated) {
    SCOPED_TRACE(log.Name);
    REQUIRE_TEST_TOOL(HaveCommand(log.Tool), log.Tool);
    const ExampleLogsDir dir;
    WriteBytes(dir.File("FBBLOG.18"), ExampleLog("FBBLOG.18"));
    ASSERT_TRUE(dir.Make(log.Command)) << log.Command;
    WriteBytes(dir.File("logs.lst"), std::string(log.Name) + "\r\n");
    const ProgramRun run = RunProgram(dir.Path, "N0CALL\n6\n1995\nlogs.lst\n");
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
    EXPECT_NE(
        report.find("\"" + std::string(log.Name) + "\",\"FBB\",2026,04,9,1,0,0,0,0,0,1,0,0,0,14,"),
        std::string::npos)
        << report;
  }
}

struct BadRun {
  const char* Name;
  const char* Tool;
  const char* Command;  // makes P (the list names it) in a directory of the examples
  void (*Spoil)(const ExampleLogsDir&);
  std::vector<std::string> Notices;  // the lines on standard error, in order, after "karvello: "
  std::vector<std::string> Records;  // LOG FILE of each record, in order
};

void PrintTo(const BadRun& run, std::ostream* out) {
  *out << run.Name;
}

void CorruptMiddleMember(const ExampleLogsDir& dir) {
  MakeStoredZip(dir.File("P"), {{"W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                                {"MBL313.LOG", ExampleLog("MBL313.LOG")},
                                {"MBL512.LOG", ExampleLog("MBL512.LOG")}});
  FlipByte(dir.File("P"), 30 + 9 + 1146 + 30 + 10 + 596 - 1);
}

void ImplodedMiddleMember(const ExampleLogsDir& dir) {
  MakeStoredZip(dir.File("P"),
                {{"W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                 {"MBL313.LOG", ExampleLog("MBL313.LOG")},
                 {"MBL512.LOG", ExampleLog("MBL512.LOG")}},
                {0, 6, 0});
}

// A member of twelve months whose CRC fails only at its end, after a good
// one: libarchive gives its first months block by block before the check.
void CrcFailsAtTheEndOfTheLastMember(const ExampleLogsDir& dir) {
  const std::string year = TwelveMonthLog(400);
  ASSERT_GT(year.size(), 2 * PackBlockSize);
  MakeStoredZip(dir.File("P"), {{"W0RLI.LOG", ExampleLog("W0RLI.LOG")}, {"YEAR.LOG", year}});
  FlipByte(dir.File("P"), static_cast<long>(30 + 9 + 1146 + 30 + 8 + year.size() - 1));
}

// A tar cut in the seventh month of its second member, with its first months
// given in earlier reads.
void TarCutAfterMonthsOfAMember(const ExampleLogsDir& dir) {
  const std::string year = TwelveMonthLog(400);
  WriteBytes(dir.File("YEAR.LOG"), year);
  ASSERT_GT(100000u, PackBlockSize);
  ASSERT_TRUE(dir.Make("tar cf Q W0RLI.LOG YEAR.LOG && head -c $((2560 + 100000)) Q > P"));
}

// A text that merely begins with PK, and one that begins with a ZIP's whole signature.
// The three examples deflated, a byte of MBL313.LOG's packed data spoilt:
// the ZIP's directory finds MBL512.LOG after it.
void CorruptDeflatedZipMember(const ExampleLogsDir& dir) {
  ASSERT_TRUE(dir.Make("zip -q -9 P.zip W0RLI.LOG MBL313.LOG MBL512.LOG && mv P.zip P"));
  const std::string zip = ReadBytes(dir.File("P"));
  FlipByte(dir.File("P"), static_cast<long>(zip.find("MBL313.LOG") + 10 + 50));
}

// A byte of the one packed stream spoilt, well inside it.
void SpoilPackedStream(const ExampleLogsDir& dir, long at) {
  FlipByte(dir.File("P"), at);
}

void CorruptSolidSevenZip(const ExampleLogsDir& dir) {
  ASSERT_TRUE(dir.Make("7z a -bd -mx=9 P.7z W0RLI.LOG MBL313.LOG MBL512.LOG && mv P.7z P"));
  SpoilPackedStream(dir, 60);
}

void CorruptCab(const ExampleLogsDir& dir) {
  ASSERT_TRUE(dir.Make("gcab -cz P W0RLI.LOG MBL313.LOG MBL512.LOG"));
  SpoilPackedStream(dir, 200);
}

// Fixed times and owners, so that the stream and the member the spoilt byte
// lies in are the same on every run.
void CorruptTarGz(const ExampleLogsDir& dir) {
  ASSERT_TRUE(
      dir.Make("tar --mtime=@0 --owner=0 --group=0 --numeric-owner -cf - W0RLI.LOG MBL313.LOG "
               "MBL512.LOG | gzip -9 -n > P"));
  SpoilPackedStream(dir, 600);
}

// A year of a busy log after the example, more than the first unpacked
// block holds, the stream's CRC-32 spoilt.
void TarGzWithItsCrcSpoilt(const ExampleLogsDir& dir) {
  const std::string year = TwelveMonthLog(400);
  WriteBytes(dir.File("YEAR.LOG"), year);
  ASSERT_GT(year.size(), 2 * PackBlockSize);
  ASSERT_TRUE(dir.Make("tar cf - W0RLI.LOG YEAR.LOG | gzip -n > P"));
  FlipByte(dir.File("P"), static_cast<long>(ReadBytes(dir.File("P")).size() - 8));
}

// The same tar.gz in a ZIP, before the example: only the members read out
// of its stream are not kept.
void TarGzWithItsCrcSpoiltInAZip(const ExampleLogsDir& dir) {
  TarGzWithItsCrcSpoilt(dir);
  ASSERT_TRUE(dir.Make("mv P C.tgz && zip -q -0 P.zip C.tgz W0RLI.LOG && mv P.zip P"));
}

void MemberNameTooLong(const ExampleLogsDir& dir) {
  MakeStoredZip(dir.File("P"), {{std::string(4100, 'L'), ExampleLog("MBL313.LOG")},
                                {"W0RLI.LOG", ExampleLog("W0RLI.LOG")}});
}

void MemberNameWithALineBreak(const ExampleLogsDir& dir) {
  MakeStoredZip(dir.File("P"), {{"BAD\nNAME.LOG", ExampleLog("MBL313.LOG")},
                                {"W0RLI.LOG", ExampleLog("W0RLI.LOG")}});
}

void PkText(const ExampleLogsDir& dir) {
  WriteBytes(dir.File("P"), "PK TO ALL: no zip\r\n" + ExampleLog("W0RLI.LOG"));
}

void ZipSignatureText(const ExampleLogsDir& dir) {
  // A local header's version, flags and method (deflate), then the log where the rest would be.
  WriteBytes(dir.File("P"),
             std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + ExampleLog("W0RLI.LOG"));
}

// The second member's header checksum spoilt: the first stays whole.
void DamagedTarHeader(const ExampleLogsDir& dir) {
  ASSERT_TRUE(dir.Make("tar cf P W0RLI.LOG MBL313.LOG"));
  FlipByte(dir.File("P"), 2048 + 148);
}

void OnlyAnEndMark(const ExampleLogsDir& dir) {
  WriteBytes(dir.File("P"), "\x1A");
}

// The notice of the example W0RLI log's unknown code, in the log that holds it.
std::string UnrecognizedIn(const std::string& log) {
  return log + ": UNRECOGNIZED ENTRY: M9112041300FX W0RLI             #1207 odd forward code";
}

const BadRun BadRuns[] = {
    {"CorruptMember",
     "true",
     "true",
     CorruptMiddleMember,
     // The MBL512 member is no log of the run's type, W0RLI: refused.
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(MBL313.LOG): corrupt data",
      "P(MBL512.LOG): not a W0RLI log (it looks like MBL512: use -t mbl512)"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"UnsupportedMethod",
     "true",
     "true",
     ImplodedMiddleMember,
     // The MBL512 member is no log of the run's type, W0RLI: refused.
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(MBL313.LOG): unsupported compression",
      "P(MBL512.LOG): not a W0RLI log (it looks like MBL512: use -t mbl512)"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"CrcFailsAtTheEndOfAMultiMonthMember",
     "true",
     "true",
     CrcFailsAtTheEndOfTheLastMember,
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(YEAR.LOG): corrupt data"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"MemberCutAfterMonthsItFinished",
     "tar",
     "true",
     TarCutAfterMonthsOfAMember,
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(YEAR.LOG): truncated"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"Encrypted",
     "zip",
     "zip -q -0 P.zip W0RLI.LOG && zip -q -P secret P.zip MBL313.LOG && mv P.zip P",
     nullptr,
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(MBL313.LOG): encrypted"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"TruncatedArchive",
     "tar",
     "tar cf Q W0RLI.LOG MBL313.LOG && head -c 2800 Q > P",
     nullptr,
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(MBL313.LOG): truncated"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"TruncatedGzip", "gzip", "gzip -c W0RLI.LOG | head -c 300 > P", nullptr, {"P: truncated"}, {}},
    {"Bomb",
     "zstd",
     "yes 'C9112010800   N0CALL connected via KA9Q' | head -c 100000000 | zstd -q -c > P",
     nullptr,
     {"P: refused as a likely bomb"},
     {}},
    {"Arc",
     "arc",
     "arc a P.ARC W0RLI.LOG && mv P.ARC P",
     nullptr,
     {"P: ARC: unpack it with arc x"},
     {}},
    {"Arj",
     "arj",
     "arj a P.ARJ W0RLI.LOG && mv P.ARJ P",
     nullptr,
     {"P: ARJ: unpack it with arj x"},
     {}},
    {"TextBeginningWithPk", "true", "true", PkText, {UnrecognizedIn("P")}, {"P", "P", "P"}},
    {"TextBeginningWithAZipSignature", "true", "true", ZipSignatureText, {"P: truncated"}, {}},
    {"TruncatedZipHeader",
     "zip",
     "zip -q Q.zip W0RLI.LOG && head -c 20 Q.zip > P",
     nullptr,
     {"P: truncated"},
     {}},
    {"TruncatedSevenZip",
     "7z",
     "7z a -bd Q.7z W0RLI.LOG && head -c 200 Q.7z > P",
     nullptr,
     {"P: truncated"},
     {}},
    {"SevenZipWithItsHeaderEncrypted",
     "7z",
     "7z a -bd -psecret -mhe=on Q.7z W0RLI.LOG && mv Q.7z P",
     nullptr,
     {"P: encrypted"},
     {}},
    {"TruncatedCab",
     "gcab",
     "gcab -cz Q W0RLI.LOG && head -c 50 Q > P",
     nullptr,
     {"P: truncated"},
     {}},
    {"TruncatedLzh",
     "lha",
     "lha a Q.lzh W0RLI.LOG && head -c 30 Q.lzh > P",
     nullptr,
     {"P: truncated"},
     {}},
    {"GzipHeaderAlone",
     "gzip",
     "gzip -c W0RLI.LOG | head -c 12 > P",
     nullptr,
     {"P: truncated"},
     {}},
    {"DamagedTarHeader",
     "tar",
     "true",
     DamagedTarHeader,
     {UnrecognizedIn("P(W0RLI.LOG)"), "P: the members after W0RLI.LOG not read: corrupt data"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"EmptyTar", "tar", "tar cf P -T /dev/null", nullptr, {}, {}},
    // Packed members: deeper than three, 7z (read only by seeking), damaged,
    // a bomb held against the file's own bytes.
    {"FourDeep",
     "zip",
     "zip -q A.ZIP MBL512.LOG && zip -q B.ZIP A.ZIP W0RLI.LOG && zip -q C.ZIP B.ZIP && "
     "zip -q P.zip C.ZIP && mv P.zip P",
     nullptr,
     {"P(C.ZIP(B.ZIP(A.ZIP))): packed more than 3 deep",
      UnrecognizedIn("P(C.ZIP(B.ZIP(W0RLI.LOG)))")},
     {"P(C.ZIP(B.ZIP(W0RLI.LOG)))", "P(C.ZIP(B.ZIP(W0RLI.LOG)))"}},
    {"SevenZipInZip",
     "7z",
     "7z a -bd I.7z W0RLI.LOG && zip -q P.zip I.7z MBL512.LOG && mv P.zip P",
     nullptr,
     // The MBL512 member is no log of the run's type, W0RLI: refused.
     {"P(I.7z): 7z in an archive: unpack it",
      "P(MBL512.LOG): not a W0RLI log (it looks like MBL512: use -t mbl512)"},
     {}},
    {"TruncatedGzipInTar",
     "gzip",
     "gzip -c MBL313.LOG | head -c 200 > M.gz && tar cf P M.gz W0RLI.LOG",
     nullptr,
     {"P(M.gz): truncated", UnrecognizedIn("P(W0RLI.LOG)")},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"BombInAStoredZip",
     "zstd",
     "yes 'C9112010800   N0CALL connected via KA9Q' | head -c 100000000 | zstd -q -c > B.zst && "
     "zip -q -0 P.zip B.zst W0RLI.LOG && mv P.zip P",
     nullptr,
     {"P(B.zst): refused as a likely bomb", UnrecognizedIn("P(W0RLI.LOG)")},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    // A refused member's name is shown, escaped for the terminal.
    {"MemberNameTooLongForARecord",
     "true",
     "true",
     MemberNameTooLong,
     {"P(" + std::string(4100, 'L') + "): member name too long", UnrecognizedIn("P(W0RLI.LOG)")},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"MemberNameWithALineBreak",
     "true",
     "true",
     MemberNameWithALineBreak,
     {"P(BAD\\x0aNAME.LOG): member name with a line break", UnrecognizedIn("P(W0RLI.LOG)")},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    // After a corrupt member: the members that lie apart are read on; those
    // of a shared packed block or stream are named as not read.
    {"CorruptDeflatedZipMember",
     "zip",
     "true",
     CorruptDeflatedZipMember,
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(MBL313.LOG): corrupt data",
      "P(MBL512.LOG): not a W0RLI log (it looks like MBL512: use -t mbl512)"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"CorruptSolidSevenZip",
     "7z",
     "true",
     CorruptSolidSevenZip,
     {"P(MBL313.LOG): corrupt data", "P: 2 members after MBL313.LOG not read: corrupt data"},
     {}},
    {"CorruptCab",
     "gcab",
     "true",
     CorruptCab,
     {"P(W0RLI.LOG): corrupt data", "P: 2 members after W0RLI.LOG not read: corrupt data"},
     {}},
    // The flip garbles MBL313.LOG's data without breaking the deflate
    // stream: gzip's CRC-32 tells it, and the archive's whole stream is one
    // unpacked block, so nothing of it is read.
    {"CorruptTarGz", "gzip", "true", CorruptTarGz, {"P: corrupt data"}, {}},
    // The CRC-32 fails after the members were read: none is kept.
    {"TarGzWhoseCrcFailsAfterItsMembers",
     "gzip",
     "true",
     TarGzWithItsCrcSpoilt,
     {UnrecognizedIn("P(W0RLI.LOG)"), "P: corrupt data",
      "P: 2 members read before it not kept: corrupt data"},
     {}},
    {"TarGzWhoseCrcFailsInAZip",
     "zip",
     "true",
     TarGzWithItsCrcSpoiltInAZip,
     {UnrecognizedIn("P(C.tgz(W0RLI.LOG))"), "P(C.tgz): corrupt data",
      "P(C.tgz): 2 members read before it not kept: corrupt data", UnrecognizedIn("P(W0RLI.LOG)")},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)"}},
    {"OnlyAnEndMark", "true", "true", OnlyAnEndMark, {}, {"P"}},
};

// The LOG FILE field of each record of a report.
std::vector<std::string> RecordNames(const std::string& report) {
  std::vector<std::string> names;
  std::size_t at = report.find("\r\n");  // after the header
  while (at != std::string::npos && at + 2 < report.size()) {
    const std::size_t from = report.find("\",\"", at) + 3;
    names.push_back(report.substr(from, report.find("\",\"", from) - from));
    at = report.find("\r\n", at + 2);
  }
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

class BadPackedLogs : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadPackedLogs, GiveTheirNoticeAndKeepTheRecordsBefore) {
  const BadRun& bad = GetParam();
  REQUIRE_TEST_TOOL(HaveCommand(bad.Tool), bad.Tool);
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make(bad.Command)) << bad.Command;
  if (bad.Spoil != nullptr) bad.Spoil(dir);
  // The list goes on after it: the MBL313 log, read as ever.
  WriteBytes(dir.File("logs.lst"), "P\r\nMBL313.LOG\r\n");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nlogs.lst\n");
  // A packed log that failed ends the run with 1; one read as text, 0.
  bool failed = false;
  for (const std::string& notice : bad.Notices)
    failed = failed || notice.find("UNRECOGNIZED ENTRY") == std::string::npos;
  EXPECT_EQ(run.Status, failed ? 1 : 0) << run.Stderr;
  std::vector<std::string> told;
  for (const std::string& notice : bad.Notices) told.push_back("karvello: " + notice);
  EXPECT_EQ(Lines(run.Stderr), told);
  std::vector<std::string> records = bad.Records;
  records.push_back("MBL313.LOG");
  EXPECT_EQ(RecordNames(ReadBytes(dir.File("N0CALL.VXR"))), records);
}

INSTANTIATE_TEST_SUITE_P(Program, BadPackedLogs, ::testing::ValuesIn(BadRuns),
                         [](const auto& info) { return std::string(info.param.Name); });

// Wherever a bit of a compressed tar made by the real tools is flipped past
// the stream's signature, a run gives the report of the archive as it was
// packed, or refuses the archive with its notice, status 1, and keeps none
// of its records: no flip changes a count unseen. (Flips of the signature
// itself make a file that is no longer packed.)
TEST(PackedLogs, AFlippedBitOfACompressedTarGivesTheSameReportOrNone) {
  REQUIRE_TEST_TOOL(HaveCommand("gzip") && HaveCommand("bzip2") && HaveCommand("xz"),
                    "gzip, bzip2 or xz");
  const struct {
    const char* Packer;
    std::size_t From;  // past the signature
  } packings[] = {{"gzip -9 -n", 3}, {"bzip2 -9", 10}, {"xz -6", 6}};
  const ExampleLogsDir dir;
  const std::string arguments = "-c N0CALL -t auto -y 1991 P";
  for (const auto& packing : packings) {
    ASSERT_TRUE(dir.Make(std::string("tar --format=ustar --mtime=@0 --owner=0 --group=0 "
                                     "--numeric-owner --mode=0644 -cf - W0RLI.LOG MBL313.LOG "
                                     "MBL512.LOG | ") +
                         packing.Packer + " > P && cp P G && rm -f N0CALL.VXR"));
    const ProgramRun good = RunProgram(dir.Path, "", arguments);
    ASSERT_EQ(good.Status, 0) << good.Stderr;
    const std::string report = ReadBytes(dir.File("N0CALL.VXR"));
    const std::string packed = ReadBytes(dir.File("G"));
    int refused = 0;
    // Every fifth byte, so that a run under the sanitizers stays quick.
    for (std::size_t at = packing.From; at < packed.size(); at += 5) {
      std::string spoilt = packed;
      spoilt[at] = static_cast<char>(spoilt[at] ^ 1);
      WriteBytes(dir.File("P"), spoilt);
      std::filesystem::remove(dir.File("N0CALL.VXR"));
      const ProgramRun run = RunProgram(dir.Path, "", arguments);
      if (run.Status == 0) {
        EXPECT_EQ(ReadBytes(dir.File("N0CALL.VXR")), report) << packing.Packer << " at " << at;
        continue;
      }
      ++refused;
      EXPECT_EQ(run.Status, 1) << packing.Packer << " at " << at << ": " << run.Stderr;
      EXPECT_FALSE(std::filesystem::exists(dir.File("N0CALL.VXR")))
          << packing.Packer << " at " << at << ": " << run.Stderr;
      const bool told = run.Stderr.find(": corrupt data\n") != std::string::npos ||
                        run.Stderr.find(": truncated\n") != std::string::npos;
      EXPECT_TRUE(told) << packing.Packer << " at " << at << ": " << run.Stderr;
    }
    EXPECT_GT(refused * 10, static_cast<int>(packed.size() / 5) * 9) << packing.Packer;
  }
}

// 7z members over a mebibyte, stored and packed, solid with a member after
// them, read as the same logs unpacked.
TEST(PackedLogs, SevenZipMembersOverAMebibyteAreRead) {
  REQUIRE_TEST_TOOL(HaveCommand("7z"), "7z");
  const ExampleLogsDir dir;
  // Lines that differ, as a real log's do: a log of one line over and over
  // packs a thousandfold and is refused as a bomb would be.
  std::string big;
  char line[64];
  for (int i = 0; big.size() <= std::size_t{1} << 20; ++i) {
    std::snprintf(line, sizeof line, "M91%02d%02d%04dSA WB%dTAX ALL@USA #%d\r\n", 1 + i / 2500 % 12,
                  10 + i % 20, i % 2400, i % 7, i * 7919 % 100000);
    big += line;
  }
  WriteBytes(dir.File("BIG.LOG"), big);
  ASSERT_TRUE(dir.Make("7z a -bd -mx=0 S.7z BIG.LOG && 7z a -bd -mx=9 P.7z BIG.LOG W0RLI.LOG"));
  WriteBytes(dir.File("logs.lst"), "S.7z\r\nP.7z\r\n");
  const ProgramRun run = RunProgram(dir.Path, "N0CALL\n1\nlogs.lst\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  const TempDir plain;
  for (const char* name : {"S.7z(BIG.LOG)", "P.7z(BIG.LOG)"}) WriteBytes(plain.File(name), big);
  WriteBytes(plain.File("P.7z(W0RLI.LOG)"), ExampleLog("W0RLI.LOG"));
  WriteBytes(plain.File("logs.lst"), "S.7z(BIG.LOG)\r\nP.7z(BIG.LOG)\r\nP.7z(W0RLI.LOG)\r\n");
  ASSERT_EQ(RunProgram(plain.Path, "N0CALL\n1\nlogs.lst\n").Status, 0);
  EXPECT_TRUE(ReadBytes(dir.File("N0CALL.VXR")) == ReadBytes(plain.File("N0CALL.VXR")));
  EXPECT_EQ(run.Stderr.find("bomb"), std::string::npos) << run.Stderr;
}

// A pipe is read as a file is; a 7z archive, which is read by seeking, is refused.
TEST(PackedLogs, PipesAreReadAndSevenZipFromAPipeIsRefused) {
  REQUIRE_TEST_TOOL(HaveCommand("7z") && HaveCommand("bash"), "7z or bash");
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make("tar czf L.tgz W0RLI.LOG && 7z a -bd L.7z MBL313.LOG"));
  const std::string command = "cd " + ShellQuote(dir.Path) + " && " + KARVELLO_BINARY +
                              " -c N0CALL -t 1 <(cat L.tgz) <(cat L.7z) L.7z 2>&1 </dev/null";
  const std::string output = CommandOutput("bash -c " + ShellQuote(command));
  EXPECT_NE(output.find("7z needs a file, not a pipe"), std::string::npos) << output;
  const std::vector<std::string> names = RecordNames(ReadBytes(dir.File("N0CALL.VXR")));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].substr(names[0].size() - 11), "(W0RLI.LOG)");
  EXPECT_EQ(names[2], "L.7z(MBL313.LOG)");
}

}  // namespace

namespace {

// Short lines, each of a month other than the last: a record of about 70
// bytes for every 9 bytes of text. The days repeat every 300 lines, so that
// gzip packs it some 170 times, well within the limit of its data alone.
std::string AmplifyingLog(int lines) {
  std::string log;
  char line[16];
  unsigned day = 7;
  for (int i = 0; i < lines; ++i) {
    if (i % 300 == 0) day = 7;
    day = (day * 1103515245u + 12345u) % 28u;
    std::snprintf(line, sizeof line, "M91%02d%02u\r\n", i % 12 + 1, day + 1);
    log += line;
  }
  return log;
}

// The records held for a packed log count toward its limits as its data
// does: a small gzip that would add many megabytes to the report is refused
// as a likely bomb, and adds nothing. The same log unpacked is not limited.
TEST(PackedLogs, HeldRecordsCountTowardTheBombLimits) {
  REQUIRE_TEST_TOOL(HaveCommand("gzip"), "gzip");
  constexpr int LogLines = 130000;
  const ExampleLogsDir dir;
  WriteBytes(dir.File("AMP.LOG"), AmplifyingLog(LogLines));
  ASSERT_TRUE(dir.Make("gzip -9 -c AMP.LOG > P && mv AMP.LOG PLAIN.LOG"));
  const auto size = [&](const char* name) { return std::filesystem::file_size(dir.File(name)); };
  ASSERT_LT(size("PLAIN.LOG") / size("P"), PackMostRatio);  // the data alone passes
  ASSERT_GT(size("PLAIN.LOG"), PackRatioFrom);

  WriteBytes(dir.File("logs.lst"), "P\r\nMBL313.LOG\r\n");
  const ProgramRun packed = RunProgram(dir.Path, "N0CALL\n1\nlogs.lst\n");
  EXPECT_EQ(packed.Status, 1) << packed.Stderr;
  EXPECT_EQ(Lines(packed.Stderr),
            std::vector<std::string>{"karvello: P: refused as a likely bomb"});
  EXPECT_EQ(RecordNames(ReadBytes(dir.File("N0CALL.VXR"))), std::vector<std::string>{"MBL313.LOG"});

  std::filesystem::remove(dir.File("N0CALL.VXR"));
  WriteBytes(dir.File("logs.lst"), "PLAIN.LOG\r\n");
  const ProgramRun plain = RunProgram(dir.Path, "N0CALL\n1\nlogs.lst\n");
  EXPECT_EQ(plain.Status, 0) << plain.Stderr;
  EXPECT_EQ(RecordNames(ReadBytes(dir.File("N0CALL.VXR"))).size(),
            static_cast<std::size_t>(LogLines));
}

// A gzip small enough to be read whole with its header, whose records and
// text pass the megabyte from which the ratio counts, at a ratio of about
// 40: its member is held against the bytes read for it, so it is read.
TEST(PackedLogs, ASmallGzipOfManyRecordsAtAFairRatioIsNoBomb) {
  REQUIRE_TEST_TOOL(HaveCommand("gzip"), "gzip");
  constexpr int LogLines = 10000;
  std::string log;
  unsigned number = 7;
  for (int i = 0; i < LogLines; ++i) {
    number = (number * 1103515245u + 12345u) % 1000u;
    char line[64];
    std::snprintf(line, sizeof line, "M91%02d010802SA WB0TAX ALL@USA #%u\r\n", i % 12 + 1, number);
    log += line;
  }
  const ExampleLogsDir dir;
  WriteBytes(dir.File("W.LOG"), log);
  ASSERT_TRUE(dir.Make("gzip -9 W.LOG"));
  ASSERT_LT(std::filesystem::file_size(dir.File("W.LOG.gz")), 65536u);
  const ProgramRun run = RunProgram(dir.Path, "", "-c N0CALL -t w0rli W.LOG.gz");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(RecordNames(ReadBytes(dir.File("N0CALL.VXR"))).size(),
            static_cast<std::size_t>(LogLines));
}

}  // namespace

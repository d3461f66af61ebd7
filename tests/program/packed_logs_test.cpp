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
    WriteBytes(plain.File(name), ExampleLog(example));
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

void PkText(const ExampleLogsDir& dir) {
  WriteBytes(dir.File("P"), "PK\x03\x04 is no zip\r\n" + ExampleLog("W0RLI.LOG"));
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
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(MBL313.LOG): corrupt data"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)", "P(MBL512.LOG)", "P(MBL512.LOG)", "P(MBL512.LOG)"}},
    {"UnsupportedMethod",
     "true",
     "true",
     ImplodedMiddleMember,
     {UnrecognizedIn("P(W0RLI.LOG)"), "P(MBL313.LOG): unsupported compression"},
     {"P(W0RLI.LOG)", "P(W0RLI.LOG)", "P(MBL512.LOG)", "P(MBL512.LOG)", "P(MBL512.LOG)"}},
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
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::vector<std::string> told;
  for (const std::string& notice : bad.Notices) told.push_back("karvello: " + notice);
  EXPECT_EQ(Lines(run.Stderr), told);
  std::vector<std::string> records = bad.Records;
  records.push_back("MBL313.LOG");
  EXPECT_EQ(RecordNames(ReadBytes(dir.File("N0CALL.VXR"))), records);
}

INSTANTIATE_TEST_SUITE_P(Program, BadPackedLogs, ::testing::ValuesIn(BadRuns),
                         [](const auto& info) { return std::string(info.param.Name); });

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
  EXPECT_EQ(packed.Status, 0) << packed.Stderr;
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

}  // namespace

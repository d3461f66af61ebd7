// The archive room on real packed files, made at run time from the example
// logs with the real tools, read from the file and from a pipe.
#include "archive/packed_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/packed_fixtures.h"
#include "support/program_harness.h"
#include "support/test_tools.h"

namespace {

struct Member {
  std::string Name;
  std::string Data;
  bool operator==(const Member&) const = default;
};

void PrintTo(const Member& member, std::ostream* out) {
  *out << member.Name << " (" << member.Data.size() << " bytes)";
}

struct ReadResult {
  PackKind Kind = PackKind::Text;
  std::vector<Member> Members;
  PackFailure Failure = PackFailure::None;  // the first failure, a member's or the archive's
  std::string FailedMember;                 // the member it came in; empty for the archive's
  std::string Text;  // for Text: the head and the rest read from the descriptor
  std::string Rest;  // what the archive's failure left unread
};

PackedFile Packed;

// Reads the head as the text file does: a first read, then more while the
// head may begin a packing.
ReadResult ReadAll(int fd) {
  ReadResult result;
  static char head[PackBlockSize];
  std::size_t filled = 0;
  bool ended = false;
  do {
    const ssize_t got = ::read(fd, head + filled, sizeof head - filled);
    if (got <= 0) {
      ended = true;
      break;
    }
    filled += static_cast<std::size_t>(got);
  } while (filled < sizeof head && PackingWantsMore({head, filled}));
  result.Kind = RecognisePacking(Packed, fd, {head, filled}, ended);
  char block[4096];
  auto readMember = [&](std::string name) {
    Member member{std::move(name), ""};
    std::int64_t got;
    while ((got = ReadPackedData(Packed, block, sizeof block)) > 0)
      member.Data.append(block, static_cast<std::size_t>(got));
    if (got == 0) {
      result.Members.push_back(member);
    } else if (result.Failure == PackFailure::None) {
      result.Failure = Packed.Failure;
      result.FailedMember = member.Name;
    }
  };
  if (result.Kind == PackKind::Compressed) readMember("");
  if (result.Kind == PackKind::Archive)
    while (NextPackedMember(Packed)) readMember(std::string(PackedMemberName(Packed)));
  if (result.Kind == PackKind::Text) {
    result.Text.assign(head, filled);
    ssize_t got;
    while ((got = ::read(fd, block, sizeof block)) > 0)
      result.Text.append(block, static_cast<std::size_t>(got));
  }
  if (result.Failure == PackFailure::None) result.Failure = Packed.Failure;
  std::uint64_t lost = 0;
  PackFailure failure = PackFailure::None;
  result.Rest = PackedRestNotRead(Packed, lost, failure);
  ClosePackedFile(Packed);
  return result;
}

ReadResult ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0) << path;
  ReadResult result = ReadAll(fd);
  ::close(fd);
  return result;
}

// Through a pipe, written in small pieces so that the head is read in several.
ReadResult ReadPipe(const std::string& path) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  const std::string bytes = ReadBytes(path);
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size(); at += 700) {
      const std::size_t size = std::min<std::size_t>(700, bytes.size() - at);
      if (::write(ends[1], bytes.data() + at, size) != static_cast<ssize_t>(size)) break;
    }
    ::close(ends[1]);
  });
  ReadResult result = ReadAll(ends[0]);
  ::close(ends[0]);
  writer.join();
  return result;
}

std::vector<Member> Examples(const std::vector<std::string>& names) {
  std::vector<Member> members;
  for (const std::string& name : names) members.push_back({name, ExampleLog(name)});
  return members;
}

struct PackingCase {
  const char* Name;
  const char* Tool;
  const char* Command;  // makes P in a directory holding the three example logs
  PackKind Kind;
  std::vector<std::string> Members;  // example logs in the archive's order; one for Compressed
  bool FromPipe;                     // also readable from a pipe
};

const PackingCase PackingCases[] = {
    {"ZipStored",
     "zip",
     "zip -q -0 P.zip W0RLI.LOG MBL313.LOG MBL512.LOG && mv P.zip P",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL313.LOG", "MBL512.LOG"},
     true},
    {"ZipDeflated",
     "zip",
     "zip -q -9 P.zip MBL512.LOG W0RLI.LOG && mv P.zip P",
     PackKind::Archive,
     {"MBL512.LOG", "W0RLI.LOG"},
     true},
    {"Lzh",
     "lha",
     "lha a P.lzh W0RLI.LOG MBL313.LOG >/dev/null && mv P.lzh P",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL313.LOG"},
     true},
    {"Tar",
     "tar",
     "tar cf P MBL313.LOG W0RLI.LOG",
     PackKind::Archive,
     {"MBL313.LOG", "W0RLI.LOG"},
     true},
    {"TarGz",
     "gzip",
     "tar czf P W0RLI.LOG MBL512.LOG",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL512.LOG"},
     true},
    {"TarXz",
     "xz",
     "tar cJf P W0RLI.LOG MBL313.LOG MBL512.LOG",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL313.LOG", "MBL512.LOG"},
     true},
    {"TarBz2", "bzip2", "tar cjf P MBL512.LOG", PackKind::Archive, {"MBL512.LOG"}, true},
    {"TarLz",
     "lzip",
     "tar cf - W0RLI.LOG MBL512.LOG | lzip > P",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL512.LOG"},
     true},
    {"TarZst",
     "zstd",
     "tar cf - W0RLI.LOG MBL313.LOG | zstd -q > P",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL313.LOG"},
     true},
    // Zeros after the stream (a tape's padding) end it, as libarchive has it.
    {"TarGzPaddedWithZeros",
     "gzip",
     "tar czf P W0RLI.LOG MBL512.LOG && head -c 5000 /dev/zero >> P",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL512.LOG"},
     true},
    {"Cpio",
     "cpio",
     "printf 'W0RLI.LOG\\nMBL313.LOG\\n' | cpio -o -H newc --quiet > P",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL313.LOG"},
     true},
    {"SevenZip",
     "7z",
     "7z a -bd P.7z W0RLI.LOG MBL313.LOG >/dev/null && mv P.7z P",
     PackKind::Archive,
     {"MBL313.LOG", "W0RLI.LOG"},
     false},  // 7z sorts its members
    {"Cab",
     "gcab",
     "gcab -c P W0RLI.LOG MBL512.LOG",
     PackKind::Archive,
     {"W0RLI.LOG", "MBL512.LOG"},
     true},
    {"Gzip", "gzip", "gzip -c W0RLI.LOG > P", PackKind::Compressed, {"W0RLI.LOG"}, true},
    {"Bzip2", "bzip2", "bzip2 -c MBL313.LOG > P", PackKind::Compressed, {"MBL313.LOG"}, true},
    {"Xz", "xz", "xz -c MBL512.LOG > P", PackKind::Compressed, {"MBL512.LOG"}, true},
    {"Lzma", "xz", "xz --format=lzma -c W0RLI.LOG > P", PackKind::Compressed, {"W0RLI.LOG"}, true},
    {"Zstd", "zstd", "zstd -q -c MBL313.LOG > P", PackKind::Compressed, {"MBL313.LOG"}, true},
    {"Lzip", "lzip", "lzip -c MBL512.LOG > P", PackKind::Compressed, {"MBL512.LOG"}, true},
    {"Compress",
     "compress",
     "compress -c W0RLI.LOG > P",
     PackKind::Compressed,
     {"W0RLI.LOG"},
     true},
};

class Packings : public ::testing::TestWithParam<PackingCase> {};

TEST_P(Packings, EachMemberComesWholeInTheArchivesOrder) {
  const PackingCase& packing = GetParam();
  REQUIRE_TEST_TOOL(HaveCommand(packing.Tool), packing.Tool);
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make(packing.Command)) << packing.Command;
  std::vector<Member> expected = Examples(packing.Members);
  if (packing.Kind == PackKind::Compressed) expected[0].Name = "";
  for (const bool pipe : {false, true}) {
    if (pipe && !packing.FromPipe) continue;
    const ReadResult read = pipe ? ReadPipe(dir.File("P")) : ReadFile(dir.File("P"));
    EXPECT_EQ(read.Kind, packing.Kind) << (pipe ? "pipe" : "file");
    EXPECT_EQ(read.Failure, PackFailure::None) << (pipe ? "pipe" : "file");
    EXPECT_EQ(read.Members, expected) << (pipe ? "pipe" : "file");
  }
}

void PrintTo(const PackingCase& packing, std::ostream* out) {
  *out << packing.Name;
}

INSTANTIATE_TEST_SUITE_P(Archive, Packings, ::testing::ValuesIn(PackingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PackedFile, DirectoriesAndLinksArePassedOver) {
  const ExampleLogsDir dir;
  ASSERT_TRUE(
      dir.Make("mkdir -p LOGS && cp W0RLI.LOG LOGS/ && ln -s W0RLI.LOG LINK.LOG && "
               "zip -q -y P.zip LOGS LOGS/W0RLI.LOG LINK.LOG MBL313.LOG && mv P.zip P && "
               "ln W0RLI.LOG HARD.LOG && tar cf T LOGS LINK.LOG W0RLI.LOG HARD.LOG"));
  EXPECT_EQ(ReadFile(dir.File("P")).Members,
            (std::vector<Member>{{"LOGS/W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                                 {"MBL313.LOG", ExampleLog("MBL313.LOG")}}));
  EXPECT_EQ(ReadFile(dir.File("T")).Members,
            (std::vector<Member>{{"LOGS/W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                                 {"W0RLI.LOG", ExampleLog("W0RLI.LOG")}}));
}

// Names keep their bytes as the archive gives them; libarchive's ZIP and LZH
// readers alone turn a DOS '\\' into '/'.
TEST(PackedFile, MemberNamesComeAsStored) {
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make("cp W0RLI.LOG 'C:\\LOGS\\W0RLI.LOG' && tar cf T 'C:\\LOGS\\W0RLI.LOG'"));
  MakeStoredZip(dir.File("P"), {{"C:\\LOGS\\W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                                {"LOG\xE9.TXT", ExampleLog("MBL313.LOG")}});
  EXPECT_EQ(ReadFile(dir.File("T")).Members,
            (std::vector<Member>{{"C:\\LOGS\\W0RLI.LOG", ExampleLog("W0RLI.LOG")}}));
  EXPECT_EQ(ReadFile(dir.File("P")).Members,
            (std::vector<Member>{{"C:/LOGS/W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                                 {"LOG\xE9.TXT", ExampleLog("MBL313.LOG")}}));
}

struct BadCase {
  const char* Name;
  const char* Tool;
  const char* Command;             // makes P, or Q for Spoil to make P from
  void (*Spoil)(ExampleLogsDir&);  // or nothing
  std::vector<std::string> Whole;  // members read whole, before and after the failure
  PackFailure Failure;
  const char* FailedMember;  // the member that failed; empty for the archive itself
};
// A failure names the case, not its bytes.
void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.Name;
}

// Stored W0RLI.LOG, MBL313.LOG and MBL512.LOG, the second spoilt.
void CorruptSecondMember(ExampleLogsDir& dir) {
  const std::string path = dir.File("P");
  MakeStoredZip(path, {{"W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                       {"MBL313.LOG", ExampleLog("MBL313.LOG")},
                       {"MBL512.LOG", ExampleLog("MBL512.LOG")}});
  // Its last data byte: its data follows a 30-byte header and its name.
  FlipByte(path, 30 + 9 + 1146 + 30 + 10 + 596 - 1);
}

void ImplodedSecondMember(ExampleLogsDir& dir) {
  MakeStoredZip(dir.File("P"),
                {{"W0RLI.LOG", ExampleLog("W0RLI.LOG")},
                 {"MBL313.LOG", ExampleLog("MBL313.LOG")},
                 {"MBL512.LOG", ExampleLog("MBL512.LOG")}},
                {0, 6, 0});
}

// Deflated, the second's packed data spoilt: libarchive gives up in it, and
// a fresh reader goes on after it.
void CorruptSecondDeflatedMember(ExampleLogsDir& dir) {
  ASSERT_TRUE(dir.Make("zip -q -9 P.zip W0RLI.LOG MBL313.LOG MBL512.LOG && mv P.zip P"));
  const std::string zip = ReadBytes(dir.File("P"));
  FlipByte(dir.File("P"), static_cast<long>(zip.find("MBL313.LOG") + 10 + 50));
}

// A byte of a compressed stream's check at its end (gzip's CRC-32 and
// length, bzip2's stream CRC, xz's index and footer, lzip's CRC-32, zstd's
// checksum).
template <std::size_t FromEnd>
void SpoilFromTheEnd(ExampleLogsDir& dir) {
  FlipByte(dir.File("P"), static_cast<long>(ReadBytes(dir.File("P")).size() - FromEnd));
}

const BadCase BadCases[] = {
    {"GzipCrcSpoilt",
     "gzip",
     "gzip -c W0RLI.LOG > P",
     SpoilFromTheEnd<8>,
     {},
     PackFailure::Corrupt,
     ""},
    {"GzipLengthSpoilt",
     "gzip",
     "gzip -c W0RLI.LOG > P",
     SpoilFromTheEnd<1>,
     {},
     PackFailure::Corrupt,
     ""},
    {"TarGzCrcSpoilt",
     "gzip",
     "tar czf P W0RLI.LOG MBL313.LOG",
     SpoilFromTheEnd<6>,
     {},
     PackFailure::Corrupt,
     ""},
    {"Bzip2CrcSpoilt",
     "bzip2",
     "bzip2 -c W0RLI.LOG > P",
     SpoilFromTheEnd<2>,
     {},
     PackFailure::Corrupt,
     ""},
    {"XzIndexSpoilt",
     "xz",
     "xz -c W0RLI.LOG > P",
     SpoilFromTheEnd<16>,
     {},
     PackFailure::Corrupt,
     ""},
    {"LzipCrcSpoilt",
     "lzip",
     "lzip -c W0RLI.LOG > P",
     SpoilFromTheEnd<20>,
     {},
     PackFailure::Corrupt,
     ""},
    {"ZstdChecksumSpoilt",
     "zstd",
     "zstd -q -c W0RLI.LOG > P",
     SpoilFromTheEnd<1>,
     {},
     PackFailure::Corrupt,
     ""},
    {"CorruptDeflatedMember",
     "zip",
     "true",
     CorruptSecondDeflatedMember,
     {"W0RLI.LOG", "MBL512.LOG"},
     PackFailure::Corrupt,
     "MBL313.LOG"},
    // A member that fails on its own leaves the archive's other members readable.
    {"Encrypted",
     "zip",
     "zip -q -0 P.zip MBL313.LOG && zip -q -P secret P.zip W0RLI.LOG && "
     "zip -q P.zip MBL512.LOG && mv P.zip P",
     nullptr,
     {"MBL313.LOG", "MBL512.LOG"},
     PackFailure::Encrypted,
     "W0RLI.LOG"},
    {"CorruptMember",
     "true",
     "true",
     CorruptSecondMember,
     {"W0RLI.LOG", "MBL512.LOG"},
     PackFailure::Corrupt,
     "MBL313.LOG"},
    {"UnsupportedMethod",
     "true",
     "true",
     ImplodedSecondMember,
     {"W0RLI.LOG", "MBL512.LOG"},
     PackFailure::UnsupportedMethod,
     "MBL313.LOG"},
    // A tar's members lie in 512-byte blocks: W0RLI.LOG from 512, MBL313.LOG's data from 2560.
    {"TruncatedTar",
     "tar",
     "tar cf Q W0RLI.LOG MBL313.LOG && head -c 2800 Q > P",
     nullptr,
     {"W0RLI.LOG"},
     PackFailure::Truncated,
     "MBL313.LOG"},
    {"TruncatedZip",
     "zip",
     "zip -q -0 Q.zip W0RLI.LOG MBL313.LOG && head -c 1400 Q.zip > P",
     nullptr,
     {"W0RLI.LOG"},
     PackFailure::Truncated,
     "MBL313.LOG"},
    {"TruncatedGzip",
     "gzip",
     "gzip -c W0RLI.LOG | head -c 300 > P",
     nullptr,
     {},
     PackFailure::Truncated,
     ""},
    // Past tar's end, what is left of the stream is read too, within the limits.
    {"BombAfterTheTarEnd",
     "gzip",
     "(tar cf - W0RLI.LOG && head -c 200000000 /dev/zero) | gzip -9 > P",
     nullptr,
     {"W0RLI.LOG"},
     PackFailure::LikelyBomb,
     ""},
    {"Bomb",
     "zstd",
     "yes 'M9112010802SA WB0TAX ALL@USA #1201 Club meeting tonight' | "
     "head -c 200000000 | zstd -q -c > P",
     nullptr,
     {},
     PackFailure::LikelyBomb,
     ""},
};

class BadPackings : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPackings, FailWithTheirReasonAfterTheMembersBefore) {
  const BadCase& bad = GetParam();
  REQUIRE_TEST_TOOL(HaveCommand(bad.Tool), bad.Tool);
  ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make(bad.Command)) << bad.Command;
  if (bad.Spoil != nullptr) bad.Spoil(dir);
  const ReadResult read = ReadFile(dir.File("P"));
  EXPECT_NE(read.Kind, PackKind::Text);
  EXPECT_EQ(read.Failure, bad.Failure) << PackFailureReason(read.Failure);
  EXPECT_EQ(read.FailedMember, bad.FailedMember);
  EXPECT_EQ(read.Members, Examples(bad.Whole));
}

// gzip streams one after another (cat A.gz B.gz) are one text, each stream
// checked by its own trailer.
TEST(PackedFile, GzipStreamsOneAfterAnotherAreOneText) {
  REQUIRE_TEST_TOOL(HaveCommand("gzip"), "gzip");
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make("gzip -c W0RLI.LOG > P && gzip -c MBL313.LOG >> P"));
  const std::vector<Member> both = {{"", ExampleLog("W0RLI.LOG") + ExampleLog("MBL313.LOG")}};
  for (const bool pipe : {false, true}) {
    const ReadResult read = pipe ? ReadPipe(dir.File("P")) : ReadFile(dir.File("P"));
    EXPECT_EQ(read.Failure, PackFailure::None) << (pipe ? "pipe" : "file");
    EXPECT_EQ(read.Members, both) << (pipe ? "pipe" : "file");
  }
  const std::size_t first = ReadBytes(dir.File("P")).find("\x1F\x8B\x08", 1);
  ASSERT_NE(first, std::string::npos);
  FlipByte(dir.File("P"), static_cast<long>(first - 8));  // the first stream's CRC-32
  for (const bool pipe : {false, true}) {
    const ReadResult read = pipe ? ReadPipe(dir.File("P")) : ReadFile(dir.File("P"));
    EXPECT_EQ(read.Failure, PackFailure::Corrupt) << (pipe ? "pipe" : "file");
    EXPECT_TRUE(read.Members.empty()) << (pipe ? "pipe" : "file");
  }
}

INSTANTIATE_TEST_SUITE_P(Archive, BadPackings, ::testing::ValuesIn(BadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TextCase {
  const char* Name;
  std::string Bytes;
  PackKind Kind;
};
// A failure names the case, not its bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.Name;
}

const TextCase TextCases[] = {
    {"BeginsWithPk", "PK TO W0RLI\r\nC9112010800   N0CALL connected\r\n", PackKind::Text},
    {"BeginsWithTheStartOfAZipSignature", "PK\x03 not a zip\r\n", PackKind::Text},
    {"BeginsWithTheStartOfAGzipSignature", "\x1F\x8B text\r\n", PackKind::Text},
    {"BeginsWithDigitsLikeCpio", "0707010 not cpio\r\n", PackKind::Text},
    {"BeginsWithBzh", "BZh9 not bzip2, a line long enough\r\n", PackKind::Text},
    {"OnlyAnEndMark", "\x1A", PackKind::Text},
    {"EndMarkThenText", "\x1A trailing text\r\n", PackKind::Text},
    {"Arc", std::string("\x1A\x08W0RLI.LOG\0\0\0\0\x10\0\0\0", 20), PackKind::Arc},
    {"Arj", std::string("\x60\xEA\x29\x00", 4), PackKind::Arj},
    {"Empty", "", PackKind::Text},
};

class TextHeads : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextHeads, AreTextUnlessTheyAreArcOrArjAndKeepEveryByte) {
  const TextCase& text = GetParam();
  const TempDir dir;
  WriteBytes(dir.File("T"), text.Bytes);
  for (const bool pipe : {false, true}) {
    const ReadResult read = pipe ? ReadPipe(dir.File("T")) : ReadFile(dir.File("T"));
    EXPECT_EQ(read.Kind, text.Kind) << (pipe ? "pipe" : "file");
    if (text.Kind == PackKind::Text) {
      EXPECT_EQ(read.Text, text.Bytes) << (pipe ? "pipe" : "file");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Archive, TextHeads, ::testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A whole signature, then what no reader opens: packed all the same, with the reason.
struct SignedCase {
  const char* Name;
  std::string Bytes;
  PackFailure Failure;
};

const SignedCase SignedCases[] = {
    {"ZipSignatureThenText", std::string("PK\x03\x04\x14\0\0\0\x08\0 not a zip at all\r\n"),
     PackFailure::Truncated},
    {"ZipSignatureAlone", "PK\x03\x04", PackFailure::Truncated},
    {"GzipHeaderAlone", std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10), PackFailure::Truncated},
    {"CabSignatureThenText", std::string("MSCF\0\0\0\0", 8) + std::string(200, 'x'),
     PackFailure::Truncated},  // its size field, "xxxx", says far more
    {"SevenZipStartHeaderPointingPastTheEnd",
     std::string("7z\xBC\xAF\x27\x1C\0\x04", 8) + std::string(24, '\x7F') + "text",
     PackFailure::Truncated},
};

void PrintTo(const SignedCase& signed_, std::ostream* out) {
  *out << signed_.Name;
}

class SignedHeads : public ::testing::TestWithParam<SignedCase> {};

TEST_P(SignedHeads, AreNeverText) {
  const SignedCase& signed_ = GetParam();
  const TempDir dir;
  WriteBytes(dir.File("T"), signed_.Bytes);
  const ReadResult read = ReadFile(dir.File("T"));
  EXPECT_NE(read.Kind, PackKind::Text);
  EXPECT_EQ(read.Failure, signed_.Failure) << PackFailureReason(read.Failure);
  EXPECT_TRUE(read.Members.empty());
}

INSTANTIATE_TEST_SUITE_P(Archive, SignedHeads, ::testing::ValuesIn(SignedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Wherever a bit of a compressed tar is flipped (by the real tools, with
// fixed times and owners, so that every run flips the same bytes), the
// reading either gives every member as it was packed or fails: a break in
// the stream shows where it comes, and what the decoder takes for sound
// data is caught by the stream's check at its end, after tar's end blocks
// (gzip's CRC-32 and length, bzip2's CRCs, xz's check). A failure may come
// after members that were given whole: the caller drops them all.
struct FlippedCase {
  const char* Name;
  const char* Tool;
  const char* Packer;
  std::size_t From;  // the first byte flipped: past the stream's own header
  std::size_t Step;  // every Step-th byte, so that the slower tools stay quick
};

void PrintTo(const FlippedCase& c, std::ostream* out) {
  *out << c.Name;
}

const FlippedCase FlippedCases[] = {
    {"TarGz", "gzip", "gzip -9 -n", 10, 1},
    {"TarBz2", "bzip2", "bzip2 -9", 10, 1},  // past "BZh9" and the block's magic
    {"TarXz", "xz", "xz -6", 12, 1},
    {"TarZst", "zstd", "zstd -q -19", 4, 1},
    {"TarLz", "lzip", "lzip -9", 6, 1},  // past "LZIP", its version and its dictionary's size
};

class FlippedBits : public ::testing::TestWithParam<FlippedCase> {};

TEST_P(FlippedBits, GiveEveryMemberWholeOrFail) {
  const FlippedCase& flipped = GetParam();
  REQUIRE_TEST_TOOL(HaveCommand(flipped.Tool), flipped.Tool);
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make(std::string("tar --format=ustar --mtime=@0 --owner=0 --group=0 "
                                   "--numeric-owner --mode=0644 -cf - W0RLI.LOG MBL313.LOG "
                                   "MBL512.LOG | ") +
                       flipped.Packer + " > G"));
  const std::string packed = ReadBytes(dir.File("G"));
  const std::vector<Member> examples = Examples({"W0RLI.LOG", "MBL313.LOG", "MBL512.LOG"});
  ASSERT_EQ(ReadFile(dir.File("G")).Members, examples);
  int failed = 0;
  int whole = 0;
  std::vector<std::size_t> garbled;
  for (std::size_t at = flipped.From; at < packed.size(); at += flipped.Step) {
    std::string spoilt = packed;
    spoilt[at] = static_cast<char>(spoilt[at] ^ 1);
    WriteBytes(dir.File("P"), spoilt);
    // From a pipe only every tenth: a thread each.
    const ReadResult read = at % 10 == 0 ? ReadPipe(dir.File("P")) : ReadFile(dir.File("P"));
    if (read.Failure != PackFailure::None) {
      ++failed;
    } else if (read.Members == examples) {
      ++whole;  // a bit the stream does not use (a header's flag, padding)
    } else {
      garbled.push_back(at);
    }
  }
  EXPECT_GT(failed, 100);
  EXPECT_EQ(garbled, std::vector<std::size_t>{})
      << garbled.size() << " flips read without a failure, not as packed (" << failed << " failed, "
      << whole << " whole)";
}

INSTANTIATE_TEST_SUITE_P(Archive, FlippedBits, ::testing::ValuesIn(FlippedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A member that is packed again is read from the outer one's member data.
TEST(PackedFile, APackedMemberIsReadFromItsArchive) {
  REQUIRE_TEST_TOOL(HaveCommand("zip"), "zip");
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make("zip -q -9 IN.ZIP W0RLI.LOG MBL313.LOG && tar cf P IN.ZIP MBL512.LOG"));
  static PackedFile inner;
  const int fd = ::open(dir.File("P").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  static char head[PackBlockSize];
  const ssize_t size = ::read(fd, head, sizeof head);
  ASSERT_GT(size, 0);
  ASSERT_EQ(RecognisePacking(Packed, fd, {head, static_cast<std::size_t>(size)}, true),
            PackKind::Archive);
  ASSERT_TRUE(NextPackedMember(Packed));
  EXPECT_EQ(PackedMemberName(Packed), "IN.ZIP");
  const std::int64_t got = ReadPackedData(Packed, head, sizeof head);
  ASSERT_GT(got, 0);
  ASSERT_EQ(RecognisePackedMember(inner, Packed, {head, static_cast<std::size_t>(got)}, false),
            PackKind::Archive);
  std::vector<Member> members;
  char block[4096];
  while (NextPackedMember(inner)) {
    Member member{std::string(PackedMemberName(inner)), ""};
    for (std::int64_t read; (read = ReadPackedData(inner, block, sizeof block)) > 0;)
      member.Data.append(block, static_cast<std::size_t>(read));
    members.push_back(member);
  }
  EXPECT_EQ(inner.Failure, PackFailure::None);
  EXPECT_EQ(members, Examples({"W0RLI.LOG", "MBL313.LOG"}));
  ClosePackedFile(inner);
  ASSERT_TRUE(NextPackedMember(Packed));
  EXPECT_EQ(PackedMemberName(Packed), "MBL512.LOG");
  ClosePackedFile(Packed);
  ::close(fd);
}

TEST(PackedFile, ArcMadeByArcIsRecognised) {
  REQUIRE_TEST_TOOL(HaveCommand("arc"), "arc");
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make("arc a P.ARC W0RLI.LOG MBL313.LOG >/dev/null && mv P.ARC P"));
  EXPECT_EQ(ReadFile(dir.File("P")).Kind, PackKind::Arc);
}

TEST(PackedFile, SevenZipFromAPipeNeedsSeeking) {
  REQUIRE_TEST_TOOL(HaveCommand("7z"), "7z");
  const ExampleLogsDir dir;
  ASSERT_TRUE(dir.Make("7z a -bd P.7z W0RLI.LOG >/dev/null && mv P.7z P"));
  const ReadResult read = ReadPipe(dir.File("P"));
  EXPECT_EQ(read.Kind, PackKind::Archive);
  EXPECT_EQ(read.Failure, PackFailure::NeedsSeeking);
}

}  // namespace

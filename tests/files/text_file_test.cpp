#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "files/text_file_in_place.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// Reads the whole file as the scan does: while not at the end, read a line.
// A regular file is read twice, its lines copied and seen in place, and both
// readings must agree; a line seen in place must also still be there after the
// test for the end that follows it.
template <std::size_t Capacity = 255>
std::vector<std::string> ReadAllLines(const std::string& path,
                                      TextLineEnds rule = TextLineEnds::PcText) {
  static TextFile file;
  OpenTextFile(file, path);
  EXPECT_EQ(file.Result, 0);
  if (rule == TextLineEnds::LfOnly) EndLinesAtLfOnly(file, file.Next);
  std::vector<std::string> lines;
  FixedText<Capacity> line;
  while (!TextFileAtEnd(file)) {
    ReadTextLine(file, line);
    lines.emplace_back(line.View());
  }
  EXPECT_EQ(file.Result, 0);
  CloseTextFile(file);
  if (!std::filesystem::is_regular_file(path)) return lines;

  OpenTextFile(file, path);
  EXPECT_EQ(file.Result, 0);
  if (rule == TextLineEnds::LfOnly) EndLinesAtLfOnly(file, file.Next);
  std::vector<std::string> inPlace;
  std::string_view last;
  std::string lastCopy;
  std::fill(std::begin(line.Chars), std::end(line.Chars), '7');
  while (!TextFileAtEnd(file)) {
    last = ReadTextLineInPlace(file, line.Chars, Capacity);
    // A line shorter than its room is followed by its line end, or by a CR
    // where it was copied, never by what a copy before it left.
    if (last.size() < Capacity) {
      const char after = last.data()[last.size()];
      EXPECT_TRUE(after == '\r' || after == '\n')
          << "line " << inPlace.size() << " is followed by " << static_cast<int>(after);
    }
    lastCopy = last;
    inPlace.push_back(lastCopy);
  }
  EXPECT_EQ(std::string(last), lastCopy) << "the last line was overwritten at the end";
  EXPECT_EQ(file.Result, 0);
  CloseTextFile(file);
  EXPECT_EQ(inPlace, lines) << "lines seen in place differ from those copied";
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextFileRead, LineEndsAndEndOfFile) {
  struct Case {
    const char* Note;
    std::string Bytes;
    Lines Expected;
  };
  const Case cases[] = {
      {"CR LF is one line end", "a\r\nb\r\n", {"a", "b"}},
      {"CR alone ends a line", "a\rb\r", {"a", "b"}},
      {"a lone LF ends a line", "a\nb\n", {"a", "b"}},
      {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"empty lines by CR LF", "a\r\n\r\nb", {"a", "", "b"}},
      {"empty lines by LF", "a\n\nb", {"a", "", "b"}},
      {"CR CR is two ends", "a\r\rb", {"a", "", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"last line without a line end", "abc", {"abc"}},
      {"a final line end makes no extra line", "a\r\n", {"a"}},
      {"only a line end", "\r\n", {""}},
      {"no data", "", {}},
      {"only Ctrl-Z", "\x1a", {}},
      {"only Ctrl-Z, twice", "\x1a\x1a", {}},
      {"Ctrl-Z after a line end",
       "a\r\n\x1a"
       "b\r\n",
       {"a"}},
      {"Ctrl-Z inside a line",
       "ab\x1a"
       "cd\r\nef",
       {"ab"}},
      {"Ctrl-Z right after CR", "ab\r\x1a\n", {"ab"}},
      {"NUL, control and high bytes are text", "a\0b\x01\x7f\xff\t\r\n"s, {"a\0b\x01\x7f\xff\t"s}},
      {"blank lines are lines", " \r\n  \r\n", {" ", "  "}},
      {"other control bytes inside long lines are text",
       "\t\tA\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
       "\x17\x18\x19\x1b\x1c\x1d\x1e\x1fZ\r\nnext",
       {"\t\tA\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
        "\x17\x18\x19\x1b\x1c\x1d\x1e\x1fZ",
        "next"}},
      {"high bytes that look like line ends are text",
       "\x8a\x8d\x9a\x8a\x8d\x9a\x8a\x8d\x9a\x8a\x8d\x9a\n\x8a",
       {"\x8a\x8d\x9a\x8a\x8d\x9a\x8a\x8d\x9a\x8a\x8d\x9a", "\x8a"}},
      {"a line end at every offset of a word",
       "abcdefg\nabcdef\nabcde\r\nabcd\rabc\x1a",
       {"abcdefg", "abcdef", "abcde", "abcd", "abc"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir.File("log"), c.Bytes);
    EXPECT_EQ(ReadAllLines(dir.File("log")), c.Expected) << c.Note;
  }
}

// A UTF-8 byte-order mark at the very start belongs to no line; anywhere
// else, or cut short, its bytes are text.
TEST(TextFileRead, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  struct Case {
    const char* Note;
    std::string Bytes;
    Lines Expected;
  };
  const Case cases[] = {
      {"before the first line", "\xEF\xBB\xBFlogs.txt\r\nnext", {"logs.txt", "next"}},
      {"alone", "\xEF\xBB\xBF", {}},
      {"before a line end", "\xEF\xBB\xBF\r\na", {"", "a"}},
      {"before Ctrl-Z", "\xEF\xBB\xBF\x1a", {}},
      {"only one",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       {"\xEF\xBB\xBF"
        "a"}},
      {"at a later line",
       "a\r\n\xEF\xBB\xBF"
       "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      {"cut short",
       "\xEF\xBB"
       "a",
       {"\xEF\xBB"
        "a"}},
      {"two bytes of it", "\xEF\xBB", {"\xEF\xBB"}},
      {"one byte", "\xEF", {"\xEF"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir.File("log"), c.Bytes);
    EXPECT_EQ(ReadAllLines(dir.File("log")), c.Expected) << c.Note;
  }
}

// From a pipe the mark may come a byte at a time, and a first line that
// cannot be one is not waited on.
TEST(TextFileRead, AByteOrderMarkThroughAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string path = "/proc/self/fd/" + std::to_string(fds[0]);
  ASSERT_EQ(write(fds[1], "\xEF", 1), 1);
  ASSERT_EQ(write(fds[1], "\xBB", 1), 1);
  ASSERT_EQ(write(fds[1], "\xBFname\r\n", 7), 7);
  close(fds[1]);
  EXPECT_EQ(ReadAllLines(path), Lines{"name"});
  close(fds[0]);

  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "A", 1), 1);  // the writer stays open: a wait would never end
  static TextFile file;
  OpenTextFile(file, "/proc/self/fd/" + std::to_string(fds[0]));
  EXPECT_EQ(file.Result, 0);
  EXPECT_FALSE(TextFileAtEnd(file));
  CloseTextFile(file);
  close(fds[0]);
  close(fds[1]);
}

TEST(TextFileRead, UnixLogReadsLikeItsPcTwin) {
  TempDir dir;
  std::string pc, unix;
  for (int i = 0; i < 5000; ++i) {
    std::string line =
        "M9105" + std::to_string(i % 31) + " 1234FA W1AW " + std::string(i % 300, 'x');
    if (i % 97 == 0) line.clear();
    pc += line + "\r\n";
    unix += line + "\n";
  }
  WriteBytes(dir.File("pc"), pc);
  WriteBytes(dir.File("unix"), unix);
  Lines pcLines = ReadAllLines(dir.File("pc"));
  EXPECT_EQ(pcLines.size(), 5000u);
  EXPECT_EQ(ReadAllLines(dir.File("unix")), pcLines);
}

TEST(TextFileRead, LongerLinesAreCutAndTheirRestSkipped) {
  TempDir dir;
  WriteBytes(dir.File("log"),
             std::string(300, 'x') + "\r\nnext\r\n" + std::string(100, 'n') + "\n");
  EXPECT_EQ(ReadAllLines(dir.File("log")),
            (Lines{std::string(255, 'x'), "next", std::string(100, 'n')}));
  // A list line names its file by its first 80 characters.
  EXPECT_EQ(ReadAllLines<80>(dir.File("log")),
            (Lines{std::string(80, 'x'), "next", std::string(80, 'n')}));
}

TEST(TextFileRead, TenMegabyteLine) {
  TempDir dir;
  WriteBytes(dir.File("log"), std::string(10 * 1024 * 1024, 'y') + "\r\nz");
  EXPECT_EQ(ReadAllLines(dir.File("log")), (Lines{std::string(255, 'y'), "z"}));
}

TEST(TextFileRead, LineEndsAcrossBufferRefills) {
  struct Case {
    const char* Note;
    std::string Tail;  // bytes right after the first buffer's worth of text
    Lines Expected;
  };
  // The first buffer holds TextFileBufferSize - 1 bytes of text and one byte of Tail.
  const std::string head(TextFileBufferSize - 1, 'h');
  const Case cases[] = {
      {"CR ends a buffer, LF starts the next", "\r\nb", {std::string(255, 'h'), "b"}},
      {"CR ends a buffer, text follows", "\rb", {std::string(255, 'h'), "b"}},
      {"LF ends a buffer", "\nb", {std::string(255, 'h'), "b"}},
      {"Ctrl-Z ends a buffer",
       "\x1a"
       "b",
       {std::string(255, 'h')}},
      {"CR ends a buffer and the data", "\r", {std::string(255, 'h')}},
      {"Ctrl-Z starts the next buffer", "\r\x1a", {std::string(255, 'h')}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir.File("log"), head + c.Tail);
    EXPECT_EQ(ReadAllLines(dir.File("log")), c.Expected) << c.Note;
  }
  // Short lines that straddle the refill keep every byte.
  std::string many;
  Lines expected;
  for (int i = 0; many.size() < 3 * TextFileBufferSize; ++i) {
    expected.push_back(std::to_string(i));
    many += expected.back() + (i % 2 ? "\r\n" : "\n");
  }
  WriteBytes(dir.File("many"), many);
  EXPECT_EQ(ReadAllLines(dir.File("many")), expected);
  // The last line ends with the buffer and the refill that finds the end mark
  // brings a whole buffer of bytes after it: the line must outlive that test.
  std::string edge;
  Lines edgeLines;
  while (edge.size() < TextFileBufferSize - 16) {
    edge += "abcdefgh\r\n";
    edgeLines.push_back("abcdefgh");
  }
  const std::string last(TextFileBufferSize - 2 - edge.size(), 'l');
  edge += last + "\r\n";
  edgeLines.push_back(last);
  edge += "\x1a" + std::string(TextFileBufferSize, 'z');
  WriteBytes(dir.File("edge"), edge);
  EXPECT_EQ(ReadAllLines(dir.File("edge")), edgeLines);
}

// The PC text convention byte by byte, as a plain model to check the fast
// reader against.
Lines ModelLines(const std::string& bytes, std::size_t capacity) {
  Lines lines;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] != '\x1a') {
    std::string line;
    while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n' && bytes[at] != '\x1a') {
      if (line.size() < capacity) line += bytes[at];
      ++at;
    }
    lines.push_back(line);
    if (at == bytes.size() || bytes[at] == '\x1a') break;
    if (bytes[at++] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

// Lines are taken a block of bytes at a time: every length around a block's
// edge, with each line end falling on and beside it, reads as the model says,
// for the scan's lines and for the shorter ones of a list.
TEST(TextFileRead, EveryLineLengthAroundTheBlockEdge) {
  const std::string ends[] = {"\r\n", "\r", "\n", "\r\r", "\n\r", "\x1a"};
  TempDir dir;
  for (const std::string& end : ends) {
    for (std::size_t lead = 0; lead < 3; ++lead) {
      std::string bytes(lead, '\n');
      for (std::size_t length = 0; length <= 140; ++length) {
        std::string line(length, static_cast<char>('a' + length % 26));
        if (length > 2) line[length / 2] = '\t';
        bytes += line + (end == "\x1a" ? "\r\n" : end);
      }
      // A Ctrl-Z inside the first block of an otherwise long line ends the file there.
      if (end == "\x1a") bytes += std::string(40, 'z') + end + std::string(100, 'q') + "\r\n";
      WriteBytes(dir.File("log"), bytes);
      EXPECT_EQ(ReadAllLines(dir.File("log")), ModelLines(bytes, 255))
          << "end " << static_cast<int>(end[0]) << ", lead " << lead;
      EXPECT_EQ(ReadAllLines<80>(dir.File("log")), ModelLines(bytes, 80));
      EXPECT_EQ(ReadAllLines<10>(dir.File("log")), ModelLines(bytes, 10));
    }
  }
}

// Short lines near the end of the first buffer, each of them ending in a CR
// LF that the refill splits.
TEST(TextFileRead, ShortLinesEndingAtTheBufferEdge) {
  TempDir dir;
  for (std::size_t before = TextFileBufferSize - 70; before < TextFileBufferSize; ++before) {
    std::string bytes;
    while (bytes.size() + 41 <= before) bytes += std::string(40, 'f') + "\n";
    if (bytes.size() < before) bytes += std::string(before - bytes.size() - 1, 'g') + "\n";
    // Its CR is the buffer's last byte, its LF the next buffer's first.
    bytes += std::string(TextFileBufferSize - before - 1, 's') + "\r\n";
    for (std::size_t length = 55; length < 70; ++length)
      bytes += std::string(length, 'e') + (length % 2 ? "\r\n" : "\r");
    bytes += "last";
    WriteBytes(dir.File("log"), bytes);
    EXPECT_EQ(ReadAllLines(dir.File("log")), ModelLines(bytes, 255)) << "before " << before;
  }
}

// LinBPQ's records, byte by byte: an LF ends one, a CR just before it is part
// of the end, and nothing ends the file but its end.
Lines ModelRecords(const std::string& bytes, std::size_t capacity) {
  Lines lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::size_t last = end > at && end < bytes.size() && bytes[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(bytes.substr(at, std::min(last - at, capacity)));
    at = end + 1;
  }
  return lines;
}

// Records with bare CRs and Ctrl-Z bytes inside, of every length around a
// block's edge, and their CR LF split by the refill: read by their LFs alone
// as the model says, cut to the room given.
TEST(TextFileRead, RecordsThatEndAtLfsAlone) {
  TempDir dir;
  for (const std::string& end : {"\r\n"s, "\n"s, "\r\r\n"s}) {
    std::string bytes;
    for (std::size_t length = 0; length <= 140; ++length) {
      std::string line(length, static_cast<char>('a' + length % 26));
      if (length > 2) line[length / 2] = '\r';
      if (length > 5) line[length / 3] = '\x1a';
      bytes += line + end;
    }
    // A long record whose CR is the first buffer's last byte, its LF the next's first.
    bytes += std::string(TextFileBufferSize - bytes.size() % TextFileBufferSize - 1, 'r') +
             "\r\nafter\r\n" + std::string(5000, 'w') + "\r" + std::string(300, 'v');
    WriteBytes(dir.File("log"), bytes);
    EXPECT_EQ(ReadAllLines(dir.File("log"), TextLineEnds::LfOnly), ModelRecords(bytes, 255));
    EXPECT_EQ(ReadAllLines<10>(dir.File("log"), TextLineEnds::LfOnly), ModelRecords(bytes, 10));
    EXPECT_EQ(ReadAllLines<4096>(dir.File("log"), TextLineEnds::LfOnly), ModelRecords(bytes, 4096));
  }
}

TEST(TextFileRead, AtTheEndAReadGivesAnEmptyLineAndStaysThere) {
  TempDir dir;
  WriteBytes(dir.File("log"),
             "a\x1a"
             "b");
  static TextFile file;
  OpenTextFile(file, dir.File("log"));
  FixedText<255> line("junk");
  ReadTextLine(file, line);
  EXPECT_EQ(line.View(), "a");
  EXPECT_TRUE(TextFileAtEnd(file));
  ReadTextLine(file, line);
  EXPECT_EQ(line.View(), "");
  EXPECT_TRUE(TextFileAtEnd(file));
  EXPECT_EQ(file.Result, 0);
  CloseTextFile(file);

  OpenTextFile(file, dir.File("log"));
  EXPECT_EQ(ReadTextLineInPlace(file, line.Chars, 255), "a");
  EXPECT_TRUE(TextFileAtEnd(file));
  EXPECT_EQ(ReadTextLineInPlace(file, line.Chars, 255), "");
  EXPECT_TRUE(TextFileAtEnd(file));
  CloseTextFile(file);
}

TEST(TextFileOpen, FailuresCarryTheOsErrorNumber) {
  TempDir dir;
  static TextFile file;
  OpenTextFile(file, dir.File("missing"));
  EXPECT_EQ(file.Result, ENOENT);
  EXPECT_EQ(file.Fd, -1);
  // The OS would stop at the NUL and open "log": such a name names no file.
  WriteBytes(dir.File("log"), "x");
  OpenTextFile(file, dir.File("log") + "\0.txt"s);
  EXPECT_EQ(file.Result, ENOENT);
  static TextWriter written;
  AppendTextFile(written, dir.File("missing"));
  EXPECT_EQ(written.Result, ENOENT);
  CreateTextFile(written, dir.File("no-such-dir/new"));
  EXPECT_EQ(written.Result, ENOENT);
  // A file never opened is at its end, reads nothing and writes nothing.
  static TextFile never;
  EXPECT_TRUE(TextFileAtEnd(never));
  EXPECT_EQ(never.Result, EBADF);
  static TextWriter neverWritten;
  WriteText(neverWritten, "x");
  EXPECT_EQ(neverWritten.Result, EBADF);
}

TEST(TextFileRead, AReadFailureEndsTheFileAndIsReported) {
  TempDir dir;
  static TextFile file;
  OpenTextFile(file, dir.Path);  // a directory opens, but reading it fails
  ASSERT_EQ(file.Result, 0);
  EXPECT_TRUE(TextFileAtEnd(file));
  EXPECT_EQ(file.Result, EISDIR);
  CloseTextFile(file);
}

TEST(TextFileWrite, TextsCharsNumbersAndLineEnds) {
  TempDir dir;
  static TextWriter file;
  CreateTextFile(file, dir.File("out"));
  ASSERT_EQ(file.Result, 0);
  WriteText(file, "call");
  WriteTextChar(file, ',');
  WriteTextNumber(file, 0);
  WriteTextChar(file, ',');
  WriteTextNumber(file, std::int16_t{-32768});
  WriteTextChar(file, ',');
  WriteTextNumber(file, std::uint64_t{40000});
  WriteTextChar(file, ',');
  WriteTextNumber(file, std::numeric_limits<std::uint64_t>::max());
  EndTextLine(file);
  WriteText(file, "");
  EndTextLine(file);
  CloseTextFile(file);
  EXPECT_EQ(file.Result, 0);
  EXPECT_EQ(ReadBytes(dir.File("out")), "call,0,-32768,40000,18446744073709551615\r\n\r\n");
}

TEST(TextFileWrite, OutputLeavesWholeAtClose) {
  TempDir dir;
  static TextWriter file;
  CreateTextFile(file, dir.File("out"));
  WriteText(file, std::string(1000, 'r'));
  EndTextLine(file);
  struct stat status;
  ASSERT_EQ(stat(dir.File("out").c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 0) << "nothing leaves before the flush";
  CloseTextFile(file);
  EXPECT_EQ(ReadBytes(dir.File("out")), std::string(1000, 'r') + "\r\n");
}

TEST(TextFileWrite, OutputLargerThanTheBuffer) {
  TempDir dir;
  static TextWriter file;
  CreateTextFile(file, dir.File("out"));
  std::string expected;
  for (int i = 0; expected.size() < 3 * TextFileBufferSize + 17; ++i) {
    std::string piece = std::to_string(i) + std::string(i % 50, 'p');
    WriteText(file, piece);
    EndTextLine(file);
    expected += piece + "\r\n";
  }
  WriteText(file, std::string(2 * TextFileBufferSize, 'q'));
  expected += std::string(2 * TextFileBufferSize, 'q');
  CloseTextFile(file);
  EXPECT_EQ(file.Result, 0);
  EXPECT_EQ(ReadBytes(dir.File("out")), expected);
}

TEST(TextFileWrite, AFullDiskIsReportedAtClose) {
  static TextWriter file;
  CreateTextFile(file, "/dev/full");
  ASSERT_EQ(file.Result, 0);
  WriteText(file, "record");
  EndTextLine(file);
  CloseTextFile(file);
  EXPECT_EQ(file.Result, ENOSPC);
}

TEST(TextFileCreate, TruncatesOrRefusesAnExistingFile) {
  TempDir dir;
  static TextWriter file;
  WriteBytes(dir.File("out"), "old text");
  CreateTextFile(file, dir.File("out"), TextCreate::Exclusive);
  EXPECT_EQ(file.Result, EEXIST);
  EXPECT_EQ(ReadBytes(dir.File("out")), "old text");
  CreateTextFile(file, dir.File("out"));
  WriteText(file, "new");
  CloseTextFile(file);
  EXPECT_EQ(ReadBytes(dir.File("out")), "new");
  CreateTextFile(file, dir.File("fresh"), TextCreate::Exclusive);
  EXPECT_EQ(file.Result, 0);
  WriteText(file, "first");
  CloseTextFile(file);
  EXPECT_EQ(ReadBytes(dir.File("fresh")), "first");
}

// The mark of an append that never closed (its process killed) makes the
// next append cut the file back to where that output began; a mark that
// points at or past the end, or that is no number, cuts nothing. The mark
// goes either way, and an append that crosses a page leaves none at its close.
TEST(TextFileAppend, TheMarkOfAnAppendThatNeverClosedTakesItsOutputBack) {
  TempDir dir;
  const std::string name = dir.File("report");
  WriteBytes(name, "probe");
  if (setxattr(name.c_str(), AppendMarkName, "0", 1, 0) != 0)
    GTEST_SKIP() << "no extended attributes in " << dir.Path;
  struct Case {
    const char* Note;
    std::string Before;
    std::string Mark;
    std::string After;  // once "new\r\n" is appended
  };
  const Case cases[] = {
      {"a torn append goes", "one\r\ntwo\r\n\"N0CA", "10", "one\r\ntwo\r\nnew\r\n"},
      {"whole records of it go too", "one\r\ntwo\r\n", "5", "one\r\nnew\r\n"},
      {"a mark at the end cuts nothing", "one\r\n", "5", "one\r\nnew\r\n"},
      {"nor one past it", "one\r\n", "99", "one\r\nnew\r\n"},
      {"nor one that is no number", "one\r\n", "x", "one\r\nnew\r\n"},
  };
  static TextWriter file;
  for (const Case& c : cases) {
    WriteBytes(name, c.Before);
    ASSERT_EQ(setxattr(name.c_str(), AppendMarkName, c.Mark.data(), c.Mark.size(), 0), 0);
    // Told beforehand, with the file left as it is.
    std::uint64_t at = 0;
    EXPECT_EQ(TextFileAppendsAt(name, at), 0) << c.Note;
    EXPECT_EQ(at, c.After.size() - 5) << c.Note;
    EXPECT_EQ(ReadBytes(name), c.Before) << c.Note;
    AppendTextFile(file, name);
    WriteText(file, "new\r\n");
    CloseTextFile(file);
    EXPECT_EQ(file.Result, 0) << c.Note;
    EXPECT_EQ(ReadBytes(name), c.After) << c.Note;
    EXPECT_LT(getxattr(name.c_str(), AppendMarkName, nullptr, 0), 0) << c.Note;
  }
  AppendTextFile(file, name);
  WriteText(file, std::string(3 * TextFileBufferSize, 'x') + "\r\n");
  CloseTextFile(file);
  EXPECT_EQ(file.Result, 0);
  EXPECT_LT(getxattr(name.c_str(), AppendMarkName, nullptr, 0), 0);
}

// A joint append's mark names the other file and where its output began:
// the take-back cuts that one back too, first (also when the marked file's
// own output never began), and passes over one that is gone or is the
// marked file itself; one whose name lies outside its directory is no mark
// and cuts nothing. The next
// append makes it, or TakeBackUnfinishedAppendOf with nothing appended.
TEST(TextFileAppend, TheMarkOfAJointAppendTakesBackBothFiles) {
  TempDir dir;
  const std::string report = dir.File("report");
  const std::string other = dir.File("other");
  WriteBytes(report, "probe");
  if (setxattr(report.c_str(), AppendMarkName, "0", 1, 0) != 0)
    GTEST_SKIP() << "no extended attributes in " << dir.Path;
  struct Case {
    const char* Note;
    std::string Mark;
    bool OtherThere;
    bool Appends;        // the next append takes it back, else TakeBackUnfinishedAppendOf
    std::string Report;  // after the take-back (and "new\r\n" when Appends)
    std::string Other;
  };
  const Case cases[] = {
      {"both cut back", "5 4 other", true, true, "one\r\nnew\r\n", "ab\r\n"},
      {"the other alone, the report's output not begun", "10 4 other", true, true,
       "one\r\ntwo\r\nnew\r\n", "ab\r\n"},
      {"an other file gone is passed over", "5 4 other", false, true, "one\r\nnew\r\n", ""},
      {"taken back with nothing appended", "5 0 other", true, false, "one\r\n", ""},
      {"a name outside the directory: no mark, nothing cut", "5 0 ../other", true, true,
       "one\r\ntwo\r\nnew\r\n", "ab\r\ncd\r\n"},
      {"nor is the marked file itself", "5 0 report", true, true, "one\r\nnew\r\n", "ab\r\ncd\r\n"},
  };
  static TextWriter file;
  for (const Case& c : cases) {
    WriteBytes(report, "one\r\ntwo\r\n");
    std::filesystem::remove(other);
    if (c.OtherThere) WriteBytes(other, "ab\r\ncd\r\n");
    ASSERT_EQ(setxattr(report.c_str(), AppendMarkName, c.Mark.data(), c.Mark.size(), 0), 0);
    if (c.Appends) {
      AppendTextFile(file, report);
      WriteText(file, "new\r\n");
      CloseTextFile(file);
      EXPECT_EQ(file.Result, 0) << c.Note;
    } else {
      EXPECT_EQ(TakeBackUnfinishedAppendOf(report), 0) << c.Note;
    }
    EXPECT_EQ(ReadBytes(report), c.Report) << c.Note;
    if (c.OtherThere) {
      EXPECT_EQ(ReadBytes(other), c.Other) << c.Note;
    }
    EXPECT_LT(getxattr(report.c_str(), AppendMarkName, nullptr, 0), 0) << c.Note;
  }

  // The mark as an append of both makes it, there until the marked file's close.
  WriteBytes(report, "one\r\n");
  WriteBytes(other, "ab\r\n");
  static TextWriter second;
  AppendTextFile(file, report);
  AppendTextFile(second, other);
  MarkJointAppend(file, second, other);
  WriteText(second, "cd\r\n");
  CloseTextFile(second);
  WriteText(file, "two\r\n");
  FlushTextFile(file);
  char mark[64] = {};
  EXPECT_GT(getxattr(report.c_str(), AppendMarkName, mark, sizeof mark - 1), 0);
  EXPECT_STREQ(mark, "5 4 other");
  EXPECT_LT(getxattr(other.c_str(), AppendMarkName, nullptr, 0), 0);
  CloseTextFile(file);
  EXPECT_EQ(file.Result, 0);
  EXPECT_LT(getxattr(report.c_str(), AppendMarkName, nullptr, 0), 0);
  EXPECT_EQ(ReadBytes(report), "one\r\ntwo\r\n");
  EXPECT_EQ(ReadBytes(other), "ab\r\ncd\r\n");
}

TEST(TextFileAppend, CtrlZInTheLast128BytesIsCutFirst) {
  struct Case {
    const char* Note;
    std::string Before;
    std::string After;  // after appending "new"
  };
  const std::string text200(200, 't');
  const Case cases[] = {
      {"no Ctrl-Z", "abc\r\n", "abc\r\nnew"},
      {"empty file", "", "new"},
      {"one Ctrl-Z at the end", "abc\r\n\x1a", "abc\r\nnew"},
      {"cut at the first of several",
       "abc\x1a"
       "de\x1a",
       "abcnew"},
      {"a file of only Ctrl-Z", "\x1a", "new"},
      {"Ctrl-Z first of a short file",
       "\x1a"
       "abc",
       "new"},
      {"Ctrl-Z exactly 128 bytes from the end", "x\x1a" + std::string(127, 't'), "xnew"},
      {"Ctrl-Z 129 bytes from the end stays", "x\x1a" + std::string(128, 't'),
       "x\x1a" + std::string(128, 't') + "new"},
      {"Ctrl-Z before the window, another inside", "\x1a" + text200 + "\x1a",
       "\x1a" + text200 + "new"},
  };
  TempDir dir;
  static TextWriter file;
  for (const Case& c : cases) {
    WriteBytes(dir.File("report"), c.Before);
    std::uint64_t at = 0;
    EXPECT_EQ(TextFileAppendsAt(dir.File("report"), at), 0) << c.Note;
    EXPECT_EQ(at, c.After.size() - 3) << c.Note;
    AppendTextFile(file, dir.File("report"));
    ASSERT_EQ(file.Result, 0) << c.Note;
    WriteText(file, "new");
    CloseTextFile(file);
    EXPECT_EQ(file.Result, 0) << c.Note;
    EXPECT_EQ(ReadBytes(dir.File("report")), c.After) << c.Note;
  }
  std::uint64_t at = 1;
  EXPECT_EQ(TextFileAppendsAt(dir.File("none"), at), 0);
  EXPECT_EQ(at, 0u);
}

// A Ctrl-Z with a line end after it is text and stays; the open tells how
// the data that stays ends, for the caller to write what must come first.
TEST(TextFileAppend, OnlyAnEndMarkIsCutAndTheTailIsTold) {
  struct Case {
    const char* Note;
    std::string Before;
    std::string Kept;
    TextFileTail Tail;
  };
  const Case cases[] = {
      {"empty", "", "", TextFileTail::Empty},
      {"only an end mark", "\x1a", "", TextFileTail::Empty},
      {"CR LF last", "ab\r\n", "ab\r\n", TextFileTail::LineEnd},
      {"CR last", "ab\r", "ab\r", TextFileTail::LineEnd},
      {"LF last", "ab\n", "ab\n", TextFileTail::LineEnd},
      {"no line end last", "ab\r\ncd", "ab\r\ncd", TextFileTail::MidLine},
      {"a Ctrl-Z inside the last line",
       "a\x1a"
       "b\r\n",
       "a\x1a"
       "b\r\n",
       TextFileTail::LineEnd},
      {"a Ctrl-Z before a CR only", "a\x1a\r", "a\x1a\r", TextFileTail::LineEnd},
      {"end mark after a line end",
       "ab\r\n\x1a"
       "junk",
       "ab\r\n", TextFileTail::LineEnd},
      {"end mark inside a line", "ab\r\ncd\x1a\x1a", "ab\r\ncd", TextFileTail::MidLine},
      {"end mark after a Ctrl-Z that stays", "\x1a\r\n\x1a", "\x1a\r\n", TextFileTail::LineEnd},
      {"cut on the window's first byte", "x\r\n\x1a" + std::string(127, 't'), "x\r\n",
       TextFileTail::LineEnd},
  };
  TempDir dir;
  static TextWriter file;
  for (const Case& c : cases) {
    WriteBytes(dir.File("report"), c.Before);
    AppendTextFile(file, dir.File("report"));
    ASSERT_EQ(file.Result, 0) << c.Note;
    EXPECT_EQ(file.Tail, c.Tail) << c.Note;
    CloseTextFile(file);
    EXPECT_EQ(ReadBytes(dir.File("report")), c.Kept) << c.Note;
  }
}

// An unnamed file is seen under its name only once it is named, with all
// that was written to it; a name already taken is left alone.
TEST(TextFileCreate, AnUnnamedFileAppearsWholeOrNotAtAll) {
  TempDir dir;
  static TextWriter file;
  CreateTextFile(file, dir.File("report"), TextCreate::Unnamed);
  if (file.Result == EOPNOTSUPP) GTEST_SKIP() << "no unnamed files on this file system";
  ASSERT_EQ(file.Result, 0);
  WriteText(file, "head\r\nfirst\r\n");
  FlushTextFile(file);
  EXPECT_FALSE(PathExists(dir.File("report")));
  NameTextFile(file, dir.File("report"));
  EXPECT_EQ(file.Result, 0);
  EXPECT_EQ(ReadBytes(dir.File("report")), "head\r\nfirst\r\n");

  CreateTextFile(file, dir.File("report"), TextCreate::Unnamed);
  WriteText(file, "another");
  NameTextFile(file, dir.File("report"));
  EXPECT_EQ(file.Result, EEXIST);
  EXPECT_EQ(ReadBytes(dir.File("report")), "head\r\nfirst\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);

  CreateTextFile(file, dir.File("no-such-dir/report"), TextCreate::Unnamed);
  EXPECT_EQ(file.Result, ENOENT);
}

// A scratch file is never seen in its directory; what was written to it, in
// and out of its buffer, is copied whole after what the output holds, over
// as many writes as it takes.
TEST(TextFileScratch, IsSeenNowhereAndCopiesWhatItHolds) {
  TempDir dir;
  static TextWriter scratch;
  static TextWriter file;
  CreateScratchTextFile(scratch, dir.Path);
  ASSERT_EQ(scratch.Result, 0);
  std::string held;
  for (int i = 0; held.size() < 3 * TextFileBufferSize; ++i) held += std::to_string(i) + "\r\n";
  WriteText(scratch, held);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 0);
  CreateTextFile(file, dir.File("out"));
  WriteText(file, "head\r\n");
  WriteScratchCopy(file, scratch);
  WriteScratchCopy(file, scratch);
  CloseTextFile(file);
  CloseTextFile(scratch);
  EXPECT_EQ(file.Result, 0);
  EXPECT_TRUE(ReadBytes(dir.File("out")) == "head\r\n" + held + held);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);

  CreateScratchTextFile(scratch, dir.File("no-such-dir"));
  EXPECT_EQ(scratch.Result, ENOENT);
}

}  // namespace

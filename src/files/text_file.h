// Text files in the PC convention, over POSIX file descriptors.
//
// Reading: a line ends at CR, at CR LF (one line end) or at a lone LF (logs
// copied from Unix machines); a Ctrl-Z (26) or the end of the data ends the
// file, and the last line needs no line end. Writing: lines end with CR LF.
// Reads and writes go through the file's own buffer: one system call per
// buffer, never one per byte, and output that fits the buffer leaves in one
// write() at flush or close. Output that does not fit leaves in writes that
// end at a line end (the last LF in the buffer), so that a process killed
// between two of them leaves only whole lines behind. A file read is a TextFile, which carries the
// read buffer and the list of its line ends; a file written is a TextWriter, which carries only its
// output.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/fixed_text.h"

constexpr std::size_t TextFileBufferSize = 64 * 1024;
// Bytes after the read buffer that no read fills, so that a reader may load a
// line in words that reach up to this far past its end.
constexpr std::size_t TextFileReadSlack = 32;
// Room for a line end at every byte of the buffer, the mark after the last,
// and the places that the search for them writes ahead of what it found.
constexpr std::size_t TextFileEndsCapacity = TextFileBufferSize + 64;
// The mark after the last line end of the buffer's list: a place that no
// listed line end can have, as the buffer's last byte is never listed.
using LineEndPlace = std::uint16_t;
constexpr LineEndPlace NoLineEnd = 0xFFFF;
static_assert(TextFileBufferSize <= NoLineEnd + 1u);
constexpr char CtrlZ = 26;

struct PackedFile;  // archive/packed_file.h

enum class TextFileMode : std::uint8_t { Closed, Reading, Writing };

// A read with no limit to its data.
constexpr std::uint64_t NoTextLimit = ~std::uint64_t{0};
// Where a read line ends. Every file opens as PC text; a log whose records
// end in CR LF and hold bare CRs and Ctrl-Z bytes inside them (LinBPQ's) is
// read by its LFs alone once EndLinesAtLfOnly says so.
enum class TextLineEnds : std::uint8_t {
  PcText,  // CR, CR LF or a lone LF ends a line; a Ctrl-Z ends the file
  LfOnly,  // only an LF ends a line (a CR before it is part of the line end);
           // a bare CR and a Ctrl-Z are bytes of the line
};

// How CreateTextFile treats a file that is already there.
enum class TextCreate : std::uint8_t {
  Truncate,   // it is emptied
  Exclusive,  // the create fails with EEXIST and the file is left alone
  Unnamed,    // it is not looked at: the new file has no name until NameTextFile
};

// Whether AppendTextFile makes a file that is not there (empty) or fails with ENOENT.
enum class TextAppend : std::uint8_t { Existing, OrCreate };

// How the data of a file opened for appending ended, after the cut of an end mark.
enum class TextFileTail : std::uint8_t {
  Empty,    // no data at all, or only a UTF-8 byte-order mark
  LineEnd,  // a CR or LF last (also for a device, which has no end to look at)
  MidLine,  // the last line has no line end yet
};

// The result of the last operation is Result. It keeps the first failure
// until the next open, so that a record written piece by piece and checked
// once, at its close, cannot lose a failure in the middle.
struct TextFile {
  int Fd = -1;                               // -1 while closed
  TextFileMode Mode = TextFileMode::Closed;  // what the file is open for
  int Result = 0;                            // 0, or the errno of the first failure since the open
  std::uint32_t Next = 0;                    // reading: first unread byte of Buffer
  std::uint32_t Filled = 0;      // bytes in Buffer: data read, or output not yet written
  bool DataEnded = false;        // reading: read() has reported the end of the data
  PackedFile* Packed = nullptr;  // reading a packed log (log_file.h): the data comes from it
  TextLineEnds LineEnds = TextLineEnds::PcText;  // reading: PcText from every open and member
  std::uint64_t Taken = 0;  // reading: bytes of data given since the open (a member's start)
  std::uint64_t Limit = NoTextLimit;  // reading: the data ends after this many bytes
  // Reading: the bytes of Buffer from 0 whose line ends are in Ends (0 before
  // the first refill, when nothing is known). Ends lists in order where each
  // line end there has its last byte (an LF, or a CR that no LF follows), up to
  // the first Ctrl-Z and short of the buffer's last byte; then NoLineEnd. Made
  // once per refill, in one pass that no line waits for, so that the lines
  // read in place follow one another with no search. EndAt is the first of
  // them at or after Next; every read keeps it so.
  std::uint32_t EndsCover = 0;
  std::uint32_t EndAt = 0;
  LineEndPlace Ends[TextFileEndsCapacity];
  // No allocation: the record carries its buffer, and the slack after it.
  char Buffer[TextFileBufferSize + TextFileReadSlack];
};

// What AppendTextFile refuses to append to, beside the failures of the OS: a
// file that is no regular one would block the run (a FIFO without a reader)
// or take records that nobody keeps; one that is packed or binary would be
// spoilt by text after it. A character device (/dev/null, /dev/full) is
// written as it is.
enum class TextFileRefusal : std::uint8_t {
  None,
  Fifo,
  Socket,
  BlockDevice,
  NotText,  // its first bytes are those of a packing (gzip, ZIP, ...) or hold a NUL in the first
            // line
};

// A file written: the same Result, and its output until it leaves.
struct TextWriter {
  int Fd = -1;
  TextFileMode Mode = TextFileMode::Closed;
  int Result = 0;
  std::uint32_t Filled = 0;                 // output not yet written
  std::uint64_t Sent = 0;                   // output handed to the OS since the open
  std::int64_t OutputFrom = -1;             // where the output began in the file; -1 for a device
  TextFileTail Tail = TextFileTail::Empty;  // appending: how the data ended at the open
  bool NoText = true;  // appending: the data holds nothing but a byte-order mark and blank lines
  TextFileRefusal Refusal = TextFileRefusal::None;  // appending: why the file was refused
  bool MarkDue = false;                             // an append to a regular file, not marked yet
  bool Marked = false;  // the file carries the mark of this append (AppendMarkName)
  char Buffer[TextFileBufferSize];
};

// Opens. Each sets Result: 0 on success, else the OS error number, and the
// file stays closed. A name holding a NUL byte names no file (ENOENT).
// Opened for reading, a file that starts with a UTF-8 byte-order mark is
// read from after it.
void OpenTextFile(TextFile& file, std::string_view name);
// Moves the limit of a text's data on, so that what follows the old limit is
// read after it as if no limit had stood there.
void LimitTextFile(TextFile& file, std::uint64_t upTo);
// The length of a plain file's text in whole lines: up to and with its last
// CR, LF or Ctrl-Z, so that a last line still being written is left out.
// Returns 0, or the OS error.
// With lfOnly, as a log of long records is read: up to its last LF.
int WholeLinesLength(std::string_view name, std::uint64_t& length, bool lfOnly = false);
// The same for the plain text open as file, whatever its name is now, by
// the line ends it is read by.
int WholeLinesLength(const TextFile& file, std::uint64_t& length);
// The first bytes of a text just opened, as many as it has up to length (a
// byte-order mark too), read into its buffer, where the reading of its lines
// then finds them.
std::string_view TextFileBeginning(TextFile& file, std::size_t length);
// Reads the rest of the data, up to the limit, without looking at it: Taken
// then tells where it ended.
void ReadTextFileToItsEnd(TextFile& file);
// The next byte is a Ctrl-Z, which ends the text however long the file is.
inline bool TextFileAtEndMark(const TextFile& file) {
  return file.Next < file.Filled && file.Buffer[file.Next] == CtrlZ;
}
// An Unnamed file lies in the directory of name but under no name, so nobody
// sees it before NameTextFile; where the file system cannot do that, Result
// is EOPNOTSUPP.
void CreateTextFile(TextWriter& file, std::string_view name, TextCreate how = TextCreate::Truncate);
// Every write lands at the end of the file (O_APPEND), also when another
// process appends at the same time. Until the close the file is locked
// (flock) against other appends that lock it, so that what the open found at
// the end (Tail) is still the end when the output leaves. An end mark is cut
// off first: a Ctrl-Z in the last 128 bytes with no line end (CR or LF) after
// it, from the first such byte, so new text follows the text and not the mark;
// a Ctrl-Z with a line end after it is inside the text and stays. Then
// NoText tells whether what is left is nothing but a UTF-8 byte-order mark at
// the start and blank lines (spaces, tabs, CR and LF).
// A kill can cut a write to a file anywhere, even one that ends at a line
// end (Linux stops a write at a page when SIGKILL comes), and no lock outlives
// the process: so before the first write of an append that crosses a page
// the file is marked with where the output begins (an extended attribute,
// AppendMarkName), and the mark goes at the close. An append that finds the mark of one that
// never closed first takes back what that one wrote, before anything else.
// Where the file system keeps no such attributes, nothing is marked.
// A FIFO, a socket, a
// block device, and a regular file whose first bytes are packed or binary
// are refused before anything is written: Result is EINVAL and Refusal tells
// why. The open never waits (a FIFO is not waited on for a reader).
void AppendTextFile(TextWriter& file, std::string_view name, TextAppend how = TextAppend::Existing);
constexpr const char* AppendMarkName = "user.karvello.append";
// Two appends as one: file (open for appending) is marked now, before either
// is written, with where its output begins and where other's does, and
// other's name, which lies in the same directory. A take-back of file's
// unfinished append (its next append, TakeBackUnfinishedAppendOf) then cuts
// other back too, first, under other's lock: a kill anywhere before file's
// close leaves both as they were. Other is then not marked on its own, so
// other is closed before file. Where the file system keeps no such
// attributes, nothing is marked and each is marked as it would be alone.
void MarkJointAppend(TextWriter& file, TextWriter& other, std::string_view otherName);
// Closes an append with its output taken back, all of it since the open,
// while the file still ends where the output left it; its mark goes.
void TakeBackAppend(TextWriter& file);
// The take-back of an unfinished append (and of the other file of a joint
// one) that the next append would make first, made now, under the file's
// lock, appending nothing. Returns 0 (also for a file that is not there or
// no regular one), or the OS error.
int TakeBackUnfinishedAppendOf(std::string_view name);
// Where AppendTextFile's output would begin in the file of that name, looked
// at now without changing it: after the take-back of an append that never
// closed and the cut of an end mark. 0 for a file that is not there.
// Returns 0 or the OS error.
int TextFileAppendsAt(std::string_view name, std::uint64_t& at);
// What AppendTextFile would refuse the file of that name for, looked at now
// without opening it for writing: None also for a file that is not there or
// cannot be looked at, whose append tells the reason itself.
TextFileRefusal AppendRefusalOf(std::string_view name);
// A scratch file: made in directory under no name, never given one, gone at
// its close; it is written as any other and read back by WriteScratchCopy.
// Where the file system cannot make an unnamed file, it is made under a
// passing name and unlinked at once.
void CreateScratchTextFile(TextWriter& file, std::string_view directory);
// Closes a file written and drops its output not yet written: nothing more
// of it leaves, and Result is 0 again. A scratch file is gone with it.
void DiscardTextFile(TextWriter& file);
// The directory that the file name lies in: everything before its last '/'.
std::string_view TextFileDirectory(std::string_view name);
// Hands the output of an Unnamed file to the OS, gives the file the name and
// closes it. Result is EEXIST when the name is taken (the file is then
// dropped, and so it is on any failure), EOPNOTSUPP when the file system
// cannot give a name to an unnamed file.
void NameTextFile(TextWriter& file, std::string_view name);

// Whether a log opened by OpenLogFile is read through its packing (an
// archive's member or a compressed file), and so may yet prove unreadable.
bool TextFileIsPacked(const TextFile& file);
// Bytes that a packed log gave rise to beyond its text (the records held for
// it) count toward its limits as its unpacked bytes do: a read after them
// fails as a likely bomb when they pass. Nothing for a plain log.
void CountTowardLogLimits(TextFile& file, std::uint64_t bytes);

// True when the next byte is a Ctrl-Z or the data has ended (also after a
// read failure; Result then tells it apart).
bool TextFileAtEndAfterRefill(TextFile& file);
inline bool TextFileAtEnd(TextFile& file) {
  // Once per line: the test is made in place while the buffer holds bytes.
  if (file.Next < file.Filled)
    return file.Buffer[file.Next] == CtrlZ && file.LineEnds == TextLineEnds::PcText;
  return TextFileAtEndAfterRefill(file);
}

// From here on the file's lines end at LFs alone (TextLineEnds::LfOnly), and
// the next line is read again from from, a place in the buffer at or before
// Next (where the line just read began, say).
void EndLinesAtLfOnly(TextFile& file, std::uint32_t from);

// Reads the next line into chars (at most capacity bytes) and returns its
// length; the rest of a longer line is skipped, and so is the line end.
// At the end of the file the line is empty.
std::size_t ReadTextLineInto(TextFile& file, char* chars, std::size_t capacity);

template <std::size_t Capacity>
void ReadTextLine(TextFile& file, FixedText<Capacity>& line) {
  line.Length = static_cast<decltype(line.Length)>(ReadTextLineInto(file, line.Chars, Capacity));
}

// Writing. A file in error (Result not 0) writes nothing more.
void WriteText(TextWriter& file, std::string_view text);
void WriteTextChar(TextWriter& file, char c);
void EndTextLine(TextWriter& file);  // CR LF

// A decimal number: no leading zeros, no fill, a minus sign when negative.
template <std::integral Number>
void WriteTextNumber(TextWriter& file, Number number) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  (void)error;  // 24 bytes hold every 64-bit number
  WriteText(file, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Every byte written to the scratch file so far, added to file's output. A
// failure of the scratch (to write out what it holds, or to be read back) is
// the scratch's Result and file's, and takes back what file's output put in
// the file as a failed write does.
void WriteScratchCopy(TextWriter& file, TextWriter& scratch);

// Hands the buffered output to the OS. A write that fails takes back what the
// output put in the file, so that the file never ends in part of a record:
// all of it since the open when it lies undivided at the file's end (an
// append under the lock, however many writes it took), else the bytes of
// this write; and only while the file still ends where this write left it,
// so that another process's append is never cut.
void FlushTextFile(TextWriter& file);

// Closes a file. A written one is flushed first. Result keeps an earlier
// failure, or takes the failure of the flush or the close.
void CloseTextFile(TextFile& file);
void CloseTextFile(TextWriter& file);

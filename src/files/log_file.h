// Logs that may be packed: a log file opened here is read as the text it
// holds, whether that is the file itself, a compressed stream, or the members
// of an archive, packed members read as what they are, one inside another.
// The caller never sees the packing: only what it found, its failures and
// its members' names.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/text_file.h"

// What the opening found in a log file.
enum class LogPacking : std::uint8_t {
  Plain,       // a text, read byte for byte
  Compressed,  // one compressed text
  Archive,     // members, each a log of its own, taken by NextLogMember
  NotRead,     // a packing that is recognised and not read (ARC, ARJ): LogFileFailure says why
};

// The most packings read one inside another (an archive's member that is
// packed again, and so on): OUTER(INNER(MEMBER)). A member packed deeper is
// refused.
constexpr int LogPackingDepth = 3;

// Opens name as OpenTextFile does and looks at its content. A plain text is
// read as OpenTextFile reads it; a compressed file is read as the text it
// holds; an archive holds no text until NextLogMember. The lines of a packed
// text end where its data ends or fails: LogFileFailure then tells why, while
// Result keeps to failures of the OS. One log file is read through packings
// at a time: opening another lets the first's go.
// upTo limits a plain or compressed text's data to its first upTo bytes (the
// byte-order mark counted), which a later LimitTextFile may move on.
void OpenLogFile(TextFile& file, std::string_view name, std::uint64_t upTo = NoTextLimit);
LogPacking LogFilePacking(const TextFile& file);

// Why the log, the member being read or the part NextLogMember gave as
// NotRead could not be read ("corrupt data", "encrypted", ...); empty while
// nothing failed.
std::string_view LogFileFailure(const TextFile& file);

enum class LogMember : std::uint8_t {
  Text,     // a member whose text is now read, from its start (after a byte-order mark)
  NotRead,  // a part of the archive that is not read: LogFileFailure says why, for a notice
  End,      // the archive has no more
};

// The next part of an archive, in its order, its packed members opened as
// what they are. Parts not read: a packed member that cannot be opened or
// lies too deep, a failure of a packed member's own members, and what a
// failure left of the archive (LogPartNotRead: "5 members after FEB.LOG not
// read"), the last with an empty name.
LogMember NextLogMember(TextFile& file);

// The members of a compressed archive (a tar.gz) share one stream, whose
// failure may have garbled any member read before it showed (a CRC-32 that
// fails after tar's end garbled something of them all). Whether the part
// that NextLogMember gave came out of such a stream, at any depth; and
// whether that stream has failed, kept until the first part after the
// stream's members (or the End), so that the caller, whose parts of the
// stream ended before that part, can tell.
bool LogMemberInSharedStream(const TextFile& file);
bool LogSharedStreamFailed(const TextFile& file);

// The name of the part NextLogMember gave, inside the log file: "MEMBER",
// "INNER(MEMBER)" for the member of a packed member, ...; empty for what
// belongs to the log file itself. Valid until the next NextLogMember.
std::string_view LogMemberName(const TextFile& file);

// The innermost member's own name: the part of LogMemberName's text that the
// member holding the text is stored under ("MEMBER" of "INNER(MEMBER)").
std::string_view LogMemberOwnName(const TextFile& file);

// What of a NotRead part is left unread, when not all of it: "5 members
// after FEB.LOG not read"; empty when the part as a whole is not read.
std::string_view LogPartNotRead(const TextFile& file);

// How many logs a NotRead part stands for: the members it names when they are
// counted, else 1.
std::uint64_t LogPartsNotRead(const TextFile& file);

// Where a text file's bytes come from: its descriptor, or the member of a
// packed file that it is reading. Inside the files room only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/text_file.h"

// Reads up to capacity bytes into into. Returns the count, or 0 at the end of
// the data, also after a failure: an OS failure (a read cut by an ending
// signal is EINTR) goes into Result; a packed file's failure of its own stays
// in its PackedFile, and the text then ends there.
std::size_t ReadFromSource(TextFile& file, char* into, std::size_t capacity);
// Reads more of a text's first bytes into the buffer's room after Filled, to
// look at them before any line is read; DataEnded at the end. False when the
// read failed: the failure is left to the reads of the lines, which meet it
// again (Result is 0), but for an ending signal's EINTR, which stays.
bool ReadMoreOfHead(TextFile& file);

// The buffer emptied: nothing read or taken, no limit, no line ends found,
// and lines ending as in any PC text.
void EmptyTextBuffer(TextFile& file);

// Reads the first bytes to look for a UTF-8 byte-order mark, and passes over
// one that is there.
void SkipByteOrderMark(TextFile& file);

// Opens name for reading and reads nothing yet.
void OpenTextFileUnread(TextFile& file, std::string_view name);

// Lets the packings of a log file go (log_file.h), at its close.
void LetLogPackingsGo(TextFile& file);

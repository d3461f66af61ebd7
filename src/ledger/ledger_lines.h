// The ledger's text cut into lines, fed in chunks of any size (a file's
// read() buffers, or a ledger in memory) with the same lines for any cut.
//
// A line ends at CR LF, LF or CR. A UTF-8 byte order mark at the start of the
// text is skipped. A Ctrl-Z ends the text only when no line end follows it:
// an editor's end mark and its debris go, while a Ctrl-Z with a line end
// after it is a byte of its line (the report keeps such a line whole, so the
// reader must too). Only the line in hand is held, and of that only its first
// LedgerLineLimit + 1 bytes: memory never grows with the ledger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ledger/ledger.h"

// Receives each line: its bytes, at most LedgerLineLimit + 1 of them, and
// whether the whole line was longer than LedgerLineLimit.
using LedgerLineSink = void (*)(void* context, std::string_view line, bool tooLong);

struct LedgerLines {
  LedgerLineSink Sink = nullptr;
  void* Context = nullptr;
  bool AtStart = true;               // no line given yet: a byte order mark may come
  bool AfterCr = false;              // the last chunk ended at a CR: a LF next belongs to it
  std::uint64_t Length = 0;          // bytes of the line in hand so far
  std::uint64_t FirstCtrlZ = ~0ull;  // where its first Ctrl-Z stands, if any
  std::size_t Held = 0;              // bytes of it in Line
  char Line[LedgerLineLimit + 1];    // the line in hand, as far as it is read
};

void StartLedgerLines(LedgerLines& lines, LedgerLineSink sink, void* context);
// The next bytes of the text.
void FeedLedgerLines(LedgerLines& lines, std::string_view chunk);
// The text has ended: its last line, when it has no line end, goes to the sink.
void EndLedgerLines(LedgerLines& lines);
// Feeds the whole file of that name, in reads of its own, and ends the text;
// a read that fails ends nothing. Returns 0 or the OS error (ENOENT for a
// name with a NUL inside).
int FeedLedgerFile(LedgerLines& lines, std::string_view name);
// Feeds a text in memory in chunks of chunkSize (0: all at once), as a file's
// reads would bring it, and ends it.
void FeedLedgerBytes(LedgerLines& lines, std::string_view bytes, std::size_t chunkSize);

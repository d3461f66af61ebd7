// Inside the room: the append of records to one of its files, the report or
// the station file, under the same rules (a new file made whole with its
// header, a line end after a last line without one, the lock, the ending
// signals held back).
#pragma once

#include <cstdint>
#include <string_view>

#include "files/text_file.h"

struct LedgerAppend {
  TextWriter* File;                   // open only while the append runs
  std::string_view Name;              // the file's name, also in a failure's line
  std::string_view Header;            // its header line, without its line end
  void (*WriteRecords)(TextWriter&);  // the records, when no scratch holds them
  std::uint64_t* Appended;            // counts the records appended
};

// Appends the records (count of them: those of WriteRecords, or those written
// into scratch). Returns 0, or the status of a failure (ReportFailure), which
// leaves none of them behind.
int AppendLedgerRecords(const LedgerAppend& ledger, TextWriter* scratch, std::uint64_t count);

// Records for one ledger of a joint append: Count of them, those of the
// ledger's WriteRecords or those written into Scratch.
struct LedgerPart {
  const LedgerAppend* Ledger;
  TextWriter* Scratch;
  std::uint64_t Count;
};
// The records of two ledgers as one append (files/text_file.h,
// MarkJointAppend): a kill or a failure anywhere leaves both files with them
// or neither. Each file gets what an append of its own would put before
// them; a missing one is first made with its header. The second's come
// first. Without records for the second, the first's are appended alone, as
// AppendLedgerRecords appends them. Returns 0, or the status of a failure
// (ReportFailure).
int AppendLedgerRecordsTogether(const LedgerPart& first, const LedgerPart& second);

// The report's own ledger, for the joint append of station records with it.
LedgerAppend ReportLedger();

// 0, or 1 (ReportFailure) for a file that an append would refuse.
int CheckLedgerFile(std::string_view name);

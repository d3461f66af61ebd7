// For the tests: the ledger's reader on bytes in memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "ledger/ledger.h"

// SummariseLedger for a ledger already in memory: bytes are the file's
// contents, name is what the summary calls it. The bytes go to the reader in
// chunks of chunkSize (0: all at once), as a file's reads would bring them;
// any size gives the same summary.
void SummariseLedgerBytes(std::string_view name, std::string_view bytes, bool once,
                          LedgerSummary& summary, std::size_t chunkSize = 0);

// The state file on disk, held under a lock while a log is counted, so that
// two runs counting the same logs take turns and the second sees what the
// first counted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "progress/progress.h"

struct ProgressFileRecord {
  int Fd = -1;            // the locked state file; -1 while not held
  std::string Name;       // its name
  bool WasThere = false;  // it held a state before this run (not made empty by it)
  ProgressRecord State;   // what it holds, its pending appends settled
  // The file that the last failure of HoldProgress is of: the state file,
  // or the report or the station file that the settling of a pending
  // append looked at.
  std::string FailedName;
};
extern ProgressFileRecord ProgressFile;

// Opens the state file (made empty when missing), waits for its lock and
// reads it; the lock is taken again when another run replaced the file
// meanwhile. Pending appends are settled against the report, once an
// unfinished append of it is taken back: one found there counts, one not
// found never happened, and its station records are taken back from the
// station file. Returns 0 or the OS error; EBADMSG for a damaged state, told
// in damage.
int HoldProgress(std::string_view name, std::string_view reportName, std::string_view stationName,
                 ProgressDamage& damage);
// Writes the pending append down, on the disk, before the report gets it:
// a line for each log that moves on with it, all in one write. Lines of one
// append share its records, so that each is found, or none.
int WritePending(const std::vector<PendingCount>& pending);
// Replaces the state file by the State's logs, in one step (a new file
// renamed over it), on the disk.
int SaveProgress();
// Lets go of the lock.
void ReleaseProgress();

// Whether the report holds records of that length and hash at or after
// from (less the end mark an append cuts off). Returns 0 or the OS error.
int ReportHoldsRecords(std::string_view reportName, std::uint64_t from, std::uint64_t length,
                       std::uint64_t hash, bool& holds);
// The file's data on the disk. Returns 0 or the OS error.
int SyncFile(std::string_view name);

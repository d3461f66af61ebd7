// How far each log has been counted: the state kept beside the report, one
// line per log, each log known by the content of its beginning rather than
// by its name, so that a log renamed, compressed or copied is still the log
// that was counted. Also the append to the report that a new count goes with,
// written down before it lands, so that a run killed between the two can be
// told apart from one that never appended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A log is known by its first bytes, as many as it has up to this.
constexpr std::size_t FingerprintLength = 4096;

// FNV-1a of the bytes, 64 bits.
std::uint64_t FingerprintHash(std::string_view bytes);

struct CountedLog {
  std::uint64_t Id;       // the log's number in the state, from 1
  std::uint64_t Hash;     // FingerprintHash of the text's first Bytes bytes
  std::uint32_t Bytes;    // the smaller of FingerprintLength and Counted
  std::uint64_t Counted;  // bytes of the text counted from its start (a byte-order mark too)
  std::string Name;       // the name it was last counted under
};

// Records appended to the report for a log's new lines, written down before
// the append: once they are found in the report, Log is how far it counted.
// The station records that go with them, in the same append of both files,
// are written down in the same line: not found in the report, the report's
// records never landed, and station records found at the station file's end
// are taken back.
struct PendingCount {
  CountedLog Log;
  std::uint64_t ReportFrom;         // the report's length before the append
  std::uint64_t RecordsLength;      // the bytes of the records
  std::uint64_t RecordsHash;        // RecordsHashOf them
  std::uint64_t StationFrom = 0;    // the station file's length before the append
  std::uint64_t StationLength = 0;  // the bytes of the station records; 0 for none
  std::uint64_t StationHash = 0;    // RecordsHashOf them
};

struct ProgressRecord {
  std::vector<CountedLog> Logs;
  std::vector<PendingCount> Pending;  // in the order written
};

// Where a state's text is damaged: the line (from 1) and what is wrong.
struct ProgressDamage {
  std::uint64_t Line;
  std::string Reason;
};

// Reads a state's text: the first line "karvello-state 1", then a line for
// each log and one for each pending append (with station records or
// without). An empty text is a state that
// knows no log. A last line with no line end is a pending append that the
// writer never finished, and is passed over. False, with the damage, for a
// text that is not such a state.
bool ReadProgressText(std::string_view text, ProgressRecord& progress, ProgressDamage& damage);
// The text of the logs of a state, with no pending append.
std::string ProgressText(const ProgressRecord& progress);
// The line of a pending append, with its line end.
std::string PendingLine(const PendingCount& pending);

// The log whose text begins with beginning (its first FingerprintLength bytes,
// or all of a shorter text): of the logs whose fingerprint it holds, the one
// of the longest. nullptr for none.
CountedLog* FindCountedLog(ProgressRecord& progress, std::string_view beginning);
// The log last counted under the name; nullptr for none.
CountedLog* FindCountedLogNamed(ProgressRecord& progress, std::string_view name);
// The log of that number (its Id); nullptr for none.
CountedLog* FindCountedLogNumbered(ProgressRecord& progress, std::uint64_t id);
// The log counted up to counted bytes, whose text begins with beginning; it
// takes the place of the given log, or is new (given nullptr).
CountedLog CountedLogAt(const ProgressRecord& progress, const CountedLog* was,
                        std::string_view beginning, std::uint64_t counted, std::string_view name);
// The log's line takes its place in the state, or is added.
void KeepCountedLog(ProgressRecord& progress, const CountedLog& log);

// The hash that finds records again in the report, rolled byte by byte:
// the bytes as the digits of a number in RecordsHashBase, modulo 2^64.
constexpr std::uint64_t RecordsHashBase = 0x100000001b3ull;
// RecordsHashOn goes on from the hash of the bytes before, so that records
// are hashed a chunk at a time.
std::uint64_t RecordsHashOn(std::uint64_t hash, std::string_view bytes);
inline std::uint64_t RecordsHashOf(std::string_view bytes) {
  return RecordsHashOn(0, bytes);
}

// The state file of a report: its name with 'P' for its last letter.
std::string ProgressFileNameFor(std::string_view reportName);

// A log counted from where the last run that kept the state file left it
// (--new): only the whole lines it gained since are counted, its records
// appended and the state file moved on as one step.
#pragma once

#include <cstdint>
#include <string_view>

enum class NewLinesResult : unsigned char {
  NotCounted,  // the log is not one the state can follow (an archive): counted as in any run
  Read,        // read to its end (nothing new, or its new lines counted)
  Unreadable,  // its reading failed: the notice told why, and nothing was kept
};

// The log named in RunSettings.LogFileName, opened as openName.
NewLinesResult CountNewLines(std::string_view openName);
// An archive's member, just taken as LogFile's text (NextLogMember):
// counted on as a log of its own.
NewLinesResult CountNewMemberLines();

// The members read out of one compressed stream, as one batch: from
// BeginNewLinesBatch, a member's records are held with those of the members
// before it and its line in the state moves on only in memory, the state
// held all the while. KeepNewLinesBatch appends them all in one append,
// written down first with a pending line for each member, and the state
// moves on for all of them at once; DiscardNewLinesBatch drops them, the
// state as it was, and gives the number of members whose count it drops.
// The next run counts those again.
void BeginNewLinesBatch();
void KeepNewLinesBatch();
std::uint64_t DiscardNewLinesBatch();

// The steps of the same, for a log that is followed as it grows.
enum class OpenedLog : unsigned char {
  NotCounted,  // not one the state can follow: nothing was opened
  Unchanged,   // known and not grown, and left shut as asked
  Open,        // LogFile open, standing where counting goes on, the state held
};
// Opens the log, the state held, and reads the part counted before again
// without counting it. A log that has not grown is left shut when
// unchangedStaysShut.
OpenedLog OpenCountedLog(std::string_view openName, bool unchangedStaysShut);
// Counts the lines up to upTo bytes of the log (its whole lines), when
// that is more than was counted.
void CountOnTo(std::uint64_t upTo);
// The running month's record appended with those held, and the state moved
// on to where counting stands, in one step; the tally starts afresh. When
// the state was let go of meanwhile it is taken again, and false (nothing
// appended) when another run counted the log in between.
bool KeepCountedLines();
// Closes the log and lets go of the state; records not kept are dropped.
void CloseCountedLog();

// How far a log's lines carry the dates of its format, counted as it is
// scanned. A log of another kind (a W0RLI log read as FBB, /etc/services, a
// binary) carries them on hardly a line, and is refused rather than counted
// into records of junk dates; a few odd lines in a log do not refuse it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "analysis/log_formats.h"
#include "text/fixed_text.h"

// The rule: a log of at least RefusedFromLines counted lines of which fewer
// than one in DatedShare carries a date of its format is of another kind.
constexpr std::uint64_t RefusedFromLines = 5;
constexpr std::uint64_t DatedShare = 10;

// The lines kept of a log to tell what it looks like: its first ones.
constexpr std::size_t LogSampleLines = 16;

struct LogDatingRecord {
  std::uint64_t Counted;  // lines counted: every line that is not blank
  std::uint64_t Dated;    // of them, lines that carry a date of the log's format
  std::array<FixedText<255>, LogSampleLines> Sample;  // its first counted lines
  std::size_t Sampled;
};
extern LogDatingRecord LogDating;

// Forgets the last log's lines; the scan calls it as a log begins.
void StartLogDating();

// The scan keeps each of a log's first LogSampleLines counted lines.
void SampleLogLine(std::string_view line);

// Whether the log scanned as type is of another kind, by the rule: at its
// end; or, as a month closes, whether it may still prove so (SoFar): a plain
// log's records are held until its lines so far show it of its type beyond
// doubt, at least ReleasedFromLines lines of which half carry its date, as
// a log of its type does on nearly every line and a file of another kind on
// hardly any.
constexpr std::uint64_t ReleasedFromLines = 16;
enum class LogDatingAs : std::uint8_t { AtItsEnd, SoFar };
bool LogOfAnotherKind(LogType type, LogDatingAs as = LogDatingAs::AtItsEnd);

// For a log of another kind: the format whose dates most of its first lines
// carry; where two carry them alike (W0RLI and MBL313 share one date, FBB's
// lines carry MBL512's too), the one whose classifier counts more of those
// lines, else the later row, whose shape is the narrower. nullptr for none.
const LogFormat* LookAlikeByDates(LogType type);

// For a log counted as type: another format of the same date whose
// classifier counts, of the log's first lines, at least one in DatedShare
// that the type's does not, and more than twice as many as the type's counts
// alone (a W0RLI log that AUTO, by its first line, reads as MBL313); nullptr
// for none.
const LogFormat* LookAlikeByCodes(LogType type);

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

// The lines kept of a log to tell what it looks like.
constexpr std::size_t LogSampleLines = 16;

struct LogDatingRecord {
  std::uint64_t Counted;  // lines counted: every line that is not blank
  std::uint64_t Dated;    // of them, lines that carry a date of the log's format
  // The first lines whose date bytes differ from the line before's.
  std::array<FixedText<255>, LogSampleLines> Sample;
  std::size_t Sampled;
  // Lines whose code the log's format does not know, and of them, how many
  // each other format's classifier knows.
  std::uint64_t Unknown;
  std::array<std::uint64_t, std::size(LogFormats)> KnownElsewhere;
};
extern LogDatingRecord LogDating;

// Forgets the last log's lines; the scan calls it as a log begins.
void StartLogDating();

// The scan keeps a line whose date bytes differ from the line before's,
// while fewer than LogSampleLines are kept.
void SampleLogLine(std::string_view line);

// The scan tells a line whose code the log's format does not know.
void NoteUnknownCode(std::string_view line);

// Whether the log scanned as type is of another kind, by the rule: at its
// end; or by its lines so far, before its first record is written, when a
// log still short of RefusedFromLines lines is of another kind until it has
// them.
enum class LogDatingAs : std::uint8_t { AtItsEnd, SoFar };
bool LogOfAnotherKind(LogType type, LogDatingAs as = LogDatingAs::AtItsEnd);

// For a log of another kind: the format whose dates most of its sampled
// lines carry (W0RLI and MBL313, of one date, told apart by whose
// classifier knows more of their codes); nullptr for none.
const LogFormat* LookAlikeByDates(LogType type);

// For a log counted as type: another format whose classifier knows most of
// the codes that type does not, where those are at least one line in
// DatedShare (a W0RLI log that AUTO, by the first line, reads as MBL313);
// nullptr for none.
const LogFormat* LookAlikeByCodes(LogType type);

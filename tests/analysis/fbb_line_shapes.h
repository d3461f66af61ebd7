// FBB lines of every documented shape and of the shapes just beside them, in
// a sequence whose refusals are followed by sends on their own channel and on
// others, for the tests that hold the classifier against the counting rules.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/tally.h"

struct FbbShapedLine {
  std::string Line;  // whole, the date and the channel included; may be longer than 255
  // What a reader finds after the line's line end (in the buffer, or the CR
  // after a copy): the rest of the longer line it was cut from, or
  // a line that starts the way a field does (" F:", " V:", " B:", digits).
  // Laid into a file, it is the next line.
  std::string After;
};

// The date of every line: April the 30th, so that the month stays.
inline constexpr std::string_view FbbLineDate = "0430054406";

// Every shape, in the order of the sequence; each of the lines of bases (whole
// lines) is also cut at every length from 0 to its own.
std::vector<FbbShapedLine> FbbShapedLines(std::span<const std::string> bases = {});

// The line cut at every length, from 0 to its own; each cut carries the rest
// of the line after it as what follows.
void AddEveryCut(std::vector<FbbShapedLine>& lines, std::string_view line);

// "In_Bulletins, a Message line", for the messages of a failed comparison.
std::string CountShown(TallyCount TallyRecord::*counts, LineKind kind);

// Bytes shown with the control characters and the bytes above 126 as \xNN.
std::string EscapedLine(std::string_view line);

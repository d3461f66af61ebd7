// A log counted from where the last run that kept the state file left it
// (--new): only the whole lines it gained since are counted, its records
// appended and the state file moved on as one step.
#pragma once

#include <string_view>

enum class NewLinesResult : unsigned char {
  NotCounted,  // the log is not one the state can follow (an archive): counted as in any run
  Read,        // read to its end (nothing new, or its new lines counted)
  Unreadable,  // its reading failed: the notice told why, and nothing was kept
};

// The log named in RunSettings.LogFileName, opened as openName.
NewLinesResult CountNewLines(std::string_view openName);

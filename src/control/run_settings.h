// The operator's answers and the names derived from them: one record per run.
#pragma once

#include <cstdint>

#include "platform/fixed_text.h"

// The call keeps its first 10 characters; in UTF-8 one takes up to 4 bytes.
constexpr std::size_t CallCharacters = 10;
constexpr std::size_t CallCapacity = 4 * CallCharacters;

struct RunSettingsRecord {
  FixedText<CallCapacity> BbsCall;           // the call as typed, first 10 characters
  FixedText<10> BbsType;                     // "W0RLI", "AUTO", "MBL313" or "MBL512"
  std::int16_t LogTypeChoice;                // accepted menu number 1, 2, 3 or 5; 0 until then
  FixedText<4> TypedYear;                    // the year answer in AUTO runs, else empty
  FixedText<FileNameCapacity> ListFileName;  // the list file's name as typed or given
  FixedText<80> ReportFileName;              // the report file: the call (its '/' as '_') + ".VXR"
  FixedText<FileNameCapacity> LogFileName;   // the current log file; "DUMMY" before the first
  bool AutoType;                             // the run's type is AUTO
};
extern RunSettingsRecord RunSettings;

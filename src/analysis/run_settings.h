// The operator's answers and the names derived from them: one record per run.
#pragma once

#include <cstdint>

#include "platform/fixed_text.h"

struct RunSettingsRecord {
  FixedText<10> BbsCall;         // the call as typed, first 10 characters
  FixedText<10> BbsType;         // "W0RLI", "AUTO", "MBL313" or "MBL512"
  std::int16_t LogTypeChoice;    // accepted menu number 1, 2, 3 or 5; 0 until then
  FixedText<4> TypedYear;        // the year answer in AUTO runs, else empty
  FixedText<80> ListFileName;    // the list file's name as typed
  FixedText<80> ReportFileName;  // the report file: the call (its '/' as '_') + ".VXR"
  FixedText<80> LogFileName;     // the current log file; "DUMMY" before the first entry
  bool AutoType;                 // the run's type is AUTO
};
extern RunSettingsRecord RunSettings;

// The operator's answers and the names derived from them: one record per run.
// The scan, the report and the screen read it; the operator dialogue fills it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"

// The log formats, and AUTO: an MBL log whose format each file's first line settles.
enum class LogType : std::uint8_t { W0rli, Auto, Mbl313, Mbl512 };

// The type's keyword, as the report writes it: "W0RLI", "AUTO", "MBL313", "MBL512".
std::string_view LogTypeName(LogType type);

struct RunSettingsRecord {
  FixedText<10> BbsCall;         // the call as typed, first 10 characters
  LogType BbsType;               // the current log's format; Auto until its first line
  FixedText<4> TypedYear;        // the year answer in AUTO runs, else empty
  FixedText<80> ListFileName;    // the list file's name as typed
  FixedText<80> ReportFileName;  // the report file: the call (its '/' as '_') + ".VXR"
  FixedText<80> LogFileName;     // the current log file; "DUMMY" before the first entry
  bool AutoType;                 // the run's type is AUTO
};
extern RunSettingsRecord RunSettings;

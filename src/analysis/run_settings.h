// The operator's answers and the names derived from them: one record per run.
// The scan, the report and the screen read it; the operator dialogue fills it.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"

// The log formats, and AUTO: a log whose format each file's first line
// settles (MBL313, MBL512, FBB or BPQ).
enum class LogType : std::uint8_t { W0rli, Auto, Mbl313, Mbl512, Fbb, Bpq };

// The type's keyword, as the report writes it: "W0RLI", "AUTO", "MBL313",
// "MBL512", "FBB", "BPQ".
constexpr std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::W0rli:
      return "W0RLI";
    case LogType::Auto:
      return "AUTO";
    case LogType::Mbl313:
      return "MBL313";
    case LogType::Mbl512:
      return "MBL512";
    case LogType::Fbb:
      return "FBB";
    case LogType::Bpq:
      return "BPQ";
  }
  return {};
}
constexpr LogType LogTypes[] = {LogType::W0rli,  LogType::Auto, LogType::Mbl313,
                                LogType::Mbl512, LogType::Fbb,  LogType::Bpq};

// The call keeps its first 10 characters; in UTF-8 one takes up to 4 bytes.
constexpr std::size_t CallCharacters = 10;
constexpr std::size_t CallCapacity = 4 * CallCharacters;

struct RunSettingsRecord {
  FixedText<CallCapacity> BbsCall;           // the call as typed, first 10 characters
  LogType BbsType;                           // the current log's format; Auto until its first line
  FixedText<4> TypedYear;                    // the year answer in AUTO and FBB runs, else empty
  FixedText<FileNameCapacity> ListFileName;  // the list file's name as typed or given
  FixedText<80> ReportFileName;              // the report file: the call (its '/' as '_') + ".VXR"
  FixedText<FileNameCapacity> LogFileName;   // the current log file; "DUMMY" before the first
  // For an archive's member, named ARCHIVE(MEMBER) in LogFileName: where
  // MEMBER starts there. 0 for a log that is a file of its own.
  std::uint32_t MemberNameAt;
  bool AutoType;  // the run's type is AUTO
};
extern RunSettingsRecord RunSettings;

// The current log's own name, which may tell its date (FBB's fbblogYY.WW):
// the member's name as the archive stores it, else the whole LogFileName.
std::string_view LogOwnName();

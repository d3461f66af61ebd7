// The operator's answers and the names derived from them: one record per run.
// The scan, the report and the screen read it; the operator dialogue fills it.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/log_formats.h"
#include "text/fixed_text.h"

// The call keeps its first 10 characters; in UTF-8 one takes up to 4 bytes.
constexpr std::size_t CallCharacters = 10;
constexpr std::size_t CallCapacity = 4 * CallCharacters;

// What a run tells beyond its failures.
enum class Verbosity : std::uint8_t {
  Normal,   // failures and notices (an unknown entry); the closing line after the screen
  Quiet,    // failures only
  Verbose,  // also a plain run's closing line
};

struct RunSettingsRecord {
  FixedText<CallCapacity> BbsCall;  // the call as typed, first 10 characters
  LogType BbsType;                  // the current log's format; Auto until its first line
  FixedText<4>
      TypedYear;  // the year answer where each log takes it afresh (TypedYearPerFile), else empty
  FixedText<FileNameCapacity> ListFileName;  // the list file's name as typed or given
  FixedText<80> ReportFileName;              // the report file: the call (its '/' as '_') + ".VXR"
  FixedText<FileNameCapacity> LogFileName;   // the current log file; "DUMMY" before the first
  // For an archive's member, named ARCHIVE(MEMBER) in LogFileName (or
  // ARCHIVE(OUTER(MEMBER)) inside a packed member): where the member's own
  // name starts there, and its length. 0 for a log that is a file of its own.
  std::uint32_t MemberNameAt;
  std::uint32_t MemberNameSize;
  bool AutoType;  // the run's type is AUTO
  Verbosity Told;
};
extern RunSettingsRecord RunSettings;

// The current log's own name, which may tell its date (FBB's fbblogYY.WW):
// the member's name as the archive stores it, else the whole LogFileName.
std::string_view LogOwnName();

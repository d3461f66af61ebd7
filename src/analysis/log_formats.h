// The log formats, one row each: what the command line, the dialogue, the
// scan and the report know of a format. A new format is a value of LogType,
// its row at the end of LogFormats and its classifier's file; whatever reads
// formats (the menu, --type, --help, AUTO, the tests) walks the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/bpq_log.h"
#include "analysis/classifiers.h"
#include "analysis/fbb_log.h"
#include "analysis/line_date.h"
#include "text/ascii_case.h"

// The formats, and AUTO: a log whose format its first counted line settles.
// In the order of LogFormats, which is the menu's.
enum class LogType : std::uint8_t { W0rli, Auto, Mbl313, Mbl512, Fbb, Bpq };

// Each format's loop over a log's lines, compiled in its classifier's file
// (analysis/scan_lines.h): it counts line, then every line after it to the
// end of LogFile, and returns the last line it took (which may be blank).
using ScanLinesFn = std::string_view (*)(std::string_view line);
std::string_view ScanW0rliLinesFrom(std::string_view line);
std::string_view ScanMbl313LinesFrom(std::string_view line);
std::string_view ScanMbl512LinesFrom(std::string_view line);
std::string_view ScanFbbLinesFrom(std::string_view line);
std::string_view ScanBpqLinesFrom(std::string_view line);

// What AUTO reads in a log's first counted line: whether it has the format's shape.
using HasShapeFn = bool (*)(std::string_view firstLine);
bool HasFbbShape(std::string_view line);
bool HasMbl512Shape(std::string_view line);
bool HasMbl313Shape(std::string_view line);

// Whether a line carries a date of the format (analysis/line_date.h).
using DatedLineFn = bool (*)(std::string_view line);
// What the scan asks of a row that tells nothing more (a real function, not
// nullptr: a sanitizer build cannot test a function's address at compile time).
inline bool NoLineDated(std::string_view) {
  return false;
}
inline bool AnyShapeInPlace(std::string_view) {
  return true;
}

// A classifier that tells a code it does not know (returns true).
using ClassifyTextFn = bool (*)(std::string_view line, TallyRecord& tally);

// What a format keeps from line to line of one file, set up when the log's
// format is known: before its first line, or when AUTO has settled it.
using StartLogFn = void (*)(std::string_view logOwnName);

// The year that a log's own name gives (FBB's fbblogYY.WW); empty for none.
using YearOfNameFn = FixedText<4> (*)(std::string_view logOwnName);

// A format whose lines name stations ends their sessions at the log's end
// (stations/stations.h); its scan feeds them while StationCounting is on.
using EndStationsFn = void (*)();
void EndFbbStations();
void EndBpqStations();

struct LogFormat {
  LogType Type;
  std::string_view Name;          // BBS_Type in the report, and --type's keyword in any case
  std::string_view Keyword;       // how --help, the manual and the completion write it
  std::int16_t MenuNumber;        // the dialogue's answer, and --type's number
  std::string_view MenuLabel;     // the dialogue's menu shows it followed by " (MenuNumber)"
  bool MenuLineStarts = false;    // the label begins a menu line of its own
  bool YearInLines = false;       // each line carries its year; else the year is asked
  bool TypedYearPerFile = false;  // each log takes the typed year afresh (TypedYear)
  // A typed year must have four digits: two would stand for 19YY, and these
  // logs are of later years.
  bool FourDigitYear = false;
  YearOfNameFn YearOfName = nullptr;  // nullptr: no name gives a year
  ScanLinesFn Scan = nullptr;         // nullptr for AUTO
  StartLogFn StartLog = nullptr;      // nullptr: nothing to set up
  // nullptr: the format's lines name no stations, and its logs write no
  // station records.
  EndStationsFn EndStations = nullptr;
  // nullptr: AUTO never settles on it. AUTO tries the shapes from the last
  // row up, as each format's shape is narrower than the older ones' (MBL313's
  // is any line).
  HasShapeFn AutoShape = nullptr;
  // Lines end at LFs alone, with bare CRs and Ctrl-Z bytes inside, and are
  // read up to LongRecordCapacity bytes (LinBPQ's records): from the first
  // counted line on, which is read again so.
  bool LongRecords = false;
  // How the logs of a directory are named, for the notice of a directory
  // given as a log.
  std::string_view NamePattern = "*";
  // A log of the format carries its date on at least one line in ten, else
  // it is refused (analysis/log_dating.h). nullptr: never refused.
  DatedLineFn DatedLine = nullptr;
  // The scan's way to the same answer: DatedByDateBytes, which reads nothing
  // but the bytes the scan dates a line by, where those bytes change, and
  // ShapedInPlace (AnyShapeInPlace: nothing more) on every line, which may
  // read its first 16 bytes past its end (analysis/log_lines.h). DatedLine is
  // both.
  DatedLineFn DatedByDateBytes = NoLineDated;
  DatedLineFn ShapedInPlace = AnyShapeInPlace;
  std::string_view Article = "a";  // "a" or "an", before the name in a notice
  // The classifier, where it tells a code it does not know: a log whose
  // codes another format knows is said to look like that one.
  ClassifyTextFn ClassifyText = nullptr;
};

inline constexpr LogFormat LogFormats[] = {
    {.Type = LogType::W0rli,
     .Name = "W0RLI",
     .Keyword = "w0rli",
     .MenuNumber = 1,
     .MenuLabel = "W0RLI",
     .MenuLineStarts = true,
     .YearInLines = true,
     .Scan = ScanW0rliLinesFrom,
     .DatedLine = CarriesYearAndMonth,
     .DatedByDateBytes = CarriesYearAndMonth,
     .ClassifyText = ClassifyW0rliText},
    {.Type = LogType::Auto,
     .Name = "AUTO",
     .Keyword = "auto",
     .MenuNumber = 2,
     .MenuLabel = "WA7MBL Auto",
     .TypedYearPerFile = true},
    {.Type = LogType::Mbl313,
     .Name = "MBL313",
     .Keyword = "mbl313",
     .MenuNumber = 3,
     .MenuLabel = "MBL313",
     .YearInLines = true,
     .Scan = ScanMbl313LinesFrom,
     .AutoShape = HasMbl313Shape,
     .DatedLine = CarriesYearAndMonth,
     .DatedByDateBytes = CarriesYearAndMonth,
     .Article = "an",
     .ClassifyText = ClassifyMbl313Text},
    {.Type = LogType::Mbl512,
     .Name = "MBL512",
     .Keyword = "mbl512",
     .MenuNumber = 5,
     .MenuLabel = "MBL512",
     .Scan = ScanMbl512LinesFrom,
     .AutoShape = HasMbl512Shape,
     .DatedLine = CarriesMonthFirst,
     .DatedByDateBytes = CarriesMonthFirst,
     .Article = "an"},
    {.Type = LogType::Fbb,
     .Name = "FBB",
     .Keyword = "fbb",
     .MenuNumber = 6,
     .MenuLabel = "FBB",
     .MenuLineStarts = true,
     .TypedYearPerFile = true,
     .FourDigitYear = true,
     .YearOfName = FbbYearOfName,
     .Scan = ScanFbbLinesFrom,
     .StartLog = StartFbbLog,
     .EndStations = EndFbbStations,
     .AutoShape = HasFbbShape,
     .NamePattern = "fbblog*",
     .DatedLine = IsFbbLine,
     .DatedByDateBytes = CarriesMonthFirst,
     .ShapedInPlace = HasFbbLineShapeInPlace,
     .Article = "an"},
    {.Type = LogType::Bpq,
     .Name = "BPQ",
     .Keyword = "bpq",
     .MenuNumber = 7,
     .MenuLabel = "BPQ",
     .MenuLineStarts = true,
     .YearInLines = true,
     .Scan = ScanBpqLinesFrom,
     .StartLog = StartBpqLog,
     .EndStations = EndBpqStations,
     .AutoShape = HasBpqShape,
     .LongRecords = true,
     .DatedLine = CarriesBpqStamp,
     .DatedByDateBytes = CarriesBpqStamp},
};

constexpr const LogFormat& LogFormatOf(LogType type) {
  return LogFormats[static_cast<std::size_t>(type)];
}

// The type's name, as the report writes it.
constexpr std::string_view LogTypeName(LogType type) {
  return LogFormatOf(type).Name;
}

// Whether a year as given on the command line is one for the format: digits,
// four of them where the format wants four (FourDigitYear), else two or four
// (two stand for 19YY).
constexpr bool YearFitsFormat(std::string_view year, const LogFormat& format) {
  for (char c : year)
    if (!IsDigit(c)) return false;
  return year.size() == 4 || (year.size() == 2 && !format.FourDigitYear);
}

// AUTO logs may be of a format whose lines carry no year.
constexpr bool AsksYear(const LogFormat& format) {
  if (format.Scan != nullptr) return !format.YearInLines;
  for (const LogFormat& candidate : LogFormats)
    if (candidate.AutoShape != nullptr && !candidate.YearInLines) return true;
  return false;
}

namespace log_formats {
constexpr bool RowsCheck() {
  for (std::size_t i = 0; i < std::size(LogFormats); ++i) {
    const LogFormat& row = LogFormats[i];
    if (static_cast<std::size_t>(row.Type) != i || row.MenuNumber <= 0) return false;
    if (row.Name.empty() || !EqualsIgnoringAsciiCase(row.Name, row.Keyword)) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (LogFormats[j].MenuNumber == row.MenuNumber) return false;
  }
  return LogFormats[0].MenuLineStarts;
}
static_assert(RowsCheck(),
              "a row out of the enum's order, a menu number twice or a row unfinished");
// That only AUTO has no scan of its own is checked by the tests: a sanitizer
// build cannot compare a function's address at compile time.
}  // namespace log_formats

// The row whose menu number this is; nullptr for none.
const LogFormat* LogFormatOfMenuNumber(long number);

// The row that --type names: its menu number as digits or its name in any
// case; nullptr for none.
const LogFormat* LogFormatForOption(std::string_view value);

// The format AUTO takes a log for, by its first counted line: the first of
// the rows, from the last up, whose shape the line has.
LogType AutoLogType(std::string_view firstLine);

// The format a log is read by, from its first bytes: the given one, or for
// AUTO the one its first counted line (the first that is not blank) settles;
// AUTO still while they hold no such line.
LogType LogTypeOfBeginning(LogType given, std::string_view beginning);

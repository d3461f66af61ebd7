/*
 * Settles whether a year must be supplied by trying the format's own name rule on the log names
 * until one yields no year; a list is read only when the command line names no logs.
 */
#include "control/typed_year.h"

#include <string>
#include <string_view>

#include "control/command_line.h"
#include "control/file_exists.h"
#include "files/dos_names.h"
#include "files/text_file.h"

namespace {

TextFile ListAhead;
FixedText<FileNameCapacity + 1> ListAheadLine;

// Calls YearOfName unchecked, so TypedYearNeeded rules out a null one first. An empty name, such
// as a blank list line, never calls for a year.
bool NameGivesNoYear(const LogFormat& type, std::string_view name) {
  return !name.empty() && type.YearOfName(name).Empty();
}

// The list is read as the walk will read it; a failed read leaves the
// question to the walk, which tells it.
bool ListNamesALogWithoutYear(const LogFormat& type, std::string_view listName) {
  std::string path;
  LocateDosName(listName, path);
  if (FileOpenError(path) != 0) return false;
  if (OpenMayWait(path)) return true;
  OpenTextFile(ListAhead, path);
  bool without = false;
  while (ListAhead.Result == 0 && !without && !TextFileAtEnd(ListAhead)) {
    ReadTextLine(ListAhead, ListAheadLine);
    // Result is tested again because this read may itself have failed, and what it left in the
    // line must not decide.
    without = ListAhead.Result == 0 && NameGivesNoYear(type, ListAheadLine.View());
  }
  CloseTextFile(ListAhead);
  return without;
}

}  // namespace

bool TypedYearNeeded(const LogFormat& type) {
  if (!AsksYear(type)) return false;
  if (type.YearOfName == nullptr) return true;
  if (CommandLine.LogCount > 0) {
    for (int i = 0; i < CommandLine.LogCount; ++i)
      if (NameGivesNoYear(type, CommandLine.LogNames[i])) return true;
    return false;
  }
  if (CommandLine.List != nullptr) return ListNamesALogWithoutYear(type, CommandLine.List);
  return true;
}

// The program's own screen: the banner and entries windows, the labels and
// live values of the tally, the echo of every counted line, and the notices.
#pragma once

#include <cstdint>
#include <string_view>

// The two texts of the entries window's bottom border; both 34 characters.
constexpr std::string_view StartDisplayText = "Touch 'SPACE BAR' to Start Display";
constexpr std::string_view StopDisplayText = "Touch 'SPACE BAR' to  Stop Display";

void DrawMainWindows();
void DrawLabels();
void ShowTally();
void ShowUnrecognizedEntry();
void ShowMissingFile();  // LogFileName followed by " DOES NOT EXIST", held for a second
// The same for a name that LogFileName cannot hold.
void ShowMissingFile(std::string_view name);
// "<name>: <the OS's reason>" in the missing-file notice, held for a second:
// a log file that is there but cannot be opened (permission denied, ...).
void ShowUnreadableFile(std::string_view name, int osError);
// "List DOES NOT EXIST" in the entries window, held for two seconds.
void ShowMissingList();
// "<name>: <the OS's reason>" in the same place, for a list that is there
// but cannot be opened.
void ShowUnreadableList(std::string_view name, int osError);

// How many notices the run has shown.
struct NoticeCountsRecord {
  std::uint64_t Unrecognized;  // " UNRECOGNIZED ENTRY"
  std::uint64_t Missing;       // " DOES NOT EXIST"
  std::uint64_t Unreadable;    // a file there that cannot be opened
};
extern NoticeCountsRecord NoticeCounts;

// The program's own screen: the banner and entries windows, the labels and
// live values of the tally, the echo of every counted line in the colour of
// its kind, the pause of the display, and the notices. It is given each line
// with its tally, reads the RunSettings of analysis, and draws through the
// window toolkit and the console; in plain mode (a host that presents nothing) the
// per-line display is skipped and each notice is one line on standard error.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/tally.h"

// The two texts of the entries window's bottom border; both 34 characters.
constexpr std::string_view StartDisplayText = "Touch 'SPACE BAR' to Start Display";
constexpr std::string_view StopDisplayText = "Touch 'SPACE BAR' to  Stop Display";
// The same border while a log is followed as it grows.
constexpr std::string_view FollowingText = "Following the log - Q or Esc stops";
static_assert(FollowingText.size() == StopDisplayText.size());

// The text screen the run draws on, set before the console starts: 80 x 25,
// or 80 x 24 where the host shows 24 rows (the entries window is then a row
// shorter, and every text still in view).
void FitRunScreenToHost();

// The banner window over the entries window, as the program opens them, the
// entries window down to the screen's last row.
void DrawMainWindows();

// The banner cleared and its labels drawn; every value is written anew by the next ShowTally.
void DrawLabels();

// The call, log file, date and counters of the tally in the banner, then the
// line echoed in the entries window in the colour of the tally's Kind. While only frames
// show the screen, the lines are held back, and the frames with them, and
// drawn together, as far as they still show, when a frame is due. The echo
// is the line's first 255 bytes, a CR among them shown as a space.
void ShowTally(std::string_view line, const TallyRecord& tally);

// Everything this screen was given is on it now, as drawing each line as it
// came would have left it. Every function here that draws or waits does it
// first; control asks for it before it draws into the windows itself (a
// closed month, the run's end) or waits outside the screen.
void CatchUpScreen();

// The colour of each line kind's echo.
std::uint8_t EchoColour(LineKind kind);

// Reads the waiting key (both halves of an extended key); the space bar
// stops the display until the next key, which is read too.
void PauseOnSpaceBar();

// The entries window's bottom border says that the log is followed.
void ShowFollowing();
// Reads the waiting key of a follower: true for Q or Esc, which stop it;
// the space bar stops the display until the next key, as in any run.
bool FollowerStopKey();
// The line in " UNRECOGNIZED ENTRY", held for a second.
void ShowUnrecognizedEntry(std::string_view line);
void ShowMissingFile();  // LogFileName followed by " DOES NOT EXIST", held for a second
// The same for a name that LogFileName cannot hold.
void ShowMissingFile(std::string_view name);
// "<name>:" and the OS's reason on the line below, in the missing-file notice,
// held for a second: a log file that is there but cannot be opened
// (permission denied, ...). Plain: "<name>: <reason>".
void ShowUnreadableFile(std::string_view name, int osError);
// The same notice with a reason in words (a packed file's).
void ShowUnreadableFile(std::string_view name, std::string_view reason);
// The same notice with a remark on a log that was read (a BPQ log whose
// calls held more state than the scan keeps, a log --new counts from its
// start).
void ShowLogRemark(std::string_view name, std::string_view remark);
// The same, where a plain run's line has room for more than the notice's two
// lines: "<name>: <plainReason>".
void ShowUnreadableFile(std::string_view name, std::string_view reason,
                        std::string_view plainReason);
// A log of another kind than its type, refused; or counted, but whose codes
// look like another type's: the notice of an unreadable file with those
// words ("<name>:" and screenText; plain: "<name>: <plainText>"). A look-alike
// that was counted is no failure, and a quiet run (Verbosity::Quiet) does
// not tell it in plain mode.
void ShowRefusedLog(std::string_view name, std::string_view screenText, std::string_view plainText);
void ShowLookAlikeLog(std::string_view name, std::string_view screenText,
                      std::string_view plainText);
// "List DOES NOT EXIST" in the entries window, held for two seconds. Plain:
// "<name>: the list DOES NOT EXIST", or that no name was given.
void ShowMissingList(std::string_view name);
// "<name>: <the OS's reason>" in the same place, for a list that is there
// but cannot be opened.
void ShowUnreadableList(std::string_view name, int osError);

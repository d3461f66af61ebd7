// Watching a followed log: what changes in its directory, told by inotify
// where the system has it, else looked at no more than four times a second;
// whether its name still names the file that is read; the week's FBB log
// that follows it; and the ending signals caught where nobody catches them,
// so that a follower stops as a key would stop it.
#pragma once

#include <string>
#include <string_view>

// The longest wait between two looks, also with inotify: a key or a signal
// is seen within it.
constexpr int LogWatchMilliseconds = 250;

struct LogWatchRecord {
  int Inotify = -1;  // -1 where there is none: each wait then lasts its whole time
};
extern LogWatchRecord LogWatch;

// Starts watching the directory (writes, creations, renames, removals).
void StartLogWatch(std::string_view directory);
// Waits until something changed in the directory, an ending signal came or
// LogWatchMilliseconds passed.
void WaitForLogChange();
void StopLogWatch();

// Whether name names the file open as fd: false once the name was given to
// another file (renamed and made again, a symlink switched); true while it
// names none (removed, or renamed and not yet made again).
bool NamesFileOf(std::string_view name, int fd);

// The week's log that follows an FBB weekly log fbblogYY.WW in its
// directory: of the newer fbblogYY.WW there, the oldest; empty for none, or
// for a name of another kind.
std::string NextFbbWeek(std::string_view name);

// SIGINT, SIGTERM and SIGHUP set EndingSignal, where they would otherwise
// end the process at once (a plain run installs no handler).
void CatchEndingSignals();

#include "watch/log_watch.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "log_names/fbb_week_name.h"
#include "paths/paths.h"
#include "signals/ending_signal.h"

LogWatchRecord LogWatch;

namespace {

// fbblogYY.WW: its year times 100 and the week, so that the later week is the
// larger; -1 for any other name.
int FbbWeekOf(std::string_view part) {
  const FbbWeekName named = FbbWeekNameOf(part);
  return named.Year == 0 ? -1 : named.Year * 100 + named.Week;
}

void NoteEndingSignal(int signal) {
  EndingSignal = signal;
}

}  // namespace

void StartLogWatch(std::string_view directory) {
  StopLogWatch();
  std::string path;
  if (!OsPathOf(directory, path)) return;
  LogWatch.Inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (LogWatch.Inotify < 0) return;
  if (::inotify_add_watch(LogWatch.Inotify, path.c_str(),
                          IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                              IN_CLOSE_WRITE | IN_ATTRIB) < 0)
    StopLogWatch();
}

void WaitForLogChange() {
  if (EndingSignal != 0) return;
  if (LogWatch.Inotify < 0) {
    // No inotify: a look four times a second. A signal cuts the sleep short.
    timespec pause{0, LogWatchMilliseconds * 1000000L};
    ::nanosleep(&pause, nullptr);
    return;
  }
  pollfd watched{LogWatch.Inotify, POLLIN, 0};
  if (::poll(&watched, 1, LogWatchMilliseconds) > 0) {
    // What changed is looked at by the caller; the events are only drained.
    char events[4096];
    while (::read(LogWatch.Inotify, events, sizeof events) > 0) {
    }
  }
}

void StopLogWatch() {
  if (LogWatch.Inotify >= 0) ::close(LogWatch.Inotify);
  LogWatch.Inotify = -1;
}

bool NamesFileOf(std::string_view name, int fd) {
  bool same = false;
  const int error = NameNamesOpenFile(name, fd, same);
  // Between a rename and the making of the new file the name names none:
  // the old one is still the one to read.
  return error == 0 ? same : error == ENOENT;
}

std::string NextFbbWeek(std::string_view name) {
  const int current = FbbWeekOf(PathLastPart(name));
  if (current < 0) return {};
  std::string directory;
  if (!OsPathOf(PathDirectory(name), directory)) return {};
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return {};
  std::string next;
  int nextWeek = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const int week = FbbWeekOf(entry->d_name);
    if (week > current && (next.empty() || week < nextWeek)) {
      nextWeek = week;
      next = entry->d_name;
    }
  }
  ::closedir(listing);
  if (next.empty()) return {};
  return name.rfind('/') == std::string_view::npos ? next : directory + "/" + next;
}

void CatchEndingSignals() {
  for (int number : EndingSignalNumbers) {
    struct sigaction former {};
    if (::sigaction(number, nullptr, &former) != 0 || former.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = NoteEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the wait is cut short
    ::sigaction(number, &action, nullptr);
  }
}

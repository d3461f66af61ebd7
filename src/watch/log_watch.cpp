#include "watch/log_watch.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "signals/ending_signal.h"

LogWatchRecord LogWatch;

namespace {

std::string PathOf(std::string_view name) {
  return std::string(name.substr(0, name.find('\0')));
}

// The directory and the last part of a name.
std::string_view DirectoryOf(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? std::string_view("/") : name.substr(0, slash);
}

std::string_view LastPart(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// fbblogYY.WW in any case: its year (19YY for YY from 80) times 100 and the
// week; -1 for any other name.
int FbbWeekOf(std::string_view part) {
  constexpr std::string_view Pattern = "fbblog##.##";
  if (part.size() != Pattern.size()) return -1;
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    const char c = part[i];
    if (Pattern[i] == '#') {
      if (c < '0' || c > '9') return -1;
    } else if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != Pattern[i]) {
      return -1;
    }
  }
  const int year = (part[6] - '0') * 10 + (part[7] - '0');
  const int week = (part[9] - '0') * 10 + (part[10] - '0');
  return ((year >= 80 ? 1900 : 2000) + year) * 100 + week;
}

void NoteEndingSignal(int signal) {
  EndingSignal = signal;
}

}  // namespace

void StartLogWatch(std::string_view directory) {
  StopLogWatch();
  LogWatch.Inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (LogWatch.Inotify < 0) return;
  const std::string path = PathOf(directory);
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
  struct stat named;
  struct stat open;
  const std::string path = PathOf(name);
  // Between a rename and the making of the new file the name names none:
  // the old one is still the one to read.
  if (::stat(path.c_str(), &named) != 0) return errno == ENOENT;
  if (::fstat(fd, &open) != 0) return false;
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

std::string NextFbbWeek(std::string_view name) {
  const int current = FbbWeekOf(LastPart(name));
  if (current < 0) return {};
  const std::string directory(DirectoryOf(name));
  DIR* listing = ::opendir(PathOf(directory).c_str());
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

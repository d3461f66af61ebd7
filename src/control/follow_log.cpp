// Following a log. The log stays open, its scan standing where it stopped:
// each look counts the whole lines it gained since (on the screen each is
// shown as it comes). The counts are kept, the report's records and the
// state moved on in one step, when a month closes and when following stops;
// a follower killed in between loses nothing, as the next run counts on
// from what was kept. When the name comes to name another file (renamed and
// made again, a symlink switched), or an FBB week's log is followed by the
// next week's in its directory, the old file is read to its end and the new
// one followed from its start.
#include "control/follow_log.h"

#include <cstdint>
#include <string>

#include "analysis/log_lines.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "control/file_exists.h"
#include "control/new_lines.h"
#include "control/run_end.h"
#include "control/scan_events.h"
#include "files/dos_names.h"
#include "files/text_file.h"
#include "paths/paths.h"
#include "progress/progress_file.h"
#include "report/log_report.h"
#include "screen/screen.h"
#include "signals/ending_signal.h"
#include "watch/log_watch.h"

namespace {

std::string FollowedName;  // as given
std::string FollowedPath;  // where it is opened

bool StopAsked() {
  if (EndingSignal != 0) return true;
  return ConsoleHasKeyboard() && ConsoleKeyWaiting() && FollowerStopKey();
}

// The log's whole lines as they stand in the file that is open, whatever
// its name is now; a compressed log is read to its end once.
void CountWhatCame() {
  if (EndingSignal != 0) return;
  std::uint64_t upTo = NoTextLimit;
  if (LogFile.Packed == nullptr) {
    const int error = WholeLinesLength(LogFile, upTo);
    if (error != 0) EndRunOnFileError(FollowedName, error);
  }
  CountOnTo(upTo);
}

// Keeps what was counted; when another run counted the log meanwhile, the
// log is opened again from what that run kept.
void KeepOrOpenAgain() {
  if (KeepCountedLines()) {
    BeginLogReportOrEnd(LogFile, true);
    DrawLabels();
    return;
  }
  CloseCountedLog();
  DrawLabels();
  if (OpenCountedLog(FollowedPath, false) == OpenedLog::Open) ReleaseProgress();
}

bool OpenFollowed(const std::string& name) {
  FollowedName = name;
  RunSettings.LogFileName = name;
  RunSettings.MemberNameAt = 0;
  LocateDosName(name, FollowedPath);
  if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
  if (const int error = FileOpenError(FollowedPath); error != 0) {
    if (NamesNoFile(error)) {
      ShowMissingFile(name);
    } else {
      ShowUnreadableFile(name, error);
    }
    return false;
  }
  if (OpenCountedLog(FollowedPath, false) != OpenedLog::Open) {
    ShowLogRemark(name, "an archive is not followed");
    return false;
  }
  ReleaseProgress();
  return true;
}

// The followed file is read to its end and kept, then closed.
void FinishFollowed() {
  CountWhatCame();
  KeepCountedLines();
  CloseCountedLog();
  DrawLabels();
}

}  // namespace

void FollowLog(std::string_view name) {
  if (name.size() > FileNameCapacity || !OpenFollowed(std::string(name))) return;
  CatchEndingSignals();
  StartLogWatch(PathDirectory(FollowedPath));
  ShowFollowing();
  while (!StopAsked()) {
    CountWhatCame();
    if (EndingSignal != 0) break;
    // The lines held back for the next frame are shown before the wait.
    CatchUpScreen();
    // A month closed: its record and the running month's go out now.
    if (LogReport.Count > 0) KeepOrOpenAgain();
    const std::string next = NextFbbWeek(FollowedName);
    if (!NamesFileOf(FollowedPath, LogFile.Fd) || !next.empty()) {
      FinishFollowed();
      if (!OpenFollowed(next.empty() ? FollowedName : next)) break;
      continue;
    }
    WaitForLogChange();
  }
  FinishFollowed();
  StopLogWatch();
}

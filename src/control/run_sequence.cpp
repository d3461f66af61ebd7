// The program's entry: start-up, the dialogue, the walk over the list of log
// files, and the end with the screen as it was set up.
#include "control/run_sequence.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "analysis/bpq_log.h"
#include "analysis/log_dating.h"
#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "control/command_line.h"
#include "control/file_exists.h"
#include "control/follow_log.h"
#include "control/new_lines.h"
#include "control/operator_dialogue.h"
#include "control/run_end.h"
#include "control/scan_events.h"
#include "files/dos_names.h"
#include "files/log_file.h"
#include "files/text_file.h"
#include "host/complaint.h"
#include "host/host.h"
#include "pc/machine.h"
#include "report/log_report.h"
#include "report/report.h"
#include "report/station_file.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "stations/stations.h"
#include "terminal/host_choice.h"
#include "text/locale_text.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

TextFile ListFile;

// A list line with room for one byte more than a name may have, so that a
// longer line is seen and refused rather than cut to another file's name.
FixedText<FileNameCapacity + 1> ListLine;

// What the walk did, for the line that ends a run on the terminal.
struct RunCountsRecord {
  std::uint64_t LogsRead;    // log files (and archive members) read to their end
  std::uint64_t Missing;     // names of no file
  std::uint64_t Unreadable;  // files there that could not be opened or read, members too
  bool ListMissing;          // the list itself was not there
  bool ListUnreadable;       // or could not be opened
};
RunCountsRecord RunCounts;

// Where the list or the current log file is opened: the name as DOS would
// have read it. Notices and records keep the name as written.
std::string OpenName;

// Opens and closes fail the run: the file existed a moment ago.
void OpenOrEnd(TextFile& file, std::string_view path, std::string_view name) {
  OpenTextFile(file, path);
  if (file.Result != 0) EndRunOnFileError(name, file.Result);
}

void CloseOrEnd(TextFile& file, std::string_view name) {
  CloseTextFile(file);
  if (file.Result != 0) EndRunOnFileError(name, file.Result);
}

// An open or a first read of a file that is not a regular one may wait as
// long as its writer takes: a FIFO opens once a writer comes, a pipe
// (<(ssh bbs cat LOGS.ZIP)) reads once its bytes do. The screen is shown as
// it stands before it.
void ShowScreenBeforeAWait(std::string_view path) {
  if (!HostPresents() || !OpenMayWait(path)) return;
  CatchUpScreen();
  HostPresentNow();
}

// The name of the archive whose members are read.
std::string ArchiveName;

// The date the tally held before the log: a log refused leaves it, as if
// it had never been listed.
FixedText<4> YearBeforeLog;
FixedText<2> MonthBeforeLog;

void BeginLog() {
  YearBeforeLog = Tally.Year;
  MonthBeforeLog = Tally.Month;
  BeginLogReportOrEnd(LogFile);
}

std::string NotALogOf(const LogFormat& type) {
  return "not " + std::string(type.Article) + " " + std::string(type.Name) + " log";
}

// "(it looks like W0RLI: use -t w0rli)"
std::string LooksLike(const LogFormat& like) {
  return "it looks like " + std::string(like.Name) + ": use -t " + std::string(like.Keyword);
}

// A log of another kind than its type (in AUTO, the one its first line
// settled) writes no record, and counts as unreadable.
void RefuseLog(std::string_view name) {
  const LogFormat& type = LogFormatOf(RunSettings.BbsType);
  ++RunCounts.Unreadable;
  DiscardLogReport();
  Tally.Year = YearBeforeLog;
  Tally.Month = MonthBeforeLog;
  const LogFormat* like = LookAlikeByDates(type.Type);
  std::string plain = NotALogOf(type);
  std::string screen = plain;
  if (like != nullptr) {
    plain += " (" + LooksLike(*like) + ")";
    screen = "not " + std::string(type.Name) + ": looks like " + std::string(like->Name);
  }
  ShowRefusedLog(name, screen, plain);
}

// The last record of a log read to its end, and the log's report kept; a
// log whose reading failed gets the unreadable-file notice and no record at
// all, and so does a log of another kind than its type. One that showed
// itself of its type before its first record (and has records in the
// report) is counted, whatever lines come after.
void EndLogFile(std::string_view name) {
  const std::string_view failure = LogFileFailure(LogFile);
  if (failure.empty() && LogReport.Log != nullptr && LogOfAnotherKind(RunSettings.BbsType)) {
    RefuseLog(name);
  } else if (failure.empty()) {
    ++RunCounts.LogsRead;
    WriteReportRecordOrEnd();
    KeepLogReportOrEnd();
    // AUTO tells MBL313 from W0RLI by no line: it is told here, where the
    // codes do.
    const LogFormat& type = LogFormatOf(RunSettings.BbsType);
    const LogFormat* like = RunSettings.AutoType ? LookAlikeByCodes(type.Type) : nullptr;
    if (like != nullptr) {
      ShowLookAlikeLog(name, "looks like " + std::string(like->Name),
                       "read as " + std::string(type.Name) + ", but " + LooksLike(*like));
    }
  } else {
    ++RunCounts.Unreadable;
    DiscardLogReport();
    ShowUnreadableFile(name, failure);
  }
  ResetTally();
  DrawLabels();
}

// A log that --new counted, its records and notices already out.
void EndCountedLog(NewLinesResult result) {
  ++(result == NewLinesResult::Read ? RunCounts.LogsRead : RunCounts.Unreadable);
  ResetTally();
  DrawLabels();
}

// failure: the reason of the last part that failed, part its name.
void EndArchiveBatch(std::string_view part, std::string_view failure) {
  if (!LogSharedStreamFailed(LogFile)) {
    if (CommandLine.CountNew) {
      KeepNewLinesBatch();
    } else {
      KeepLogBatchOrEnd();
    }
    return;
  }
  const std::uint64_t dropped = CommandLine.CountNew ? DiscardNewLinesBatch() : DiscardLogBatch();
  if (dropped == 0) return;
  RunCounts.LogsRead -= dropped;
  RunCounts.Unreadable += dropped;
  ShowUnreadableFile(std::string(part) + ": " + std::to_string(dropped) +
                         (dropped == 1 ? " member" : " members") + " read before it not kept",
                     failure);
}

// Each regular member of an archive is a log of its own, named
// ARCHIVE(MEMBER) with the member's name as the archive gives it (and
// ARCHIVE(INNER(MEMBER)) for the member of a packed member). A name too long
// for a record, or holding a line break, is refused, never cut: its notice
// shows it whole. A part that is not read is told with its reason, and
// counts as many logs as it names.
// The members read out of one compressed stream (a tar.gz's, or one packed
// in the archive) are kept together once the stream has ended: a failure of
// it (a CRC-32 at its end) may have garbled any of them, and then none is
// kept. Under --new the state moves on with them, for all of them at once,
// or for none.
void ScanArchiveMembers() {
  ArchiveName = RunSettings.LogFileName.View();
  bool batched = false;
  std::string failure;     // the last failure of a part, for the batch's notice
  std::string failedPart;  // and the part's name
  for (LogMember member; (member = NextLogMember(LogFile)) != LogMember::End;) {
    const bool shared = LogMemberInSharedStream(LogFile);
    // A part after the stream's members: they end, but for the stream's own
    // notice, which comes first.
    if (batched && !shared && member != LogMember::NotRead) {
      EndArchiveBatch(failedPart, failure);
      batched = false;
    }
    if (shared && !batched) {
      if (CommandLine.CountNew) {
        BeginNewLinesBatch();
      } else {
        BeginLogBatchOfArchive();
      }
      batched = true;
    }
    if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
    const std::string_view memberName = LogMemberName(LogFile);
    const std::string name =
        memberName.empty() ? ArchiveName : ArchiveName + "(" + std::string(memberName) + ")";
    if (member == LogMember::NotRead) {
      // "LOGS.ZIP: 5 members after FEB.LOG not read: corrupt data", the
      // reason on a line of its own on the screen.
      const std::string_view what = LogPartNotRead(LogFile);
      failure = LogFileFailure(LogFile);
      failedPart = name;
      RunCounts.Unreadable += LogPartsNotRead(LogFile);
      ShowUnreadableFile(what.empty() ? name : name + ": " + std::string(what),
                         LogFileFailure(LogFile));
      if (batched && !shared) {
        EndArchiveBatch(failedPart, failure);
        batched = false;
      }
      continue;
    }
    if (name.size() > FileNameCapacity || name.find_first_of("\r\n") != std::string::npos) {
      ++RunCounts.Unreadable;
      ShowUnreadableFile(name, name.size() > FileNameCapacity
                                   ? std::string_view("member name too long")
                                   : std::string_view("member name with a line break"));
      continue;
    }
    RunSettings.LogFileName = name;
    const std::string_view ownName = LogMemberOwnName(LogFile);
    RunSettings.MemberNameAt =
        static_cast<std::uint32_t>(ArchiveName.size() + 1 + (ownName.data() - memberName.data()));
    RunSettings.MemberNameSize = static_cast<std::uint32_t>(ownName.size());
    if (CommandLine.CountNew) {
      EndCountedLog(CountNewMemberLines());
      continue;
    }
    BeginLog();
    ScanLogFile();
    if (!LogFileFailure(LogFile).empty()) {
      failure = LogFileFailure(LogFile);
      failedPart = RunSettings.LogFileName.View();
    }
    EndLogFile(RunSettings.LogFileName.View());
  }
  if (batched) EndArchiveBatch(failedPart, failure);
  RunSettings.LogFileName = ArchiveName;
  RunSettings.MemberNameAt = 0;
}

void ScanOneLogFile() {
  if (CommandLine.CountNew) {
    const NewLinesResult result = CountNewLines(OpenName);
    if (result != NewLinesResult::NotCounted) {
      EndCountedLog(result);
      return;
    }
  }
  const std::string_view name = RunSettings.LogFileName.View();
  ShowScreenBeforeAWait(OpenName);
  OpenLogFile(LogFile, OpenName);
  if (LogFile.Result != 0) EndRunOnFileError(name, LogFile.Result);
  switch (LogFilePacking(LogFile)) {
    case LogPacking::Compressed:
    case LogPacking::Plain:
      BeginLog();
      ScanLogFile();
      CloseOrEnd(LogFile, RunSettings.LogFileName.View());
      EndLogFile(RunSettings.LogFileName.View());
      return;
    case LogPacking::Archive:
      ScanArchiveMembers();
      break;
    case LogPacking::NotRead:
      ++RunCounts.Unreadable;
      ShowUnreadableFile(name, LogFileFailure(LogFile));
      break;
  }
  CloseOrEnd(LogFile, RunSettings.LogFileName.View());
}

void SkipMissing(std::string_view name) {
  ++RunCounts.Missing;
  ShowMissingFile(name);
}

// A directory is never a log; the notice shows how to name the logs in it,
// by the pattern of the run's type.
void SkipDirectory(std::string_view name) {
  ++RunCounts.Unreadable;
  std::string example(name);
  if (example.back() != '/') example += '/';
  example += LogFormatOf(RunSettings.BbsType).NamePattern;
  ShowUnreadableFile(name, "is a directory", "is a directory; name its files, e.g. " + example);
}

// The log file named in LogFileName, from the list or the command line. A
// file that is there but cannot be opened is skipped as a missing one is,
// with the reason in its notice.
void TakeLogEntry() {
  if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
  LocateDosName(RunSettings.LogFileName.View(), OpenName);
  const int error = FileOpenError(OpenName);
  if (error == 0) {
    ScanOneLogFile();
  } else if (error == EISDIR) {
    SkipDirectory(RunSettings.LogFileName.View());
  } else if (NamesNoFile(error)) {
    SkipMissing(RunSettings.LogFileName.View());
  } else {
    ++RunCounts.Unreadable;
    ShowUnreadableFile(RunSettings.LogFileName.View(), error);
  }
}

// The last log named, which --follow reads on.
std::string LastLogName;

// A name too long for LogFileName is refused, never cut: a cut name may name
// another file, and the record would carry a name never given. A name with a
// line break in it (possible only as an argument) could not be kept on its
// record's line.
// followed: the log that --follow reads on, which the follower opens itself,
// so that no rotation falls between its count and its following.
void TakeLogName(std::string_view name, bool followed = false) {
  EndRunIfSignalled();  // a notice's wait that the signal cut short
  if (name.size() > FileNameCapacity || name.find_first_of("\r\n") != std::string_view::npos) {
    if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
    SkipMissing(name);
    return;
  }
  RunSettings.LogFileName = name;
  RunSettings.MemberNameAt = 0;
  LastLogName = name;
  if (!followed) TakeLogEntry();
}

void WalkList(std::string_view listPath) {
  ResetTally();
  DrawLabels();
  const std::string_view listName = RunSettings.ListFileName.View();
  ShowScreenBeforeAWait(listPath);
  OpenOrEnd(ListFile, listPath, listName);
  // With --follow each name is taken once the next is read, so that the
  // last is known and left to the follower.
  std::string held;
  bool holding = false;
  while (!TextFileAtEnd(ListFile)) {
    ReadTextLine(ListFile, ListLine);
    if (ListFile.Result != 0) EndRunOnFileError(listName, ListFile.Result);
    // An empty line names no file: it is passed over without a notice.
    if (ListLine.Empty()) continue;
    if (!CommandLine.Follow) {
      TakeLogName(ListLine.View());
      continue;
    }
    if (holding) TakeLogName(held);
    held = ListLine.View();
    holding = true;
  }
  CloseOrEnd(ListFile, listName);
  if (holding) TakeLogName(held, true);
}

// The log files given as arguments, read as a list naming them would be.
void WalkLogArguments() {
  ResetTally();
  DrawLabels();
  for (int i = 0; i < CommandLine.LogCount; ++i) {
    const std::string_view name = CommandLine.LogNames[i];
    if (!name.empty()) TakeLogName(name, CommandLine.Follow && i == CommandLine.LogCount - 1);
  }
}

// 0 when every log named was read; 1 when one was missing or unreadable,
// the list too, so that a script can tell.
int RunStatus() {
  const bool allRead = RunCounts.Missing == 0 && RunCounts.Unreadable == 0 &&
                       !RunCounts.ListMissing && !RunCounts.ListUnreadable;
  return allRead ? 0 : 1;
}

std::string CountOf(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string ClosingLine() {
  std::string line;
  if (RunCounts.ListMissing || RunCounts.ListUnreadable) {
    line += std::string(RunSettings.ListFileName.View());
    line += RunCounts.ListMissing ? " does not exist, " : " could not be opened, ";
  } else {
    line += CountOf(RunCounts.LogsRead, "log file read, ", "log files read, ");
    if (RunCounts.Missing > 0) line += std::to_string(RunCounts.Missing) + " missing, ";
    if (RunCounts.Unreadable > 0) line += std::to_string(RunCounts.Unreadable) + " unreadable, ";
  }
  line += CountOf(ReportCounts.RecordsAppended, "record appended to ", "records appended to ");
  line += RunSettings.ReportFileName.View();
  // Only a run that wrote station records says so: the line stays as it was
  // for every other.
  if (StationFileCounts.RecordsAppended > 0) {
    line += ", " +
            CountOf(StationFileCounts.RecordsAppended, "station record to ", "station records to ");
    line += StationFileName().View();
  }
  return line;
}

void RunSequence() {
  RunCounts = RunCountsRecord{};
  ReportCounts = ReportCountsRecord{};
  StationFileCounts = StationFileCountsRecord{};
  ConsoleClear();
  ResetTally();
  RunSettings.LogFileName = "DUMMY";
  RunSettings.Told = CommandLine.Told;
  InitWindows(WhiteOnBlack, true);
  DrawMainWindows();
  OperatorDialogue();
  RunSettings.AutoType = RunSettings.BbsType == LogType::Auto;
  // LinBPQ's sessions run on from one daily log to the next, in list order.
  ForgetBpqSessions();
  ConnectScanEvents();
  // Counting stations costs the scan of an FBB log more than twice its time:
  // only a run that asks for them does it.
  StationCounting.On = CommandLine.Stations;

  if (CommandLine.LogCount > 0) {
    WalkLogArguments();
  } else {
    const std::string_view listName = RunSettings.ListFileName.View();
    std::string listPath;
    LocateDosName(listName, listPath);
    const int error = FileOpenError(listPath);
    if (error == 0) {
      WalkList(listPath);
    } else if (NamesNoFile(error)) {
      RunCounts.ListMissing = true;
      // A name given too long for ListFileName is named as given.
      ShowMissingList(CommandLine.List != nullptr ? std::string_view(CommandLine.List) : listName);
    } else {
      RunCounts.ListUnreadable = true;
      ShowUnreadableList(listName, error);
    }
  }
  if (CommandLine.Follow && !LastLogName.empty()) FollowLog(LastLogName);

  CatchUpScreen();
  CloseWindow();
  CloseWindow();
  ShowCursor();
}

int RunKarvello(int argc, char** argv) {
  if (const ParseOutcome parsed = ReadCommandLine(argc, argv); !parsed.GoOn) return parsed.Status;
  PowerOnVga();
  StartHost();
  FitRunScreenToHost();
  ConsoleStart();
  DetectVideo();
  RunSequence();
  // The screen is gone once the terminal is put back; one line on the
  // shell's screen then tells what the run did. Plain runs tell it on
  // standard error when asked (--verbose): cron mails whatever a job prints.
  if (HostScreenGoesAtStop() && RunSettings.Told != Verbosity::Quiet) {
    StopHost();
    // The records stay whatever becomes of this line; its loss is still told.
    const int error = WriteStandardOutput("karvello: " + EscapeForLocale(ClosingLine()) + "\n");
    if (error != 0) {
      ComplainOfWriteError(error);
      EndRun(1);
    }
  } else if (!HostScreenGoesAtStop() && RunSettings.Told == Verbosity::Verbose) {
    Complain(ClosingLine());
  }
  EndRun(RunStatus());
}

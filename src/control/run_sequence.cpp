// The program's entry: start-up, the dialogue, the walk over the list of log
// files, and the end with the screen as it was set up.
#include "control/run_sequence.h"

#include <string>
#include <string_view>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "control/command_line.h"
#include "control/file_exists.h"
#include "control/operator_dialogue.h"
#include "control/scan_events.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/run_end.h"
#include "platform/text_file.h"
#include "report/report.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

TextFile ListFile;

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

void ScanOneLogFile() {
  OpenOrEnd(LogFile, OpenName, RunSettings.LogFileName.View());
  ScanLogFile();
  CloseOrEnd(LogFile, RunSettings.LogFileName.View());
  WriteReportRecord();
  ResetTally();
  DrawLabels();
}

// The log file named in LogFileName, from the list or the command line.
void TakeLogEntry() {
  if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
  LocateDosName(RunSettings.LogFileName.View(), OpenName);
  if (FileExists(OpenName)) {
    ScanOneLogFile();
  } else {
    ShowMissingFile();
  }
}

void WalkList(std::string_view listPath) {
  ResetTally();
  DrawLabels();
  const std::string_view listName = RunSettings.ListFileName.View();
  OpenOrEnd(ListFile, listPath, listName);
  while (!TextFileAtEnd(ListFile)) {
    ReadTextLine(ListFile, RunSettings.LogFileName);
    if (ListFile.Result != 0) EndRunOnFileError(listName, ListFile.Result);
    // An empty line names no file: it is passed over without a notice.
    if (RunSettings.LogFileName.Empty()) continue;
    TakeLogEntry();
  }
  CloseOrEnd(ListFile, listName);
}

// The log files given as arguments, read as a list naming them would be.
void WalkLogArguments() {
  ResetTally();
  DrawLabels();
  for (int i = 0; i < CommandLine.LogCount; ++i) {
    const std::string_view name = CommandLine.LogNames[i];
    if (name.empty()) continue;
    // A name too long for LogFileName is refused, never cut: a cut name may
    // name another file, and the record would carry a name never given.
    if (name.size() > sizeof RunSettings.LogFileName.Chars) {
      if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
      ShowMissingFile(name);
      continue;
    }
    RunSettings.LogFileName = name;
    TakeLogEntry();
  }
}

}  // namespace

void RunSequence() {
  ConsoleClear();
  ResetTally();
  RunSettings.LogFileName = "DUMMY";
  InitWindows(WhiteOnBlack, true);
  DrawMainWindows();
  OperatorDialogue();
  RunSettings.AutoType = RunSettings.BbsType == LogType::Auto;
  ConnectScanEvents();

  if (CommandLine.LogCount > 0) {
    WalkLogArguments();
  } else {
    const std::string_view listName = RunSettings.ListFileName.View();
    std::string listPath;
    LocateDosName(listName, listPath);
    if (FileExists(listPath)) {
      WalkList(listPath);
    } else {
      ShowMissingList();
    }
  }

  CatchUpHeldDrawing();
  CloseWindow();
  CloseWindow();
  ShowCursor();
}

int RunKarvello(int argc, char** argv) {
  int status = 0;
  if (!ReadCommandLine(argc, argv, status)) return status;
  PowerOn(MachineProfile::Vga);
  StartHost();
  ConsoleStart();
  DetectVideo();
  RunSequence();
  EndRun(0);
}

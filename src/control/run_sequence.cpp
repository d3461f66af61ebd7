// The program's entry: start-up, the dialogue, the walk over the list of log
// files, and the end with the screen as it was set up.
#include "control/run_sequence.h"

#include <cstdio>
#include <string_view>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "control/file_exists.h"
#include "control/operator_dialogue.h"
#include "control/scan_events.h"
#include "platform/console.h"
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

constexpr std::string_view Usage =
    "usage: karvello [--help | --version]\n"
    "Counts the traffic of packet-radio BBS logs month by month and appends one\n"
    "CSV record per month and log file to <CALL>.VXR in the current directory.\n"
    "It asks for the BBS call, the log type, the year and a list file naming the logs.\n";

// Opens and closes fail the run: the file existed a moment ago.
void OpenOrEnd(TextFile& file, std::string_view name) {
  OpenTextFile(file, name);
  if (file.Result != 0) EndRunOnFileError(name, file.Result);
}

void CloseOrEnd(TextFile& file, std::string_view name) {
  CloseTextFile(file);
  if (file.Result != 0) EndRunOnFileError(name, file.Result);
}

void ScanOneLogFile() {
  OpenOrEnd(LogFile, RunSettings.LogFileName.View());
  ScanLogFile();
  CloseOrEnd(LogFile, RunSettings.LogFileName.View());
  WriteReportRecord();
  ResetTally();
  DrawLabels();
}

void WalkList() {
  ResetTally();
  DrawLabels();
  const std::string_view listName = RunSettings.ListFileName.View();
  OpenOrEnd(ListFile, listName);
  while (!TextFileAtEnd(ListFile)) {
    ReadTextLine(ListFile, RunSettings.LogFileName);
    if (ListFile.Result != 0) EndRunOnFileError(listName, ListFile.Result);
    // An empty line names no file: it is passed over without a notice.
    if (RunSettings.LogFileName.Empty()) continue;
    if (RunSettings.AutoType) RunSettings.BbsType = LogType::Auto;
    if (FileExists(RunSettings.LogFileName.View())) {
      ScanOneLogFile();
    } else {
      ShowMissingFile();
    }
  }
  CloseOrEnd(ListFile, listName);
}

// Arguments only ever ask for help or the version; the run itself takes none.
bool HandleArguments(int argc, char** argv, int& status) {
  if (argc <= 1) return false;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    std::fwrite(Usage.data(), 1, Usage.size(), stdout);
    status = 0;
  } else if (argc == 2 && first == "--version") {
    std::printf("karvello %s\n", KARVELLO_VERSION);
    status = 0;
  } else {
    std::fwrite(Usage.data(), 1, Usage.size(), stderr);
    status = 2;
  }
  return true;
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

  if (FileExists(RunSettings.ListFileName.View())) {
    WalkList();
  } else {
    ShowMissingList();
  }

  CloseWindow();
  CloseWindow();
  ShowCursor();
}

int RunKarvello(int argc, char** argv) {
  int status = 0;
  if (HandleArguments(argc, argv, status)) return status;
  PowerOn(MachineProfile::Vga);
  StartHost();
  ConsoleStart();
  DetectVideo();
  RunSequence();
  EndRun(0);
}

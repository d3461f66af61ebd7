// The four questions of the run, asked in a window over the entries window.
#include "control/operator_dialogue.h"

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "platform/console.h"
#include "report/report.h"
#include "screen/screen_layout.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

void Ask(std::string_view question, FixedText<255>& answer) {
  ConsoleWrite(question);
  ConsoleReadLine(answer);
}

// Asks the menu until one of its numbers comes back.
void AskLogType() {
  while (RunSettings.LogTypeChoice == 0) {
    ConsoleWrite("W0RLI (1), WA7MBL Auto (2), MBL313 (3), MBL512 (5)");
    ConsoleNewLine();
    ConsoleWrite("What log type 1, 2, 3 or 5 ? ");
    long number = 0;
    if (!ConsoleReadNumber(number) || number > 5 || number < 0) number = 0;
    switch (number) {
      case 1:
        RunSettings.BbsType = "W0RLI";
        break;
      case 2:
        RunSettings.BbsType = "AUTO";
        break;
      case 3:
        RunSettings.BbsType = "MBL313";
        break;
      case 5:
        RunSettings.BbsType = "MBL512";
        break;
      default:
        continue;
    }
    RunSettings.LogTypeChoice = static_cast<std::int16_t>(number);
  }
}

}  // namespace

void OperatorDialogue() {
  OpenWindow(11, 5, 10, 70, WhiteOnBlack, WhiteOnBlack, DoubleFrame, DialogueWindowName);
  ShowCursor();

  FixedText<255> answer;
  Ask("What BBS Call ? ", answer);
  RunSettings.BbsCall = answer.View();
  RunSettings.ReportFileName = ReportFileNameFor(RunSettings.BbsCall.View());

  AskLogType();

  if (RunSettings.BbsType == "AUTO" || RunSettings.BbsType == "MBL512") {
    Ask("Which Year (19XX) ? ", answer);
    Tally.Year = answer.View();
    if (RunSettings.BbsType == "AUTO") RunSettings.TypedYear = Tally.Year;
  }

  Ask("What Log list ? ", answer);
  RunSettings.ListFileName = answer.View();

  CloseWindow();
}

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

struct MenuEntry {
  long Number;
  LogType Type;
};
constexpr MenuEntry LogTypeMenu[] = {
    {1, LogType::W0rli},
    {2, LogType::Auto},
    {3, LogType::Mbl313},
    {5, LogType::Mbl512},
};

// Asks the menu until one of its numbers comes back.
void AskLogType() {
  for (;;) {
    ConsoleWrite("W0RLI (1), WA7MBL Auto (2), MBL313 (3), MBL512 (5)");
    ConsoleNewLine();
    ConsoleWrite("What log type 1, 2, 3 or 5 ? ");
    long number = 0;
    if (!ConsoleReadNumber(number)) continue;
    for (const MenuEntry& entry : LogTypeMenu) {
      if (entry.Number == number) {
        RunSettings.BbsType = entry.Type;
        return;
      }
    }
  }
}

}  // namespace

void OperatorDialogue() {
  const WindowPlace& place = DialogueWindowPlace;
  OpenWindow(place.Top, place.Left, place.Rows, place.Cols, WhiteOnBlack, WhiteOnBlack, DoubleFrame,
             DialogueWindowName);
  ShowCursor();

  FixedText<255> answer;
  Ask("What BBS Call ? ", answer);
  RunSettings.BbsCall = answer.View();
  RunSettings.ReportFileName = ReportFileNameFor(RunSettings.BbsCall.View());

  AskLogType();

  const bool autoType = RunSettings.BbsType == LogType::Auto;
  if (autoType || RunSettings.BbsType == LogType::Mbl512) {
    Ask("Which Year (19XX) ? ", answer);
    Tally.Year = answer.View();
    if (autoType) RunSettings.TypedYear = Tally.Year;
  }

  Ask("What Log list ? ", answer);
  RunSettings.ListFileName = answer.View();

  CloseWindow();
}

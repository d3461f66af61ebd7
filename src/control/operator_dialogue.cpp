// The four questions of the run, asked in a window over the entries window.
// An answer given on the command line is taken as it is and not asked.
#include "control/operator_dialogue.h"

#include <cstdio>
#include <optional>
#include <string>

#include "analysis/log_formats.h"
#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "control/command_line.h"
#include "control/command_parse.h"
#include "control/run_end.h"
#include "control/typed_year.h"
#include "files/dos_names.h"
#include "host/complaint.h"
#include "host/host.h"
#include "report/report.h"
#include "screen/screen_layout.h"
#include "text/locale_text.h"
#include "text/utf8.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

// An answer that never comes, or whose wait a signal cut short, ends the
// run; Esc ends it as Ctrl-C does, with no record written.
void EndRunUnlessAnswered(AnswerEnd end) {
  if (end == AnswerEnd::InputEnded) EndRunOnEndOfAnswers();
  if (end == AnswerEnd::Cut) EndRunIfSignalled();
  if (end == AnswerEnd::Left) EndRun(StatusOfEsc);
}

void Ask(std::string_view question, FixedText<255>& answer) {
  ConsoleWrite(question);
  EndRunUnlessAnswered(ConsoleReadLine(answer));
}

// The call and the year go into every record of the report, one line each.
// Keys cannot type a line break into an answer, but a piped line may hold a
// lone CR: the run ends as a bad option does, before any record is written.
void AskForRecordField(std::string_view question, std::string_view field, FixedText<255>& answer) {
  Ask(question, answer);
  if (answer.View().find_first_of("\r\n") == std::string_view::npos) return;
  StopHost();
  Complain("the " + std::string(field) + " '" + std::string(answer.View()) +
           "' holds a line break, which no report line can");
  EndRun(2);
}

// Typed answers and option values meet the same rules from here on.
// The call's cut counts characters, so it never splits one. Calls are the
// same in any case, so the report is found as DOS would find it (n0call
// appends to N0CALL.VXR); a new one is named as typed.
void TakeCall(std::string_view call) {
  RunSettings.BbsCall = call.substr(0, BytesOfFirstCharacters(call, CallCharacters));
  std::string report;
  LocateDosEntry(ReportFileNameFor(RunSettings.BbsCall.View()).View(), report);
  RunSettings.ReportFileName = report;
}

// False for a number the menu does not hold.
bool TakeLogType(long number) {
  const LogFormat* format = LogFormatOfMenuNumber(number);
  if (format != nullptr) RunSettings.BbsType = format->Type;
  return format != nullptr;
}

// Some logs take the typed year afresh for each file (an FBB log's name may
// give its own).
void TakeYear(std::string_view year) {
  Tally.Year = year;
  if (LogFormatOf(RunSettings.BbsType).TypedYearPerFile) RunSettings.TypedYear = Tally.Year;
}

// A list name given as an option that is longer than its text is refused
// rather than cut, as a cut name may name another file: it is left empty,
// which is a missing list.
void TakeGivenListName(std::string_view name) {
  RunSettings.ListFileName = name.size() <= sizeof RunSettings.ListFileName.Chars ? name : "";
}

// Each format's label and number, on the menu lines the formats begin:
// "W0RLI (1), WA7MBL Auto (2), MBL313 (3), MBL512 (5)", then "FBB (6)".
void ShowLogTypeMenu() {
  std::string line;
  for (const LogFormat& format : LogFormats) {
    if (format.MenuLineStarts && !line.empty()) {
      ConsoleWrite(line);
      ConsoleNewLine();
      line.clear();
    }
    if (!line.empty()) line += ", ";
    line += std::string(format.MenuLabel) + " (" + std::to_string(format.MenuNumber) + ")";
  }
  ConsoleWrite(line);
  ConsoleNewLine();
}

// Asks the menu until one of its numbers comes back.
void AskLogType() {
  for (;;) {
    ShowLogTypeMenu();
    ConsoleWrite("What log type 1, 2, 3 or 5 ? ");
    std::optional<long> number;
    EndRunUnlessAnswered(ConsoleReadNumber(number));
    if (number && TakeLogType(*number)) return;
  }
}

bool YearWanted() {
  return TypedYearNeeded(LogFormatOf(RunSettings.BbsType));
}

bool ListGiven() {
  return CommandLine.List != nullptr || CommandLine.LogCount > 0;
}

// Whether the command line answers every question this run would ask.
bool EveryAnswerGiven() {
  if (CommandLine.Call == nullptr || CommandLine.TypeChoice == 0 || !ListGiven()) return false;
  const LogFormat* type = LogFormatOfMenuNumber(CommandLine.TypeChoice);
  return CommandLine.Year != nullptr || !TypedYearNeeded(*type);
}

// A year given with -y for a type the dialogue asked, which does not take it:
// the run ends as for a bad option, before any record.
void EndUnlessGivenYearFits() {
  if (CommandLine.Year == nullptr) return;
  const std::string problem = GivenYearProblem(LogFormatOf(RunSettings.BbsType));
  if (problem.empty()) return;
  StopHost();
  EndRun(RefuseUsage(problem, "karvello").Status);
}

void AskWhatIsNotGiven() {
  FixedText<255> answer;
  if (CommandLine.Call != nullptr) {
    TakeCall(CommandLine.Call);
  } else {
    // An empty call would name the hidden report ".VXR": it is asked again.
    do {
      AskForRecordField("What BBS Call ? ", "call", answer);
    } while (answer.Empty());
    TakeCall(answer.View());
  }

  if (!TakeLogType(CommandLine.TypeChoice)) {
    AskLogType();
    EndUnlessGivenYearFits();
  }

  // A year given for W0RLI or MBL313 is accepted and unused, as the question
  // is not asked; so is one for FBB logs whose names all give their years.
  if (YearWanted()) {
    if (CommandLine.Year != nullptr) {
      TakeYear(CommandLine.Year);
    } else {
      AskForRecordField("Which Year (19XX) ? ", "year", answer);
      TakeYear(answer.View());
    }
  }

  if (CommandLine.List != nullptr) {
    TakeGivenListName(CommandLine.List);
  } else if (CommandLine.LogCount == 0) {
    Ask("What Log list ? ", answer);
    RunSettings.ListFileName = answer.View();
  }
}

}  // namespace

void OperatorDialogue() {
  if (EveryAnswerGiven()) {
    AskWhatIsNotGiven();
    return;
  }
  const WindowPlace& place = DialogueWindowPlace;
  OpenWindow(place.Top, place.Left, place.Rows, place.Cols, WhiteOnBlack, WhiteOnBlack, DoubleFrame,
             DialogueWindowName);
  WindowTitle(TitleBottomBorder, TitleCentred, DialogueWayOutText);
  ShowCursor();
  AskWhatIsNotGiven();
  CloseWindow();
}

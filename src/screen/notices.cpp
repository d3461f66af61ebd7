// The boxed notices: an entry the classifier does not know, a missing log
// file, a missing list. In plain mode each is one line on standard error.
#include <string>

#include "analysis/log_scan.h"
#include "control/run_settings.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "windows/windows.h"

NoticeCountsRecord NoticeCounts;

namespace {

constexpr char Bell = 7;

// Rings, then writes the text on the notice's last interior line, so that what
// stays visible is the text's last wrapped part.
void RingAndWrite(std::string_view text, std::string_view tail) {
  ConsoleWriteChar(Bell);
  ConsoleNewLine();
  ConsoleWrite(text);
  ConsoleWrite(tail);
  ConsoleNewLine();
  ConsoleDelay(NoticeMilliseconds);
  CloseWindow();
}

}  // namespace

void ShowUnrecognizedEntry() {
  ++NoticeCounts.Unrecognized;
  if (Pc.Host == HostKind::Plain) {
    HostNotice("UNRECOGNIZED ENTRY: " + std::string(LogLine.View()));
    return;
  }
  OpenWindow(10, 1, 4, 80, YellowOnRed, YellowOnRed, DoubleFrame, NoticeWindowName);
  WindowTitle(TitleTopBorder, TitleCentred, " UNRECOGNIZED ENTRY");
  RingAndWrite(LogLine.View(), "");
}

void ShowMissingFile() {
  ShowMissingFile(RunSettings.LogFileName.View());
}

void ShowMissingFile(std::string_view name) {
  ++NoticeCounts.Missing;
  if (Pc.Host == HostKind::Plain) {
    HostNotice(std::string(name) + " DOES NOT EXIST");
    return;
  }
  OpenWindow(10, 25, 4, 30, YellowOnRed, YellowOnRed, DoubleFrame, NoticeWindowName);
  RingAndWrite(name, " DOES NOT EXIST");
}

void ShowMissingList() {
  HostNotice("List DOES NOT EXIST");
  ConsoleWrite("List DOES NOT EXIST");
  ConsoleNewLine();
  ConsoleDelay(MissingListMilliseconds);
}

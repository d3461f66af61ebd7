// The boxed notices: an entry the classifier does not know, a missing log
// file, a missing list. In plain mode each is one line on standard error.
#include <string>

#include "analysis/log_scan.h"
#include "analysis/run_settings.h"
#include "platform/console.h"
#include "platform/host.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "windows/windows.h"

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
  if (!HostPresents()) {
    HostNotice("UNRECOGNIZED ENTRY: " + std::string(LogLine.View()));
    return;
  }
  CatchUpHeldDrawing();
  const WindowPlace& place = UnrecognizedNoticePlace;
  OpenWindow(place.Top, place.Left, place.Rows, place.Cols, YellowOnRed, YellowOnRed, DoubleFrame,
             NoticeWindowName);
  WindowTitle(TitleTopBorder, TitleCentred, " UNRECOGNIZED ENTRY");
  RingAndWrite(LogLine.View(), "");
}

void ShowMissingFile() {
  ShowMissingFile(RunSettings.LogFileName.View());
}

void ShowMissingFile(std::string_view name) {
  if (!HostPresents()) {
    HostNotice(std::string(name) + " DOES NOT EXIST");
    return;
  }
  CatchUpHeldDrawing();
  const WindowPlace& place = MissingFileNoticePlace;
  OpenWindow(place.Top, place.Left, place.Rows, place.Cols, YellowOnRed, YellowOnRed, DoubleFrame,
             NoticeWindowName);
  RingAndWrite(name, " DOES NOT EXIST");
}

void ShowMissingList() {
  HostNotice("List DOES NOT EXIST");
  CatchUpHeldDrawing();
  ConsoleWrite("List DOES NOT EXIST");
  ConsoleNewLine();
  ConsoleDelay(MissingListMilliseconds);
}

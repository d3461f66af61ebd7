// The boxed notices: an entry the classifier does not know, a missing log
// file, a missing list, a remark on a log. In plain mode each is one line on
// standard error, "karvello: " first, the log's name before an entry's.
#include <cstring>
#include <string>

#include "analysis/run_settings.h"
#include "console/console.h"
#include "host/host.h"
#include "screen/screen.h"
#include "screen/screen_entry.h"
#include "screen/screen_layout.h"
#include "windows/windows.h"

namespace {

constexpr char Bell = 7;

// Rings, then writes the text on the notice's last interior line, so that what
// stays visible is the text's last wrapped part. A name is shown by its
// characters (ConsoleWriteName); a log line as the console writes any text:
// each byte by its glyph, except that BEL rings, BS steps back, CR returns to
// the line's start and LF starts a new line (a log line holds no CR or LF,
// which end it, but may hold BEL and BS).
void RingAndWrite(std::string_view text, std::string_view tail, bool textIsName = false) {
  ConsoleWriteChar(Bell);
  ConsoleNewLine();
  if (textIsName) {
    ConsoleWriteName(text);
  } else {
    ConsoleWrite(text);
  }
  ConsoleWrite(tail);
  ConsoleNewLine();
  ConsoleDelay(NoticeMilliseconds);
  CloseWindow();
}

void OpenFileNotice() {
  const WindowPlace& place = MissingFileNoticePlace;
  OpenWindow(place.Top, place.Left, place.Rows, place.Cols, YellowOnRed, YellowOnRed, DoubleFrame,
             NoticeWindowName);
}

std::string ReasonTail(int osError) {
  return std::string(": ") + std::strerror(osError);
}

// The screen shows the name and the tail; a plain run's line may say more.
void ShowListNotice(std::string_view name, std::string_view tail, const std::string& plainLine) {
  HostNotice(plainLine);
  ConsoleWriteName(name);
  ConsoleWrite(tail);
  ConsoleNewLine();
  ConsoleDelay(MissingListMilliseconds);
}

}  // namespace

void ShowUnrecognizedEntry(std::string_view line) {
  EnterScreen();
  if (!HostPresents()) {
    // The line is counted: no failure, and a quiet run tells none.
    if (RunSettings.Told != Verbosity::Quiet)
      HostNotice(std::string(RunSettings.LogFileName.View()) +
                 ": UNRECOGNIZED ENTRY: " + std::string(line));
    return;
  }
  const WindowPlace& place = UnrecognizedNoticePlace;
  OpenWindow(place.Top, place.Left, place.Rows, place.Cols, YellowOnRed, YellowOnRed, DoubleFrame,
             NoticeWindowName);
  WindowTitle(TitleTopBorder, TitleCentred, " UNRECOGNIZED ENTRY");
  RingAndWrite(line, "");
}

void ShowMissingFile() {
  EnterScreen();
  ShowMissingFile(RunSettings.LogFileName.View());
}

void ShowMissingFile(std::string_view name) {
  EnterScreen();
  if (!HostPresents()) {
    HostNotice(std::string(name) + " DOES NOT EXIST");
    return;
  }
  OpenFileNotice();
  RingAndWrite(name, " DOES NOT EXIST", true);
}

// The reason would not fit the 28 columns after the name: the name stands on
// the first line and the reason on the second, both in view while it holds.
void ShowUnreadableFile(std::string_view name, int osError) {
  EnterScreen();
  ShowUnreadableFile(name, std::string_view(std::strerror(osError)));
}

void ShowUnreadableFile(std::string_view name, std::string_view reason) {
  ShowLogRemark(name, reason);
}

void ShowLogRemark(std::string_view name, std::string_view reason) {
  EnterScreen();
  ShowUnreadableFile(name, reason, reason);
}

void ShowUnreadableFile(std::string_view name, std::string_view reason,
                        std::string_view plainReason) {
  EnterScreen();
  if (!HostPresents()) {
    HostNotice(std::string(name) + ": " + std::string(plainReason));
    return;
  }
  OpenFileNotice();
  ConsoleWriteChar(Bell);
  ConsoleNewLine();
  ConsoleWriteName(name);
  ConsoleWrite(":");
  ConsoleNewLine();
  ConsoleWrite(reason);
  ConsoleDelay(NoticeMilliseconds);
  CloseWindow();
}

void ShowRefusedLog(std::string_view name, std::string_view screenText,
                    std::string_view plainText) {
  EnterScreen();
  ShowUnreadableFile(name, screenText, plainText);
}

void ShowLookAlikeLog(std::string_view name, std::string_view screenText,
                      std::string_view plainText) {
  EnterScreen();
  if (!HostPresents() && RunSettings.Told == Verbosity::Quiet) return;
  ShowUnreadableFile(name, screenText, plainText);
}

void ShowMissingList(std::string_view name) {
  EnterScreen();
  ShowListNotice("List", " DOES NOT EXIST",
                 name.empty() ? std::string("the list DOES NOT EXIST: no name was given")
                              : std::string(name) + ": the list DOES NOT EXIST");
}

void ShowUnreadableList(std::string_view name, int osError) {
  EnterScreen();
  const std::string tail = ReasonTail(osError);
  ShowListNotice(name, tail, std::string(name) + tail);
}

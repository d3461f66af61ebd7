// The modal box in which the toolkit shows a refusal: drawn over whatever is
// on the screen, outside the window stack, and taken away again after a key.
#include "windows/window_error_box.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "text/fixed_text.h"
#include "video/video.h"
#include "windows/windows.h"

namespace {

constexpr int BoxTop = 12;
constexpr int BoxRows = 3;
constexpr int WidestBox = 40 + 16;
constexpr std::int16_t BoxAttr = 240;
constexpr unsigned ToneHertz = 100;
constexpr unsigned ToneMilliseconds = 30;

std::string_view ErrorMessage(std::uint8_t code) {
  switch (code) {
    case ErrorHeapSpace:
      return "Not enough Heap space!";
    case ErrorTooManyWindows:
      return "Too many Windows!";
    case ErrorPermanent:
      return "Fixed/Perm Mode!";
    default:
      return {};
  }
}

}  // namespace

bool ShowErrorBox(std::uint8_t code, ErrorBoxRecord& box) {
  const std::string_view message = ErrorMessage(code);
  if (message.empty()) return false;
  const int width = static_cast<int>(message.size()) + 16;
  const int screenCols = VideoInfo.ScreenCols;
  const int left = (screenCols - width) / 2 + 1;
  // On a screen too small for the box only its part on the screen is saved,
  // filled and given back.
  box.Area = {BoxTop, std::max(left, 1),
              std::min(BoxTop + BoxRows - 1, static_cast<int>(VideoInfo.ScreenRows)),
              std::min(left + width - 1, screenCols)};
  box.OnScreen = box.Area.Bottom >= box.Area.Top && box.Area.Right >= box.Area.Left;
  if (box.OnScreen)
    SaveRect(Byte(box.Area.Top), Byte(box.Area.Left), Byte(box.Area.Bottom - box.Area.Top + 1),
             Byte(box.Area.Right - box.Area.Left + 1), box.Saved);
  FillOnScreen(BoxTop, left, BoxRows, width, BoxAttr, ' ');
  FixedText<WidestBox - 4> text(message);
  text.Append(" Press a key");
  WriteOnScreen(BoxTop + 1, CentredColumn(1, screenCols, text.Length), -1, text.View());
  return true;
}

void RemoveErrorBox(const ErrorBoxRecord& box) {
  if (!box.OnScreen) return;
  RestoreRect(Byte(box.Area.Top), Byte(box.Area.Left), Byte(box.Area.Bottom - box.Area.Top + 1),
              Byte(box.Area.Right - box.Area.Left + 1), box.Saved);
}

void WindowErrorBox(std::uint8_t code) {
  // A code without a message has nothing to tell the operator: no box, no
  // tone and no key wait, rather than a box that holds the run for no reason.
  ErrorBoxRecord box;
  if (!ShowErrorBox(code, box)) return;
  ConsoleToneOn(ToneHertz);
  ConsoleDelay(ToneMilliseconds);
  ConsoleToneOff();
  while (ConsoleReadKey() == 0) {
  }
  RemoveErrorBox(box);
}

// The banner window over the entries window, as the program opens them.
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "windows/windows.h"

void DrawMainWindows() {
  SetWindowModes(0);
  OpenWindow(1, 1, 8, 80, WhiteOnBlack, WhiteOnBlue, DoubleFrame, BannerWindowName);
  WindowTitle(TitleTopBorder, TitleCentred, "KARVELLO By TORMANE Version 2.0");
  OpenWindow(9, 1, 17, 80, LightGreenOnBlack, WhiteOnBlue, DoubleFrame, EntriesWindowName);
  WindowTitle(TitleTopBorder, TitleCentred, "BBS LOG ENTRIES");
  WindowTitle(TitleBottomBorder, TitleCentred, StopDisplayText);
}

// The banner window over the entries window, as the program opens them.
#include "host/host.h"
#include "screen/screen.h"
#include "screen/screen_entry.h"
#include "screen/screen_layout.h"
#include "video/video.h"
#include "windows/windows.h"

void DrawMainWindows() {
  EnterScreen();
  SetWindowModes(0);
  const WindowPlace& banner = BannerWindowPlace;
  // The banner opens first so that the entries window ends on top, where HoldEchoedLine requires
  // it before holding lines.
  OpenWindow(banner.Top, banner.Left, banner.Rows, banner.Cols, WhiteOnBlack, WhiteOnBlue,
             DoubleFrame, BannerWindowName);
  WindowTitle(TitleTopBorder, TitleCentred, "KARVELLO By TORMANE Version 2.0");
  // 25 rows give an entries window of 17, and 24 give 16, so the screen size must be settled
  // before this.
  const WindowPlace entries = EntriesWindowOn(VideoInfo.ScreenRows);
  OpenWindow(entries.Top, entries.Left, entries.Rows, entries.Cols, LightGreenOnBlack, WhiteOnBlue,
             DoubleFrame, EntriesWindowName);
  WindowTitle(TitleTopBorder, TitleCentred, "BBS LOG ENTRIES");
  WindowTitle(TitleBottomBorder, TitleCentred, StopDisplayText);
}

void FitRunScreenToHost() {
  const HostScreenSize shown = HostShownSize();
  // Exactly 24 rows and at least 80 columns are needed; any other size leaves the text screen as
  // it was.
  if (shown.Rows == RunScreenRowsLeast && shown.Cols >= RunScreenCols)
    SetTextScreen(RunScreenRowsLeast, RunScreenCols);
}

// The run's screen as the scan finds it, for tests of the screen: the main
// windows and the labels of a W0RLI run for N0CALL, dated December 1991.
#pragma once

#include "analysis/run_settings.h"
#include "analysis/tally.h"
#include "console/console.h"
#include "screen/screen.h"
#include "video/video.h"
#include "windows/windows.h"

inline void DrawTheRunScreen() {
  ConsoleStart();
  DetectVideo();
  InitWindows(15, true);
  DrawMainWindows();
  RunSettings = RunSettingsRecord{};
  RunSettings.BbsCall = "N0CALL";
  RunSettings.LogFileName = "W0RLI.LOG";
  Tally = TallyRecord{};
  ResetTally();
  Tally.Year = "1991";
  Tally.Month = "12";
  DrawLabels();
}

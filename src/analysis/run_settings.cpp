/*
 * Holds the run's settings and cuts the log's own name from them.
 */
#include "analysis/run_settings.h"

RunSettingsRecord RunSettings;

std::string_view LogOwnName() {
  const std::string_view name = RunSettings.LogFileName.View();
  // A start past the end would make substr throw.
  if (RunSettings.MemberNameAt == 0 || RunSettings.MemberNameAt >= name.size()) return name;
  return name.substr(RunSettings.MemberNameAt, RunSettings.MemberNameSize);
}

#include "support/headless_browser.h"

#include <unistd.h>

#include <filesystem>

bool HaveChromium() {
  return HaveCommand("chromium");
}

ProgramRun RunChromium(const std::string& page, const std::string& arguments) {
  TempDir profile;
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  const std::string sandbox = ::geteuid() == 0 ? " --no-sandbox" : "";
  // Everything Chromium keeps (its profile, caches, certificate store) lies
  // in the temporary directory, never under the user's home.
  std::filesystem::create_directories(profile.File("home"));
  const std::string home = ShellQuote(profile.File("home"));
  // A slow machine gets a minute; kill follows a hung browser after 5 s more.
  return RunBinary(
      "env", profile.Path, "",
      "HOME=" + home + " XDG_CONFIG_HOME=" + home + " XDG_CACHE_HOME=" + home +
          " timeout -k 5 60 chromium --headless --disable-gpu --disable-quic --no-first-run "
          "--disable-background-networking --disable-component-update --disable-sync "
          "--user-data-dir=" +
          ShellQuote(profile.File("profile")) + sandbox + " " + arguments + " " +
          ShellQuote("file://" + page));
}

std::string ArtefactPath(const std::string& name) {
  const std::string directory = std::string(KARVELLO_BUILD_DIR) + "/artefacts";
  std::filesystem::create_directories(directory);
  return directory + "/" + name;
}

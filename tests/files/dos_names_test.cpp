// DOS-era names against a real directory tree: where each is found.
#include "files/dos_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

struct DosNames : ::testing::Test {
  InTempDir Here;
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories("BBS/LOGS");
    fs::create_directories("logs");
    fs::create_directories("Pair");
    fs::create_directories("PAIR");
    fs::create_directories("ADIR");
    fs::create_directories("sub");
    for (const char* name :
         {"log9105.txt", "BBS/LOGS/log9106.txt", "logs/log9107.txt", "dup.log", "DUP.LOG",
          "Pair/x.log", "back\\slash.log", "sub\\x.log", "sub/x.log"}) {
      WriteBytes(name, name);
    }
  }
};

TEST_F(DosNames, FoundAsDosWouldHaveFoundThem) {
  struct Case {
    const char* Name;
    const char* Path;  // where it is opened; the name itself when nothing else is found
  };
  const Case cases[] = {
      // Exact names are kept, whatever else the directory holds.
      {"log9105.txt", "log9105.txt"},
      {"logs/log9107.txt", "logs/log9107.txt"},
      {"dup.log", "dup.log"},
      // Case-only differences, in the file and in its directories.
      {"LOG9105.TXT", "log9105.txt"},
      {"Logs/LOG9107.txt", "logs/log9107.txt"},
      // Backslashes between directories, doubled ones too.
      {"logs\\log9107.txt", "logs/log9107.txt"},
      {"bbs\\logs\\\\LOG9106.TXT", "BBS/LOGS/log9106.txt"},
      {"BBS\\LOGS\\..\\LOGS\\LOG9106.TXT", "BBS/LOGS/../LOGS/log9106.txt"},
      // A drive and its root stand for the current directory.
      {"C:\\BBS\\LOGS\\LOG9106.TXT", "BBS/LOGS/log9106.txt"},
      {"c:LOG9105.TXT", "log9105.txt"},
      {"C:/logs/log9107.txt", "logs/log9107.txt"},
      {"\\BBS\\LOGS\\LOG9106.TXT", "BBS/LOGS/log9106.txt"},
      // Two entries differing only in case: neither is taken.
      {"Dup.Log", "Dup.Log"},
      {"pair\\x.log", "pair\\x.log"},
      // A directory of that name is found as itself; the open tells it from a file.
      {"adir", "ADIR"},
      // A real backslash in a name on this system: found as written.
      {"back\\slash.log", "back\\slash.log"},
      {"sub\\x.log", "sub\\x.log"},
      {"BACK\\SLASH.LOG", "BACK\\SLASH.LOG"},
      // Nothing of that name.
      {"nothere.txt", "nothere.txt"},
      {"logs\\nothere.txt", "logs\\nothere.txt"},
      {"log9105.txt\\more", "log9105.txt\\more"},
      {"C:\\", "C:\\"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string path = "stale";
    LocateDosName(c.Name, path);
    EXPECT_EQ(path, c.Path) << "name: " << c.Name;
  }
}

TEST_F(DosNames, AbsoluteNamesAndNamesLongerThanAnyText) {
  const std::string here = std::filesystem::current_path().string();
  std::string path;
  LocateDosName(here + "/BBS\\LOGS\\LOG9106.TXT", path);
  EXPECT_EQ(path, here + "/BBS/LOGS/log9106.txt");

  // A deep tree whose names together pass 255 bytes, written in the wrong case.
  std::string deep;
  std::string written;
  for (int level = 0; level < 12; ++level) {
    const std::string part = "level" + std::to_string(level) + std::string(20, 'd');
    deep += part + "/";
    written += "LEVEL" + std::to_string(level) + std::string(20, 'D') + "\\";
  }
  std::filesystem::create_directories(deep);
  WriteBytes(deep + "deep.log", "x");
  ASSERT_GT(written.size(), 255u);
  LocateDosName(written + "DEEP.LOG", path);
  EXPECT_EQ(path, deep + "deep.log");
}

}  // namespace

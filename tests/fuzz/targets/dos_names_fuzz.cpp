// Hostile names against a small real tree, through the DOS-style lookup.
// Properties:
//   - no crash and no undefined behaviour, whatever the name (drives, '\',
//     '.', '..', empty parts, links that loop, bytes of any value);
//   - a name that names an entry as written is kept as written;
//   - a name changed by the lookup names an entry that exists, and its last
//     part is the name's last part in another ASCII case;
//   - two entries that differ only in case are never chosen between.
//
// Input: the name's bytes (up to 600).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "files/dos_names.h"
#include "fuzz_support.h"

namespace {

// The tree: a log directory as a BBS has it, case twins, a link that loops,
// a link to the parent, a directory named like a file.
void MakeTree() {
  char pattern[] = "/tmp/karvello-dos-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(pattern) != nullptr, "the tree's directory is made");
  std::filesystem::current_path(pattern);
  std::filesystem::create_directories("bbs/logs");
  std::filesystem::create_directories("bbs/LOG9107.TXT");
  for (const char* file : {"bbs/logs/log9105.txt", "bbs/logs/LOG9106.TXT", "bbs/Twin.log",
                           "bbs/TWIN.LOG", "a b.lst", "\xC3\x84RGER.LOG"})
    std::ofstream(file) << "x";
  std::filesystem::create_symlink("loop", "bbs/loop");
  std::filesystem::create_symlink("..", "bbs/up");
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string_view LastPart(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\:");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool made = (MakeTree(), true);
  (void)made;
  if (size > 600) return 0;
  const std::string name(reinterpret_cast<const char*>(data), size);
  std::string path;
  LocateDosName(name, path);
  if (name.find('\0') != std::string::npos) return 0;  // names no file, found or not

  if (Exists(name)) FUZZ_CHECK(path == name, "a name that works as written is kept");
  if (path != name) {
    FUZZ_CHECK(Exists(path), "a name found names an entry");
    std::string_view last = LastPart(name);
    if (!last.empty() && last != "." && last != "..")
      FUZZ_CHECK(SameIgnoringAsciiCase(LastPart(path), last),
                 "the entry found is the name's last part in another case");
    FUZZ_CHECK(!SameIgnoringAsciiCase(LastPart(path), "twin.log"),
               "case twins are never chosen between");
  }
  return 0;
}

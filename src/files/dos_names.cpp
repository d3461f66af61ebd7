// The DOS reading of a file name, one directory read per part of the path.
#include "files/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "text/ascii_case.h"

namespace {

// Whether the name as written leaves the DOS reading any room: only a name
// that is not there at all is looked up again. A DOS name with many '\' is
// one part here, which may be longer than a part can be.
bool NamesNothingAsWritten(const std::string& name) {
  struct stat status;
  if (::stat(name.c_str(), &status) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG;
}

// The one entry of directory whose name equals part without regard to case.
bool MatchPart(const std::string& directory, std::string_view part, std::string& entry) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return false;
  int matches = 0;
  while (const dirent* item = ::readdir(listing)) {
    const std::string_view candidate = item->d_name;
    if (!EqualsIgnoringAsciiCase(candidate, part)) continue;
    if (++matches > 1) break;
    entry = candidate;
  }
  ::closedir(listing);
  return matches == 1;
}

// The name with '\' as '/' and without a drive and the root after it.
std::string UnixForm(std::string_view name) {
  std::string form(name);
  for (char& c : form) {
    if (c == '\\') c = '/';
  }
  const bool drive = form.size() >= 2 && form[1] == ':' &&
                     ((form[0] >= 'A' && form[0] <= 'Z') || (form[0] >= 'a' && form[0] <= 'z'));
  // The root of a DOS drive, named with its letter or by a leading '\'
  // alone, is the current directory; a leading '/' is this system's root.
  std::size_t from = drive ? 2 : 0;
  if (drive || name.front() == '\\') {
    while (from < form.size() && form[from] == '/') ++from;
  }
  form.erase(0, from);
  return form;
}

bool FindAsDos(std::string_view name, std::string& path) {
  const std::string form = UnixForm(name);
  path.clear();
  if (!form.empty() && form.front() == '/') path = "/";
  bool anyPart = false;
  std::size_t from = 0;
  while (from < form.size()) {
    std::size_t end = form.find('/', from);
    if (end == std::string::npos) end = form.size();
    const std::string_view part = std::string_view(form).substr(from, end - from);
    from = end + 1;
    if (part.empty()) continue;
    std::string entry;
    if (part == "." || part == "..") {
      entry = part;
    } else if (!MatchPart(path, part, entry)) {
      return false;
    }
    if (!path.empty() && path.back() != '/') path += '/';
    path += entry;
    anyPart = true;
  }
  return anyPart;
}

}  // namespace

void LocateDosEntry(std::string_view name, std::string& path) {
  path.assign(name);
  if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return;
  std::string entry;
  if (NamesNothingAsWritten(path) && MatchPart("", name, entry)) path = entry;
}

void LocateDosName(std::string_view name, std::string& path) {
  path.assign(name);
  if (name.empty() || name.find('\0') != std::string_view::npos) return;
  if (!NamesNothingAsWritten(path)) return;
  // "." and ".." are taken as they stand, so a path found may still lead
  // nowhere (a file's "\."): then the name stays as written, as for any part
  // that matches nothing.
  std::string found;
  struct stat status;
  if (FindAsDos(name, found) && ::stat(found.c_str(), &status) == 0) path = found;
}

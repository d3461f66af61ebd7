// A file replaced as a whole: readers see the old contents or the new, never
// a part.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to a new temporary file beside path (in the same directory,
// so that the rename cannot cross file systems), flushes it to the disk and
// renames it over path, and flushes the directory too. A file already there
// keeps its permission bits (not set-user-ID, set-group-ID or sticky); a new
// one gets those the umask allows. Returns 0, or the operating system's
// error number, in which case path is as it was and the temporary is gone
// (only when the directory cannot be flushed is the new file in place, and
// its error returned all the same).
int ReplaceFile(const std::string& path, std::string_view bytes);

// Whether a and b name the same existing file (hard links and other
// spellings included).
bool SameFile(const std::string& a, const std::string& b);

// A file replaced as a whole: readers see the old contents or the new, never
// a part.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to a new temporary file beside path (in the same directory,
// so that the rename cannot cross file systems), flushes it to the disk and
// renames it over path. A file already there keeps its permissions; a new
// one gets those the umask allows. Returns 0, or the operating system's
// error number, in which case path is as it was and the temporary is gone.
int ReplaceFile(const std::string& path, std::string_view bytes);

// Whether a and b name the same existing file (hard links and other
// spellings included).
bool SameFile(const std::string& a, const std::string& b);

// A file replaced as a whole: readers see the old contents or the new, never
// a part. The new contents are written while they are made.
#pragma once

#include <string>

// A replacement under way. Target is the file that is replaced: the name
// given, or where its symbolic links lead (the links stay links, as editors
// keep them). A Target that is there and is no regular file (a device, a
// FIFO, a socket) is written into directly, as standard output would be:
// Direct, and Temporary empty.
struct FileReplacement {
  std::string Target;
  std::string Temporary;
  int Fd = -1;
  bool Direct = false;
};

// Opens the new contents for writing at replacement.Fd: a new temporary file
// beside Target (in the same directory, so that the rename cannot cross file
// systems), or Target itself when Direct. Returns 0, or the operating
// system's error number (nothing is then left behind).
int StartReplacement(const std::string& path, FileReplacement& replacement);

// Ends the replacement. With error 0 the temporary is flushed to the disk,
// takes the old file's permission bits (not set-user-ID, set-group-ID or
// sticky) and, where the process may set them, its owner and group (a new
// file gets the bits the umask allows), and is renamed over Target, whose
// directory is flushed too. Returns 0, or the first error (error itself when
// it is not 0), in which case Target is as it was and the temporary is gone
// (only when the directory cannot be flushed is the new file in place, and
// its error returned all the same).
int FinishReplacement(FileReplacement& replacement, int error);

// Whether a and b name the same existing file (hard links and other
// spellings included).
bool SameFile(const std::string& a, const std::string& b);

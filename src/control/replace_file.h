// A file replaced as a whole: readers see the old contents or the new, never
// a part. The new contents are written while they are made.
#pragma once

#include <string>

// A replacement under way. The name given is followed through its symbolic
// links (the links stay links, as editors keep them), but only through links
// that another user cannot have planted: a link of the caller's or root's, or
// one in a directory that nobody else may write. Where it leads is Name in
// the directory Directory. A Name that is there and is a character device or
// a FIFO is written into directly, as standard output would be: Direct. A
// block device is refused.
struct FileReplacement {
  int Directory = -1;     // the directory that holds Name (an O_PATH descriptor)
  std::string Shown;      // that directory as the user would write it: "" or "www/"
  std::string Name;       // the file replaced, in Directory
  int Fd = -1;            // where the new contents go
  bool Direct = false;    // Fd is Name itself
  bool Unnamed = false;   // Fd has no name yet (O_TMPFILE); else Temporary names it
  std::string Temporary;  // the named temporary in Directory, removed on an ending signal
  std::string Problem;    // what went wrong, said whole, where an error number alone would not
};

// Opens the new contents for writing at replacement.Fd: an unnamed file in
// Name's directory (so that the rename cannot cross file systems, and so that
// a run killed on the way leaves nothing behind), a named temporary where the
// file system has no unnamed files, or Name itself when Direct. Returns 0, or
// an error number (nothing is then left behind); a refusal is EPERM, told in
// Problem.
int StartReplacement(const std::string& path, FileReplacement& replacement);

// Ends the replacement. With error 0 the new file is flushed to the disk,
// takes the old file's permission bits (not set-user-ID, set-group-ID or
// sticky) and, where the process may set them, its owner and group (a new
// file gets the bits the umask allows), and is renamed over Name, whose
// directory is flushed too. Returns 0, or the first error (error itself when
// it is not 0), in which case Name is as it was and the new file is gone
// (only when the directory cannot be flushed is the new file in place, and
// its error returned all the same).
int FinishReplacement(FileReplacement& replacement, int error);

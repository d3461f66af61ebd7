// Names of files as the OS takes them: a name's directory and last part, its
// path for a system call, whether names and open files are one file, and the
// sync that makes a rename in a directory last.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

// The directory that the name lies in: everything before its last '/', "."
// for a name without one and "/" for a name just below the root.
std::string_view PathDirectory(std::string_view name);
// What follows the name's last '/': the whole name when it has none.
std::string_view PathLastPart(std::string_view name);

// The name as a system call wants it, NUL-terminated; false for a name with
// a NUL inside, which names no file.
bool OsPathOf(std::string_view name, std::string& path);

// Whether two looks at files (stat, fstat) saw one file: the same device
// and inode.
bool SameFileStatus(const struct stat& a, const struct stat& b);
// Whether name names the file open as fd (after symbolic links): the same
// device and inode. Returns 0, or the error of looking at either (ENOENT also
// for a name with a NUL inside), and then same is false.
int NameNamesOpenFile(std::string_view name, int fd, bool& same);
// Whether the two names name one file; false when either cannot be looked at.
bool NamesOneFile(std::string_view a, std::string_view b);
// Whether the name names a regular file (after symbolic links), not a
// directory, FIFO, socket or device; false when it cannot be looked at.
bool NamesRegularFile(std::string_view name);

// Syncs the directory named by directory (relative to the directory open as
// at, or AT_FDCWD), so that a rename in it is on the disk and a crash cannot
// bring back the old file, or neither. 0 also for a directory that may be
// searched but not read, and where the file system cannot sync a directory
// and says so: nothing is lost then. Else the OS error.
int SyncDirectory(int at, std::string_view directory);

// Whether a name names a file the run can read, and why not.
#pragma once

#include <string_view>

// 0 when the named file can be opened for reading; else the OS error number
// of the open. An empty name, a name holding a NUL byte and a name longer
// than a path may be name no file (ENOENT, ENAMETOOLONG); a directory is
// EISDIR. A FIFO is not opened to test it, only its permission is.
int FileOpenError(std::string_view name);

// Whether an error of FileOpenError means that nothing readable is there
// (no such file, a name too long), rather than a file that is there and
// cannot be opened (a directory, permission denied, a symlink loop, ...).
bool NamesNoFile(int openError);

// Whether opening or reading the named file may wait for another program:
// anything but a regular file (a FIFO opens once a writer comes, a pipe such
// as /dev/fd/63 reads once its bytes do, a terminal once a line is typed).
bool OpenMayWait(std::string_view name);

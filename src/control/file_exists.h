// Whether a name names a file the run can read.
#pragma once

#include <string_view>

// True when the named file can be opened for reading; a FIFO is taken to be
// readable without being opened. An empty name, a name holding a NUL byte
// and a directory name no file.
bool FileExists(std::string_view name);

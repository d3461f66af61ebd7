// Where a text file's bytes come from: its descriptor, or the member of a
// packed file that it is reading. Inside the files room only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/text_file.h"

// Reads up to capacity bytes into into. Returns the count, or 0 at the end of
// the data, also after a failure: an OS failure (a read cut by an ending
// signal is EINTR) goes into Result; a packed file's failure of its own stays
// in its PackedFile, and the text then ends there.
std::size_t ReadFromSource(TextFile& file, char* into, std::size_t capacity);

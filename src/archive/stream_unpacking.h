// A compressed stream unpacked ahead of libarchive's format readers
// (PackUnpacking): the readers take its output as plain bytes, and what is
// left of it after an archive's end is read too, so that its checks run.
// Only this room's sources include this header.
#pragma once

#include <archive.h>

#include "archive/packed_file.h"

// The packed bytes of the file, as libarchive would read them: the head,
// then the descriptor or the outer file's member (packed_file_read.cpp).
la_ssize_t ReadPackedBytes(PackedFile& file, const void** block);

// The compressed streams the house reads, alone or around an archive, as
// libarchive's filters of the reader.
void SupportCompressedStreams(archive* reader);

// Starts unpacking file's stream. False when it cannot be: UnpackFailure
// tells why, or is None when the bytes were no compressed stream after all.
bool StartUnpacking(PackedFile& file, PackUnpacking how);

// The next block of the unpacked stream: its size, 0 at the stream's end
// once its checks passed, ARCHIVE_FATAL on a failure (UnpackFailure).
la_ssize_t ReadUnpacked(PackedFile& file, const void** block);

// Reads what is left of the stream to its end, its data passed over; false
// when it fails there (UnpackFailure).
bool FinishUnpacking(PackedFile& file);

void StopUnpacking(PackedFile& file);

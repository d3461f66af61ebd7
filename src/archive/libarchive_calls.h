// libarchive, loaded when the first file that may be packed comes. Linked
// into the program, it and what it pulls in (libxml2 and ICU among them)
// took about 3 ms of every start, three times the rest of it, though most
// runs read plain logs only. Only this room's sources include this header.
#pragma once

#include <archive.h>
#include <archive_entry.h>

// Every call of libarchive that the room makes.
#define LIBARCHIVE_CALLS(X)               \
  X(archive_entry_filetype)               \
  X(archive_entry_hardlink)               \
  X(archive_entry_is_encrypted)           \
  X(archive_entry_nlink)                  \
  X(archive_entry_pathname)               \
  X(archive_entry_pathname_utf8)          \
  X(archive_entry_size)                   \
  X(archive_error_string)                 \
  X(archive_filter_bytes)                 \
  X(archive_filter_count)                 \
  X(archive_format)                       \
  X(archive_read_data)                    \
  X(archive_read_data_block)              \
  X(archive_read_free)                    \
  X(archive_read_new)                     \
  X(archive_read_next_header)             \
  X(archive_read_open1)                   \
  X(archive_read_open_memory)             \
  X(archive_read_set_callback_data)       \
  X(archive_read_set_read_callback)       \
  X(archive_read_set_seek_callback)       \
  X(archive_read_set_skip_callback)       \
  X(archive_read_support_filter_bzip2)    \
  X(archive_read_support_filter_compress) \
  X(archive_read_support_filter_gzip)     \
  X(archive_read_support_filter_lzip)     \
  X(archive_read_support_filter_lzma)     \
  X(archive_read_support_filter_xz)       \
  X(archive_read_support_filter_zstd)     \
  X(archive_read_support_format_7zip)     \
  X(archive_read_support_format_cab)      \
  X(archive_read_support_format_cpio)     \
  X(archive_read_support_format_empty)    \
  X(archive_read_support_format_lha)      \
  X(archive_read_support_format_raw)      \
  X(archive_read_support_format_tar)      \
  X(archive_read_support_format_zip)

struct LibArchiveCallsRecord {
#define LIBARCHIVE_CALL_SLOT(name) decltype(&::name) name;
  LIBARCHIVE_CALLS(LIBARCHIVE_CALL_SLOT)
#undef LIBARCHIVE_CALL_SLOT
};
extern LibArchiveCallsRecord LibArchive;

// Loads libarchive and finds each of its calls, the first time; true once
// they are all there, false (then and after) when the library or a call is
// missing.
bool LoadLibArchive();

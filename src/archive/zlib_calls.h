// zlib, loaded beside libarchive (which brings it in anyway) for the gzip
// streams that the room unpacks itself: libarchive's gzip reader never
// checks a stream's CRC-32 and length. Only this room's sources include
// this header.
#pragma once

#include <zlib.h>

#define ZLIB_CALLS(X) \
  X(inflateInit2_)    \
  X(inflate)          \
  X(inflateReset)     \
  X(inflateEnd)

struct ZlibCallsRecord {
#define ZLIB_CALL_SLOT(name) decltype(&::name) name;
  ZLIB_CALLS(ZLIB_CALL_SLOT)
#undef ZLIB_CALL_SLOT
};
extern ZlibCallsRecord Zlib;

// Loads zlib and finds each of its calls, the first time; true once they
// are all there, false (then and after) when the library or a call is
// missing.
bool LoadZlib();

/*
 * Fills the Zlib table through dlopen and dlsym on the first LoadZlib and remembers the outcome,
 * so calls through the table must wait until LoadZlib has returned true.
 */
#include "archive/zlib_calls.h"

#include <dlfcn.h>

ZlibCallsRecord Zlib;

namespace {

enum class Loading : unsigned char { NotYet, Loaded, Missing };
Loading ZlibLoading = Loading::NotYet;

bool FindCalls(void* library) {
  bool found = true;
#define ZLIB_FIND_CALL(name)                                              \
  Zlib.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  found = found && Zlib.name != nullptr;
  ZLIB_CALLS(ZLIB_FIND_CALL)
#undef ZLIB_FIND_CALL
  return found;
}

}  // namespace

bool LoadZlib() {
  if (ZlibLoading == Loading::NotYet) {
    // The library stays open, since the pointers in Zlib lead into it.
    void* library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ZlibLoading = library != nullptr && FindCalls(library) ? Loading::Loaded : Loading::Missing;
  }
  return ZlibLoading == Loading::Loaded;
}

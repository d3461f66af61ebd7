/*
 * Opens libarchive on first request, fills the LibArchive table with its calls and remembers the
 * outcome for later requests.
 */
#include "archive/libarchive_calls.h"

#include <dlfcn.h>

LibArchiveCallsRecord LibArchive;

namespace {

enum class Loading : unsigned char { NotYet, Loaded, Missing };
Loading LibArchiveLoading = Loading::NotYet;

bool FindCalls(void* library) {
  bool found = true;
// Each slot's type comes from libarchive's own declaration, so the loaded library must match those
// headers.
#define LIBARCHIVE_FIND_CALL(name)                                              \
  LibArchive.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  found = found && LibArchive.name != nullptr;
  LIBARCHIVE_CALLS(LIBARCHIVE_FIND_CALL)
#undef LIBARCHIVE_FIND_CALL
  return found;
}

}  // namespace

bool LoadLibArchive() {
  if (LibArchiveLoading == Loading::NotYet) {
    // RTLD_NOW makes an unresolved symbol fail here, not in a later call.
    void* library = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
    LibArchiveLoading =
        library != nullptr && FindCalls(library) ? Loading::Loaded : Loading::Missing;
  }
  return LibArchiveLoading == Loading::Loaded;
}

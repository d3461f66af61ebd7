/*
 * Loads ncursesw on the first request and fills the Curses table with the addresses dlsym finds.
 * LoadCurses settles the outcome once in CursesLoading and later calls only report it, so a failed
 * load is not tried again. The slots may be used only after it has returned true.
 */
#include "terminal/curses_calls.h"

#include <dlfcn.h>
#include <term.h>

#include <cstring>
#include <type_traits>

static_assert(std::is_same_v<decltype(Curses.setupterm), decltype(&::setupterm)>);
static_assert(std::is_same_v<decltype(Curses.del_curterm), decltype(&::del_curterm)>);
static_assert(std::is_same_v<decltype(Curses.CurrentTerminal), decltype(&::cur_term)>);

CursesCallsRecord Curses;

namespace {

enum class Loading : unsigned char { NotYet, Loaded, Missing };

struct CursesLoadingRecord {
  Loading State;
  char Failure[512];  // dlerror's words when Missing
};
CursesLoadingRecord CursesLoading = {Loading::NotYet, {}};

template <typename Slot>
bool Find(void* library, Slot& slot, const char* name) {
  // For a variable the slot receives its address in the library, so a reader dereferences it and
  // sees the current value.
  slot = reinterpret_cast<Slot>(dlsym(library, name));
  return slot != nullptr;
}

// The terminfo functions live in libtinfo.so.6, which ncursesw needs: dlsym
// finds them through ncursesw's handle as well.
bool FindCalls(void* library) {
  bool found = true;
// After the first miss, && skips the remaining lookups, so dlerror still holds that name's message
// when NoteFailure reads it.
#define CURSES_FIND_CALL(name) found = found && Find(library, Curses.name, #name);
  CURSES_CALLS(CURSES_FIND_CALL)
#undef CURSES_FIND_CALL
#define CURSES_FIND_VARIABLE(slot, name) found = found && Find(library, Curses.slot, #name);
  CURSES_VARIABLES(CURSES_FIND_VARIABLE)
#undef CURSES_FIND_VARIABLE
  return found && Find(library, Curses.setupterm, "setupterm") &&
         Find(library, Curses.del_curterm, "del_curterm") &&
         Find(library, Curses.CurrentTerminal, "cur_term");
}

void NoteFailure() {
  const char* reason = dlerror();
  // Copies at most 511 bytes; the static record starts zeroed, so the last byte stays the
  // terminator.
  std::strncpy(CursesLoading.Failure, reason ? reason : "libncursesw.so.6: cannot be loaded",
               sizeof CursesLoading.Failure - 1);
}

}  // namespace

bool LoadCurses() {
  if (CursesLoading.State == Loading::NotYet) {
    void* library = dlopen("libncursesw.so.6", RTLD_NOW | RTLD_LOCAL);
    bool loaded = library != nullptr && FindCalls(library);
    if (!loaded) NoteFailure();
    CursesLoading.State = loaded ? Loading::Loaded : Loading::Missing;
  }
  return CursesLoading.State == Loading::Loaded;
}

const char* CursesLoadFailure() {
  return CursesLoading.Failure;
}

#include "pc/machine.h"

// Nobody watches the program's machine. A weak definition in a file of its
// own, so that a tool linking its own watcher takes this one's place.
[[gnu::weak]] void TellWatcher(MachineEvent, std::uint32_t) {}

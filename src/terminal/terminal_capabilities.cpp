// What the terminal named by TERM can do, from its terminfo entry, before
// curses is started on it.
#include "terminal/curses_calls.h"
#include "terminal/terminal_host.h"

// A screen of cells needs cursor addressing: on a dumb, generic or hardcopy
// terminal curses can draw no more than one line of the frame.
bool TerminalCanAddressCursor(int outputFd) {
  int error = 0;
  if (Curses.setupterm(nullptr, outputFd, &error) != OK) return false;
  const char* cup = Curses.tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1) &&
                     Curses.tigetflag("gn") <= 0 && Curses.tigetflag("hc") <= 0;
  Curses.del_curterm(*Curses.CurrentTerminal);
  return addressable;
}

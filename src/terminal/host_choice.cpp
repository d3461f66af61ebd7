/*
 * Registers the stop at exit once, then tries the terminal host and falls back to PlainHost.
 */
#include "terminal/host_choice.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "pc/machine.h"
#include "terminal/terminal_host.h"
#include "text/locale_text.h"

void StartHost() {
  TakeLocaleEncoding();
  static bool stopAtExit = false;
  if (!stopAtExit) {
    std::atexit(StopHost);
    stopAtExit = true;
  }
  // StartTerminalHost sets Pc.Host itself when it starts.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && StartTerminalHost(stdin, stdout)) return;
  Pc.Host = &PlainHost;
}

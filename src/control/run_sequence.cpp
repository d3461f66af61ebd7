#include "control/run_sequence.h"

#include "platform/machine.h"

int RunKarvello(int, char**) {
  PowerOn(MachineProfile::Vga);
  return 0;
}

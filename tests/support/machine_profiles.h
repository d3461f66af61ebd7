// The kinds of machine that video detection tells apart, beyond the VGA the
// program powers on as: their traits, for the tests of detection, snow and
// the BIOS.
#pragma once

#include "pc/machine.h"

const MachineTraits& TraitsOf(MachineProfile profile);

// PowerOn as the given kind of machine.
void PowerOnAs(MachineProfile profile);

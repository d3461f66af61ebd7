// For the tests and benchmarks: a frame presented at once, whatever the
// frame rate (nothing while frames are held).
#pragma once

#include "host/host.h"

void HostPresentNow();

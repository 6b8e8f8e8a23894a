// The machine each test of a test program starts from: before every test
// the emulated machine is reset (platform/machine.h) and the process's own
// state a test may change (its environment, its working folder, the main
// thread's floating-point mode) is put back as it was when the program
// started, so a test sees what it would see as the only test of a fresh
// process, whatever ran before it.
#pragma once
#include "platform/core/program.h"

namespace zt {

// The test program's start-up, after gtest has read its arguments: the
// snapshot of the game libraries `libs` (their data and bss bounds, from
// the program's link), the overlays' data, the environment and the working
// folder; then the reset before each test.
void machine_setup(const PcGameData *libs, int count);

// What machine_setup resets before each test, for a test that needs a
// fresh machine again in its middle (a second run of the same start-up).
void machine_reset();

}  // namespace zt

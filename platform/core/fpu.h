// Console floating point on the game thread: SSE traps overflow, division by
// zero and invalid operations, and the handlers give the console's results.
#pragma once

extern "C" {
// Once, on the host main thread, after the crash handlers are installed.
void pc_fpu_init(void);
// Unmasked-exception traps seen so far, on any thread.
unsigned long pc_fpu_trap_count(void);
}

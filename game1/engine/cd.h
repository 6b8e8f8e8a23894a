// Disc access of the engine: archives, file positions, module and overlay
// loads, the read queue and the CD control thread.
#pragma once
#include "platform/core/types.h"

extern "C" {
void zglCdInitial(void);
// Loads IOP module `name` ("padman") from the disc's IOP folder; `args` is
// a list of strings ended by an empty one, or null. The platform's result.
s32 zglCdSifLoadModule(const char *name, const char *args);
// The CD control thread's entry (row 1 of the system thread table).
void zglCdControlThread(void *arg);
// The drive's power-off callback.
void zglCdPowerOffCB(void *arg);
}

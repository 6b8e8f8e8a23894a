// IOP modules loaded by name from the disc's IOP folder.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Loads IOP module `name` ("padman") from the disc's IOP folder; `args` is
// a list of strings ended by an empty one, or null. The platform's result;
// -1 for an empty or overlong name.
s32 zglCdSifLoadModule(const char *name, const char *args);
}

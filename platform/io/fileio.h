// The console's file calls (platform/console/fileio.h) answered with host
// files, and the mapping of console names to host paths.
#pragma once
#include <cstddef>

#include "platform/console/fileio.h"
#include "platform/console/types.h"

// The host path of a console file name, with each component spelt as the
// host folder spells it ignoring case and ";1" suffixes dropped. False (errno
// set) for a name with a ".." component or one too long for a host path.
bool pc_io_map_path(const char *name, char *out, size_t size);

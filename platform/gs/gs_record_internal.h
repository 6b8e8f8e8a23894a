// Recorder internals shared with the replayer and tests.
#pragma once
#include <cstdio>

#include "platform/console/types.h"

// Reads a recording's header and snapshot into the GS state; false for a
// file that is not a recording, ends early, or holds a vertex queue or GIF
// path state the GS cannot be in (the state is then reset).
bool gs_record_load_snapshot(FILE *f, u32 *start_frame);
// Closes any recording and forgets settings and requests.
void gs_record_reset(void);

// The robot game's debug switches: 1 draws background objects, 2 fogs the
// actors, 3 the 2D picture lists; 0 and 4 are unread. The debug exit (word 5)
// is never armed.
#pragma once
#include "platform/console/types.h"

struct RgDebugFlags {
  s32 m_anFlag[5];  // created 1
  s32 m_bExit;      // the debug exit, created 0; nothing sets it
};
static_assert(sizeof(RgDebugFlags) == 24);

// The singleton (registry id 13), made on first use.
RgDebugFlags *InstanceOfRgDebugFlags(void);

// The robot game's debug switches. The debug exit (word 5) is never armed.
#pragma once
#include "platform/core/types.h"

struct RgDebugFlags {
  s32 m_anFlag[5];  // created 1
  s32 m_bExit;      // the debug exit, created 0; nothing sets it
};

// The singleton (registry id 13), made on first use.
RgDebugFlags *InstanceOfRgDebugFlags(void);

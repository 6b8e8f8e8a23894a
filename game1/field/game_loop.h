// The field state, as far as the code built so far reads it.
#pragma once
#include "platform/core/types.h"

struct sGameLoopState {
  u16 mode;  // 2 field, 3 event
  u32 flags;  // 0x1 paused, 0x1000000 the top alpha bit writable for every model
};

extern "C" sGameLoopState GameLoopState;

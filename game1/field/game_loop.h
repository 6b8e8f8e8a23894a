// The field state, as far as the code built so far reads it.
#pragma once
#include "platform/core/types.h"

struct sGameLoopState {
  u16 mode;  // 2 field, 3 event
};

extern "C" sGameLoopState GameLoopState;

// The effect system's schedulers as its start leaves them, over fresh effect
// memory, for the effect benchmarks.
#pragma once
#include <cstring>

#include "game1/effect/effect_mem.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"

namespace bench {

inline void effect_schedulers_start() {
  smInitilize(_eftBuffer, EFT_BUFFER_BYTES);
  sresInitMemoryRes();
  svInitImageMapper();
  sefInitScheduler();
  memset(&_battleActor, 0, sizeof _battleActor);
  _schridx = 0;
  _nowScript = _nowEvent = -1;
  _initialize = 1;
}

}  // namespace bench

// Until particle resource slots exist a particle key's start says once that
// it came and makes none.
#include "game2/effect/resource_slot.h"

#include "platform/console/log.h"

extern "C" void *sefCreateKindResourceSlot(s32, const void *, s32, const f32 *, const f32 *, const f32 *, s32) {
  PC_STUB("sef", "sefCreateKindResourceSlot");
  return nullptr;
}

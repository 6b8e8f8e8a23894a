// Until the resource arena is built, a borrowed block lies in the free work
// memory from WorkEnd up to the frame packets, one block at a time.
#include "game2/field/resource.h"

#include "common/engine/memory.h"
#include "platform/console/log.h"

namespace {
constexpr u32 PACKETS = 0x00C00000;
u32 borrowed = 0;
}  // namespace

extern "C" {

u32 GameResourceWorkAlloc(s32 size) {
  PC_STUB("resource", "GameResourceWorkAlloc: from the work memory, no arena yet");
  const u32 at = (WorkEnd + 63) & ~63u;
  if (size <= 0 || borrowed || at >= PACKETS || (u32)size > PACKETS - at) {
    pc_log("resource: no work block of %d bytes (one lent already: %s)", (int)size, borrowed ? "yes" : "no");
    return 0;
  }
  borrowed = at;
  return at;
}

void GameResArenaRelease(void) { borrowed = 0; }
}

// The full-screen picture code as the GS front end and the software
// workers see it: registered by its start-up (platform/gs/screens), so that
// the front end needs no link to it.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_mem.h"

struct GsPictureCalls {
  int (*any)(void);  // replacement pictures exist
  // `hash`: the picture's XXH3 as its data was written, or null.
  void (*finish)(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h, const u64 *hash);
};

void gs_set_picture_calls(const GsPictureCalls *calls);
// 0 while none are registered.
int gs_picture_any(void);
// A marked transfer written into gs_mem (nothing while none are registered);
// `hash` as GsPictureCalls.finish takes it.
void gs_picture_finish(const GsTrxCursor &c, const u64 *hash = nullptr);
// Whether a transfer's `bytes` of data are its rectangle's pixels as the
// picture's hash covers them (PSMCT32, whole): then hashed as they are written.
inline bool gs_picture_hashable(const GsTrxCursor &c, u64 bytes) {
  return c.dpsm == PSMCT32 && bytes == (u64)c.rrw * c.rrh * 4;
}

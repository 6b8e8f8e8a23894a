// The full-screen picture code as the GS front end and the software
// workers see it: registered by its start-up (platform/gs/screens), so that
// the front end needs no link to it.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_mem.h"

struct GsPictureCalls {
  int (*any)(void);  // replacement pictures exist
  void (*finish)(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h);
};

void gs_set_picture_calls(const GsPictureCalls *calls);
// 0 while none are registered.
int gs_picture_any(void);
// A marked transfer written into gs_mem (nothing while none are registered).
void gs_picture_finish(const GsTrxCursor &c);

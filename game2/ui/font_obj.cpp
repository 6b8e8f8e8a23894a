// Stand-ins until the font objects are built: each says it was reached.
#include "game2/ui/font_obj.h"

#include <cstdio>

#include "platform/console/log.h"

extern "C" {

void fontObjMarkSlotLoaded(s32 slot) {
  char what[48];
  snprintf(what, sizeof what, "fontObjMarkSlotLoaded(%d)", (int)slot);
  static u32 said;
  pc_stub_hit("font_obj", what, &said);
}

void fontObjResetBufferSlots(void) { PC_STUB("font_obj", "fontObjResetBufferSlots"); }

void fontObjClearRunLists(void) { PC_STUB("font_obj", "fontObjClearRunLists"); }
}

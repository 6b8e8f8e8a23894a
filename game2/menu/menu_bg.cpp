// Stand-ins until the menu background is built: each says it was reached.
#include "game2/menu/menu_bg.h"

#include <cstdio>

#include "platform/console/log.h"

extern "C" {

void bgLayerAdvance(s32 slot) {
  char what[40];
  snprintf(what, sizeof what, "bgLayerAdvance(%d)", (int)slot);
  static u32 said;
  pc_stub_hit("menu_bg", what, &said);
}

void bgLayerResetState(void) { PC_STUB("menu_bg", "bgLayerResetState"); }
}

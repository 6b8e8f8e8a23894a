// Stand-ins until the menu models are built: each says it was reached.
#include "game2/menu/menu_models.h"

#include <cstdio>

#include "platform/console/log.h"

namespace {

void slot_stub(const char *name, s32 slot, u32 *said) {
  char what[48];
  snprintf(what, sizeof what, "%s(%d)", name, (int)slot);
  pc_stub_hit("menu_models", what, said);
}

}  // namespace

extern "C" {

void menuSkillModelReadDone(s32 slot) {
  static u32 said;
  slot_stub("menuSkillModelReadDone", slot, &said);
}

void menuSkillModelTailReset(void) { PC_STUB("menu_models", "menuSkillModelTailReset"); }

void menuSkillModelReset(void) { PC_STUB("menu_models", "menuSkillModelReset"); }

void menuOxaImageDecode(s32 slot) {
  static u32 said;
  slot_stub("menuOxaImageDecode", slot, &said);
}
}

// The gains record; the victory step in its least form until special
// actions and results land: over at once.
#include "game1/battle/battle_after.h"

#include <cstring>

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
PC_OVL_BSS(01) sMonsGain monsGain;
}  // namespace

extern "C" {

void monsGainInit(void) { memset(&monsGain, 0, sizeof monsGain); }

sMonsGain *monsGainPtrGet(void) { return &monsGain; }

s32 battleAfter(void) {
  PC_STUB("battle", "battleAfter");
  field_note_call("battleAfter()");
  return 0;
}

s32 nusumeGet(void) {
  PC_STUB("battle", "nusumeGet");
  return 0;
}

}  // extern "C"

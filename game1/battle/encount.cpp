// Least form of the encounter transition and the fades until they land: a
// fade ends as soon as it is asked for, nothing is drawn.
#include "game1/battle/encount.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
PC_OVL_BSS(01) s32 fadeFlag;
PC_OVL_BSS(01) s32 encEffCmd;

sTask *fadeIn(s32 step, s32 delay) {
  PC_STUB("battle", "fadeIn");
  field_note_call("fadeIn(%d, %d)", step, delay);
  fadeFlag = 1;
  return nullptr;
}

sTask *fadeOut(s32 step, s32 delay) {
  PC_STUB("battle", "fadeOut");
  field_note_call("fadeOut(%d, %d)", step, delay);
  fadeFlag = 1;
  return nullptr;
}

s32 fadeEndChk(void) { return fadeFlag; }

void cfSnap(void) {
  PC_STUB("battle", "cfSnap");
  field_note_call("cfSnap()");
}

void encEffObjInit(void) {
  PC_STUB("battle", "encEffObjInit");
  field_note_call("encEffObjInit()");
  encEffCmd = ENC_SWIRL;
}

}  // extern "C"

// The gains record; the victory step and the status visuals in their least
// forms until special actions and results land: over at once, none shown.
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

void statEffProc(sObjWork *) { PC_STUB("battle", "statEffProc"); }

void statEffOn(sObjWork *) {
  PC_STUB("battle", "statEffOn");
  field_note_call("statEffOn()");
}

void statEffOff(sObjWork *) {
  PC_STUB("battle", "statEffOff");
  field_note_call("statEffOff()");
}

// Until the message window lands the text goes to the log.
void battleMsg(const char *text) {
  PC_STUB("battle", "battleMsg");
  field_note_call("battleMsg(%s)", text ? text : "");
}

}  // extern "C"

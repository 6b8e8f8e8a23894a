// Least form of the effects' device tables until they land: no sound, no
// camera work, no fade.
#include "game1/effect/sdv.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {

void sdvSaveAmbient(void) {
  PC_STUB("effect", "sdvSaveAmbient");
  field_note_call("sdvSaveAmbient()");
}

void sdvInitAmbient(void) { PC_STUB("effect", "sdvInitAmbient"); }
void sdvSetAmbState(s32 state, s32 eftNo) {
  PC_STUB("effect", "sdvSetAmbState");
  field_note_call("sdvSetAmbState(%d, %d)", state, eftNo);
}

void sdvSetAmbState2(s32 state) {
  PC_STUB("effect", "sdvSetAmbState2");
  field_note_call("sdvSetAmbState2(%d)", state);
}

void sdvExecAmbient(void) { PC_STUB("effect", "sdvExecAmbient"); }
void sdvScheduleSound(sSdvSeq *) { PC_STUB("effect", "sdvScheduleSound"); }

const void *sdvSelectCamera(sSdvCamera *, const void *, const void *) {
  PC_STUB("effect", "sdvSelectCamera");
  return nullptr;
}

void sdvScheduleCamera(sSdvCamera *) { PC_STUB("effect", "sdvScheduleCamera"); }

}  // extern "C"

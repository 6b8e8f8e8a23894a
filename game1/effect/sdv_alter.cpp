// Least form of the trails until they land: no trail starts.
#include "game1/effect/sdv_alter.h"

#include "platform/console/services.h"

extern "C" {

void sdvInitAlters(void) { PC_STUB("effect", "sdvInitAlters"); }
void sdvDestroyAlters(void) { PC_STUB("effect", "sdvDestroyAlters"); }
void sdvScheduleAlter(sSdvSeq *, const EffectRequest *) { PC_STUB("effect", "sdvScheduleAlter"); }
void sdvExecAlters(void) { PC_STUB("effect", "sdvExecAlters"); }
void sdvDrawAlters(s32) { PC_STUB("effect", "sdvDrawAlters"); }

}  // extern "C"

// Until the effect system is built each call says once that it came.
#include "game2/effect/sef_engine.h"

#include "platform/console/log.h"

extern "C" {
void sefDrawEffect(void) { PC_STUB("sef", "sefDrawEffect"); }
void sefInitEffect(void) { PC_STUB("sef", "sefInitEffect"); }
void sefInitEffectCf(void) { PC_STUB("sef", "sefInitEffectCf"); }
void sefDestroyEffectCf(void) { PC_STUB("sef", "sefDestroyEffectCf"); }
void sefExecEffect(void) { PC_STUB("sef", "sefExecEffect"); }
void sefSetRenderHooks(void) { PC_STUB("sef", "sefSetRenderHooks"); }
void sefPushEffect(void) { PC_STUB("sef", "sefPushEffect"); }
void sefPopEffect(void) { PC_STUB("sef", "sefPopEffect"); }
void sefProgressEffect(void *, f32) { PC_STUB("sef", "sefProgressEffect"); }
void sefExecEffectSteps(void *, s32, s32) { PC_STUB("sef", "sefExecEffectSteps"); }
}

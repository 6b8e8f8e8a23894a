// Least form of the field state until the field mode lands.
#include "game1/field/game_loop.h"

#include "platform/core/log.h"

extern "C" {
sGameLoopState GameLoopState;

void InitCfSystem(void) { PC_STUB("field", "InitCfSystem"); }
void Before_Talk(sActor *) { PC_STUB("field", "Before_Talk"); }
void actTalkAfter(sActor *) { PC_STUB("field", "actTalkAfter"); }
u32 getScriptFlag(sActor *) { return 0; }
void FX_ScreenMask(s32, u32, s32, s32) { PC_STUB("field", "FX_ScreenMask"); }
}

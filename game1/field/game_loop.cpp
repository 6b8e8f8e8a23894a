// Least form of the field state until the field mode lands.
#include "game1/field/game_loop.h"

#include "platform/core/log.h"

namespace {
struct FieldState {
  u32 script_flags = 0;
};
FieldState fs;
}  // namespace

extern "C" {
sGameLoopState GameLoopState;

void InitCfSystem(void) { PC_STUB("field", "InitCfSystem"); }
void Before_Talk(sActor *) { PC_STUB("field", "Before_Talk"); }
void actTalkAfter(sActor *) { PC_STUB("field", "actTalkAfter"); }
u32 getScriptFlag(sActor *) { return fs.script_flags; }
void FX_ScreenMask(s32, u32, s32, s32) { PC_STUB("field", "FX_ScreenMask"); }
void GameStateSave(void) { PC_STUB("field", "GameStateSave"); }
void GameStateRestore(void) { PC_STUB("field", "GameStateRestore"); }
void GameStateSaveCameraLight(void) { PC_STUB("field", "GameStateSaveCameraLight"); }
void GameStateRestoreCameraLight(void) { PC_STUB("field", "GameStateRestoreCameraLight"); }
void Game_Data_Push(void) { PC_STUB("field", "Game_Data_Push"); }
void Game_Data_Pop(void) { PC_STUB("field", "Game_Data_Pop"); }
void GameCfPlayerMoveParamSet(f32, f32, f32) { PC_STUB("field", "GameCfPlayerMoveParamSet"); }
void GameCfPlayerLoadResource(s32) { PC_STUB("field", "GameCfPlayerLoadResource"); }
void setEventTimerTaskEntry(const char *, s32) { PC_STUB("field", "setEventTimerTaskEntry"); }
}

void field_set_script_flags_for_tests(u32 flags) { fs.script_flags = flags; }

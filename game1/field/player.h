// The party leader on the field: its walk under the pad, its resources in
// the fixed player area of the resource arena, and its field state reset.
#pragma once
#include "platform/core/types.h"

struct sActor;

extern "C" {
// Once when the field starts.
void GameCfPlayerMoveInit(void);
// One field frame of the leader's walk.
void GameCfPlayerMove(void);
void GameCfPlayerMoveParamSet(f32 walk, f32 run, f32 rate);
// Loads the player's field model and motions for the party leader.
void GameCfPlayerLoadResource(s32 mode);
// Resets the player actor's field state.
void Player_System_Init(sActor *actor);
}

// The leader in actor slot 0 on a field with no other actor, a pad at
// rest, the field script past its first frames and the movement defaults:
// shared by the player's and the ladders' tests and the player's benchmark.
#pragma once
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/pad.h"
#include "game1/field/enepc.h"
#include "game1/field/player.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"

namespace pr {

inline sActor *field_player() {
  memset(actor, 0, sizeof actor);
  memset(enepc, 0, sizeof enepc);
  memset(&PadData[0], 0, sizeof PadData[0]);
  sActor *p = &actor[0];
  p->id = 1;
  p->radius = 0.3f;
  sGameLoopState &g = GameLoopState;
  g.player = p;
  g.flags = 0;
  g.cameraMode = 1;
  g.cameraWork[1] = -1;  // no camera definition: yaw 0
  g.aimState = 255;
  g.shootFlags = 0;
  s_nScriptCfTime = 10;
  GameCfPlayerMoveInit();
  Player_System_Init(p);
  return p;
}

inline void field_player_gone() {
  GameLoopState.player = nullptr;
  GameLoopState.flags = 0;
  memset(&PadData[0], 0, sizeof PadData[0]);
}

}  // namespace pr

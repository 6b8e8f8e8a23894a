#include "game1/field/player.h"

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/sequence.h"
#include "game1/effect/sef.h"
#include "game1/field/actor_look.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/game_loop.h"
#include "game1/field/resource.h"
#include "game1/field/undu.h"
#include "platform/console/services.h"

namespace {
// Full scan at the next query, below only, wall class bit 0, band mode.
constexpr u16 PLAYER_GROUND_FLAGS = 0x1910;
constexpr size_t SEQUENCE_WORDS_CLEARED = 11 * sizeof(u32);
}  // namespace

extern "C" {

// Least forms until the player's walk lands: the leader stands still.
void GameCfPlayerMoveInit(void) { PC_STUB("field", "GameCfPlayerMoveInit"); }
void GameCfPlayerMove(void) { PC_STUB("field", "GameCfPlayerMove"); }
void GameCfPlayerMoveParamSet(f32, f32, f32) { PC_STUB("field", "GameCfPlayerMoveParamSet"); }

// Least form until the player lands: the leader's fixed area is reserved as
// slot 0 with an empty slot after it; no file is read yet.
void GameCfPlayerLoadResource(s32) {
  PC_STUB("field", "GameCfPlayerLoadResource");
  if (!GameResource[1].address)
    GameResourceAlloc((s32)GAME_LEADER_AREA_BYTES);
  else if (GameResource[0].size != (s32)GAME_LEADER_AREA_BYTES)
    pc_ps2_break("asm1");
  if (!GameResource[2].address) GameResourceAlloc(0);
}

void Player_System_Init(sActor *a) {
  if (!a) return;
  sGameLoopState &g = GameLoopState;
  a->signal = 0;
  a->script_object = 0;
  field_words(a) = FieldActorWords{FIELD_SCRIPT_DEFAULT, 0};
  a->scale = ZglVector{1.0f, 1.0f, 1.0f, 1.0f};
  if (a->slot < ACT_COUNT) memset(&actSequence[a->slot], 0, SEQUENCE_WORDS_CLEARED);
  UnduParamInit(&a->ground);
  a->ground.flags = PLAYER_GROUND_FLAGS;
  if (g.discoveryMark) sefDeleteEffectCf((void *)(uintptr_t)(u32)g.discoveryMark);
  g.discoveryMark = 0;
  field_area(a).blink = 0;
  if (a->slot < ENEPC_COUNT) enepc[a->slot].ladder_state = 0;
  for (s32 i = 0; i < GAME_LADDERS; ++i) {
    g.ladderSide[i] = 0;
    g.ladderHeight[i] = 0.0f;
    g.ladderBottomExit[i] = 1;
  }
  Actor_LookAt_Init(a);
}
}

#include "game1/field/player.h"

#include <cmath>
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

// Ground attribute word 0: speed by bits 28-29, conveyor by bits 24-27,
// slow ground bit 4.
const f32 GROUND_SPEED[4] = {1.0f, 2.0f, 0.5f, 3.0f};
constexpr u32 GROUND_SLOW = 0x10;
const f32 CONVEYOR_DIR[9][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, -1}, {1, -1}, {-1, 0}, {-1, 1}, {-1, -1}};
// Bits 24-27 to a row of CONVEYOR_DIR; combinations not listed stand still.
const u8 CONVEYOR_INDEX[16] = {0, 1, 2, 3, 4, 0, 5, 0, 6, 7, 0, 0, 8, 0, 0, 0};
constexpr f32 ACTOR_TOUCH_HEIGHT = 1.9f;
}  // namespace

extern "C" {

f32 WALK_THRESHOLD_F = 32.0f, RUN_THRESHOLD_F = 96.0f, VECTOR_RATE = 0.0008f;
s32 WALK_THRESHOLD_I = 32, RUN_THRESHOLD_I = 96;

const s8 EfTab_Loop[GROUND_EFFECTS] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const s16 EfTab_Intr[GROUND_EFFECTS] = {5, 5, 13, 13, 5, 15, 5, 5, 5, 10, 5, 0, 0, 0, 0};
const s32 EfTab_Code[GROUND_EFFECTS] = {1492, 1493, 1494, 1555, 1416, 1554, 1627, 1724, 1746, 1658, 1726, 0, 0, 0, 0};

void GameCfPlayerMoveInit(void) { GameCfPlayerMoveParamSet(32.0f, 96.0f, 0.0008f); }

void GameCfPlayerMoveParamSet(f32 walk, f32 run, f32 rate) {
  WALK_THRESHOLD_F = walk;
  WALK_THRESHOLD_I = (s32)walk;
  RUN_THRESHOLD_F = run;
  RUN_THRESHOLD_I = (s32)run;
  VECTOR_RATE = rate;
}

s32 Get_EffectCode(u32 attr) {
  const u32 bits = attr & 0x8F00;
  if (bits < 0x8100) return -1;
  const u32 code = (bits - 0x8100) >> 8;
  return code < GROUND_EFFECTS ? (s32)code : -1;
}

}  // extern "C"

f32 player_ground_speed(u32 attr) { return GROUND_SPEED[(attr >> 28) & 3]; }

PlayerConveyor player_ground_conveyor(u32 attr) {
  const u8 d = CONVEYOR_INDEX[(attr >> 24) & 0xF];
  return PlayerConveyor{CONVEYOR_DIR[d][0], CONVEYOR_DIR[d][1]};
}

bool player_ground_slow(u32 attr) { return attr & GROUND_SLOW; }

extern "C" {

s32 HitCheckActor(sActor *self) {
  if (!self) return -1;
  for (s32 i = 0; i < ACT_COUNT; ++i) {
    const sActor &o = actor[i];
    if (!o.id || &o == self) continue;
    if (o.radius < 0.01f) continue;
    if (fabsf(o.position.y - self->position.y) > ACTOR_TOUCH_HEIGHT) continue;
    const f32 dx = o.position.x - self->position.x, dz = o.position.z - self->position.z;
    if (self->radius + o.radius >= sqrtf(dx * dx + dz * dz)) return i;
  }
  return -1;
}

// Least form until the player's walk lands: the leader stands still.
void GameCfPlayerMove(void) { PC_STUB("field", "GameCfPlayerMove"); }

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

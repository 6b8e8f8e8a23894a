// The party leader on the field: its walk under the pad, its resources in
// the fixed player area of the resource arena, and its field state reset.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "game1/engine/slot_mask.h"

struct sActor;
struct EffectScheduler;

constexpr int GROUND_EFFECTS = 15;

// A conveyor's push direction in (x, z); diagonals are not normalised.
struct PlayerConveyor {
  f32 x, z;
};
// The ground's speed multiplier, conveyor direction and slow bit, from the
// ground query's attribute word 0.
f32 player_ground_speed(u32 attr);
PlayerConveyor player_ground_conveyor(u32 attr);
bool player_ground_slow(u32 attr);

// One frame's target facing, stick deflection and speed from the stick:
// camera mode 2 steers relative to the facing, otherwise 16 directions from
// the camera yaw; mul is the ground's speed multiplier (1 on a conveyor).
struct PlayerStep {
  f32 target;
  s32 deflection;
  f32 speed;
};
// The field log's part for the player: speed, motion, ground word 0 and
// ladder state.
void player_describe(const sActor *actor, char *out, size_t room);

// One frame of an actor's ground effects (footsteps, splashes), the rule
// the leader and the enemies share, for ground effect code `code`: the
// effect made this frame, owned by the actor, or null. Ground without an
// effect resets the interval; with clear_ring it also ends the ring's
// effects.
EffectScheduler *ground_effect_step(sActor *actor, s32 code, bool clear_ring);

// HitCheckActor and LookAt_Player over the slots of the mask only
// (actor_slots_in_use's, or SLOTS_ALL).
SLOT_MASK_CALL s32 hit_check_actor(sActor *actor, u64 slots);
SLOT_MASK_CALL void look_at_player(sActor *actor, u64 slots);

PlayerStep player_step(f32 facing, f32 target, s32 x, s32 y, bool camera2, f32 yaw, bool slow, bool walk, f32 mul);

extern "C" {
// The player's position in the enemy area, once a field frame: where the
// enemies chase him.
extern ZglVector EnemyTarget;
// Stick deflections (0-128) from which the leader walks and runs, and the
// world units a frame per unit of deflection.
extern f32 WALK_THRESHOLD_F, RUN_THRESHOLD_F, VECTOR_RATE;
extern s32 WALK_THRESHOLD_I, RUN_THRESHOLD_I;
// By ground effect code: repeats standing still, frames between (-1 once),
// the effect number.
extern const s8 EfTab_Loop[GROUND_EFFECTS];
extern const s16 EfTab_Intr[GROUND_EFFECTS];
extern const s32 EfTab_Code[GROUND_EFFECTS];
// The size an enemy's ground effect takes, times its radius parameter.
extern const f32 EfTab_Scal[GROUND_EFFECTS];
// 0-14 for ground whose bits 0x8F00 are 0x8100 + 0x100 i, else -1.
s32 Get_EffectCode(u32 attr);
// The first live actor the given one touches: its slot, or -1.
s32 HitCheckActor(sActor *actor);
// Once when the field starts.
void GameCfPlayerMoveInit(void);
// One field frame of the leader's walk.
void GameCfPlayerMove(void);
void GameCfPlayerMoveParamSet(f32 walk, f32 run, f32 rate);
// The leader's character id and special-motion choice last loaded.
extern u16 GameCfPlayerLoadResource_preCID;
extern u8 GameCfPlayerLoadResource_preCurry;
// Loads the leader's model, textures, skeletons, motion pack and footstep
// bank into the fixed player area; force 0 skips the files when the same
// leader is already in place.
void GameCfPlayerLoadResource(s32 mode);
// The leader's automatic look-at: a script's look-at runs on, the aimed
// map unit comes first, else the nearest character in view.
void LookAt_Player(sActor *actor);
void PlayerLookAtAim(void);
// Resets the player actor's field state.
void Player_System_Init(sActor *actor);
}

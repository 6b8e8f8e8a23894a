// The field's enemy and NPC records, paired with actor slots 0-15, as far
// as the actor code and the field step read them. Least form until the
// field's enemies land.
#pragma once
#include "game1/engine/math.h"

constexpr int ENEPC_COUNT = 16;

struct sEnepc {
  u8 flags;  // bit 0: an enemy
  u8 command;
  u16 pad;
  u32 look[5];              // cleared when the actor's motion is initialised
  const ZglVector *look_min;  // look-at angle limits
  const ZglVector *look_max;
  const ZglVector *look_at;  // the point looked at, null = none
  s32 state;                 // record 0: non-zero holds back the player's queued motion
  // The straight-leg route: its position (128 a point), a leg's frames and
  // the walk speed they follow from.
  s16 spline_position;
  s16 state_duration;
  f32 walk_speed;
  u8 talk_flag;     // the field's talk flag when the actor was talked to last
  u8 ladder_state;  // 0 off a ladder
  s16 timer[2];     // counted down while the field holds the enemies
};

struct sActor;

extern "C" {
extern sEnepc enepc[ENEPC_COUNT];
// An enemy or NPC of the field in an actor slot (-1: a free one), or null.
sActor *ACT_createEnemy(s32 slot, s32 id);
// The enemy preset file last loaded; a scene's presets are read over it.
extern void *AdrsEnemyPreset;
void Enemy_LoadPreset(void *area, const char *name);
// The enemy records at field start.
void Enemy_SystemInit(void);
// The way home of enemies that lost the player, once a field frame.
void Disp_Homing(void);
// The enemy's side of a talk that ended.
void After_Talk(sActor *actor);
// The enemies after a battle: 1 won, 2 lost, 3 escaped.
void Enemy_After_Battle(s32 result);
}

// Bytes the enemy preset area holds (0 while there is none).
u32 enepc_preset_room(void);

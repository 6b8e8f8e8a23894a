// What the enemy files share beside the public header.
#pragma once
#include "game1/actors/actor.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"

constexpr s32 ENE_MESH_ENEMY = 0x304;
constexpr s32 ENE_MESH_NPC = 0x300;
constexpr u16 ENE_GROUND_FLAGS = 0x10;  // the height band of the enemies' queries

// Default motions by number.
constexpr s32 ENE_MOTION_IDLE = 0, ENE_MOTION_WALK = 1, ENE_MOTION_RUN = 2;

inline sEnepc &ene(sActor *a) { return enepc[a->slot]; }
inline f32 &ene_target_angle(sActor *a) { return field_area(a).target_angle; }
// The pause or threat period as the eight marks can hold it.
u16 ene_period(u16 p);
// How far the tentacle reaches at this frame of the attack.
f32 ene_tentacle_reach(const sActor *a);
// A live field enemy or NPC in a slot with a record, not left out of the
// field's enemy checks.
inline bool enepc_live(const sActor &a) {
  return a.slot < ENEPC_COUNT && (s16)a.id > 0 && a.update == ACT_updateEnemy && enepc[a.slot].off != 1;
}

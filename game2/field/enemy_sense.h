// How field enemies notice the player (sight and hearing), when touching
// him starts a battle, their way home over the homing nodes, enemies in the
// way of a path, and where characters look.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

// Look-at priorities.
enum : u8 { ENEPC_LOOK_NONE = 0, ENEPC_LOOK_LADDER = 1, ENEPC_LOOK_SCRIPT = 3 };

extern "C" {
// Alerts the enemy (state 4, the player its target) unless something forbids it.
void Check_Discovery(s32 object);
// Lets every enemy that can hear the point notice it.
void Enemy_FindByEar(s32 source, const ZglVector *point);
// 1 when an enemy is alerted or chasing.
s32 Check_EnemyFound(void);
// The encounter rule (object -1: a scripted battle without an enemy): the
// request the field loop starts the battle from at the end of the frame.
void Check_Encount(s32 object, s32 scripted, s32 value);
// Adds a homing node at (x, y, z), linked both ways to `parent` (-1 none).
void Homing_Add(s32 object, s32 parent, f32 x, f32 y, f32 z);
// The way home over the homing nodes as the working route, then threat
// (roaming without nodes); a pause of sight and hearing of 60 frames.
void Homing_Search(s32 object);
// The authored route as the working route (algorithms 8 and 12), the
// cursor at `offset` route lengths.
void Set_Spline_By_Route(s32 object, s32 offset);
// One point (x, y, z) appended to the working route.
void TM_Script_Spline_Add(s32 object, f32 x, f32 y, f32 z);
// The nearest character the player may target in front of the object; -1 none.
s32 Get_MostNear_Actor(s32 object);
// The first enemy in the way at the point (other than `object`); -1 none.
s32 Check_Actor(const ZglVector *point, s32 object);
// Look-at wishes of a record by priority (0 selection, 1 ladder, 3 script),
// and their application. Set and Release answer 0 when refused.
void Actor_LookAt_Init(s32 object);
s32 Actor_LookAt_Set(s32 object, s32 priority, s32 target, const ZglVector *point);
s32 Actor_LookAt_Release(s32 object, s32 priority);
void Actor_LookAt(s32 object);
}

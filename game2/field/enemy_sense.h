// How field enemies notice the player (sight and hearing), enemies in the
// way of a path, and where characters look.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

extern "C" {
// Lets every enemy that can hear the point notice it.
void Enemy_FindByEar(s32 source, const ZglVector *point);
// 1 when an enemy is alerted or chasing.
s32 Check_EnemyFound(void);
// The first enemy in the way at the point (other than `object`); -1 none.
s32 Check_Actor(const ZglVector *point, s32 object);
// Look-at wishes of a record by priority (0 selection, 1 nearest actor, 2
// fixed point, 3 script), and their application.
void Actor_LookAt_Set(s32 object, s32 priority, s32 target, const ZglVector *point);
void Actor_LookAt_Release(s32 object, s32 priority);
void Actor_LookAt(s32 object);
}

// What the field enemies know of the player: whether one has found him,
// burns or shocks him, and who hears him run.
#pragma once
#include <cstddef>

#include "game1/engine/slot_mask.h"
#include "platform/console/types.h"

struct sActor;

extern "C" {
// 1 while an enemy has found the player, else 0.
s32 Check_EnemyFound(void);
// 1 while an enemy burns (is electric), else 0.
s32 Check_EnemyBurn(void);
s32 Check_EnemyElec(void);
// The enemies in earshot of the running actor may turn to him.
void Enemy_FindByEar(sActor *actor);
}

// The three checks above in one pass, and the ear, over the slots of the
// mask only (actor_slots_in_use's, or SLOTS_ALL); the ear gives how many
// enemies it told.
constexpr u32 ENEMY_ALARM_FOUND = 1, ENEMY_ALARM_BURN = 2, ENEMY_ALARM_ELEC = 4;
SLOT_MASK_CALL u32 enemy_alarms(u64 slots);
SLOT_MASK_CALL s32 enemy_find_by_ear(sActor *runner, u64 slots);

// Appends the encounter asked for and the player's post-battle blink to a
// field log line.
void perception_describe(char *out, size_t room);

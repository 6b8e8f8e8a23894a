// The sound banks of a scene's enemies and NPCs (banks 4-11): a record per
// bank tied to a model id, filled by the scene's "enese" and "npcse" lines.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr int SCENE_SE_BANKS = 8;

// An enemy's or NPC's sound bank, record r in bank r + 4.
struct sEnemySeBank {
  s16 model;  // 0: a free record
  u8 kind;    // 0 enemy ("enese"), 1 NPC ("npcse")
  u8 footstep;
  char name[16];
};
static_assert(sizeof(sEnemySeBank) == 20);
static_assert(offsetof(sEnemySeBank, footstep) == 3);
static_assert(offsetof(sEnemySeBank, name) == 4);

constexpr s32 FIRST_SE_BANK = 4;

extern "C" {
extern sEnemySeBank EnemySeBank[SCENE_SE_BANKS];

// (record + 4) << 16 for the first record of the model, else -1.
s32 RES_GetEnemySeBank(u32 model);
s32 RES_GetEnemySeType(u32 model);
s32 RES_GetEnemySeFoot(u32 model);
const char *RES_GetEnemySeName(s32 record);
}

// The records emptied and banks 4-11 unloaded (with the resource slots).
void res_sound_reset();

// The field enemies' AI state slots, as far as the field object records
// use them: the owner of a slot, its number and its footstep state. The rest of the slot comes
// with the enemy AI.
#pragma once
#include "platform/console/types.h"

constexpr s32 ENEPC_LOOK_AT_POINTS = 10;

struct EnepcRecord {
  s32 recordIndex;  // the owning field object record, -1 free
  s32 slot;         // own index in the slot table
  s32 footId;       // mesh id of the footstep mesh its steps query
  s32 lastFrame;    // the motion frame its last footstep check saw
  s32 lastTone;     // the footstep tone it played last, -1 none
};

extern "C" {
// Reach radii of the map's look-at points (0.0 free).
extern f32 enepcLookAtReachTable[ENEPC_LOOK_AT_POINTS];
// The loaded table of enemy parameter sets; null none.
extern const void *enepcParamSets;

// A slot back to its initial values: free, numbered `slot`.
void enemySlotReset(EnepcRecord *e, s32 slot);
// The enemies told that a battle is over (-1: all of them).
void Enemy_After_Battle(s32 record);
// A character's field AI for the frame.
void ACT_updateEnemy(struct UwamonoRecord *record);
}

// The player's command input in battle: the manual-input record and the
// step that turns the player's choice into queued commands.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

// The manual-input record: the input state (the target cursor's states
// 6, 7 and 9-11 choose among allies), the turn word.
struct sManWork {
  s32 state;
  s32 turn;
};

extern "C" {
sManWork *manWorkGet(void);
// One input step for the unit: non-zero while the player still chooses.
s32 battleCtrlMan(sObjWork *unit, sManWork *work);
}

// Queues the unit's first normal technique against the first living unit of
// the side, then its turn end; the stand-in of the choosers still to come.
void battle_queue_first_attack(sObjWork *unit, s32 side);

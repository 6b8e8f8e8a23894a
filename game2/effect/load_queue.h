// The effect loads waiting for the disc.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Non-zero while effect loads are pending.
s32 sefCheckLoad(void);
// A party member's (an enemy's) effect pack set up for the battle.
void sefSetupPlayer(s32 pack);
void sefSetupEnemy(s32 pack);
}

// Manual input: the player's choice of a party unit's commands.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;
struct BattleCommand;

extern "C" {
// One step of the player's choice: sets this step's key command.
void manInput(BattleUnit *unit);
// The key command of this step as a command record on the target.
void convKey2unit(BattleUnit *unit, BattleCommand *command, BattleUnit *target);
}

// The first enemy in the fight, none when none is left.
BattleUnit *man_first_target(BattleUnit *unit);

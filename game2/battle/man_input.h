// Manual input: the player's choice of a party unit's commands, one step a
// battle step, over the combos, the command panel, the lists and the
// target cursor.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;

// Pad bits of the battle pad, newly pressed.
constexpr u16 MAN_CONFIRM = 0x20, MAN_MENU = 0x40, MAN_PAIRED = 0x10;
// Sounds.
constexpr u32 SE_MAN_ACCEPT = 0x1000002, SE_MAN_REFUSE = 0x1000003, SE_MAN_PANEL_OPEN = 0x1000004,
              SE_MAN_PANEL_CLOSE = 0x1000005, SE_MAN_BACK = 0x1000008;

extern "C" {
// One step: sets this step's key command in the manual work.
void manInput(BattleUnit *unit);
}

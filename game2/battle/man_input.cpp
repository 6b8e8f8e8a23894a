// Until the player's menus are built a party unit's turn takes its first
// technique on the first enemy, then ends.
#include "game2/battle/man_input.h"

#include "game2/battle/cmd_exec.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "platform/console/log.h"

namespace {
constexpr s32 KEY_FIRST_TECHNIQUE = 2, KEY_TURN_END = 9;
constexpr s32 FIRST_TECHNIQUE = 1;
}

BattleUnit *man_first_target(BattleUnit *) {
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(1, &t);
  for (s32 i = 0; i < n; ++i)
    if (t[i] && !(t[i]->flags & UNIT_OUT)) return t[i];
  return nullptr;
}

extern "C" {

void manInput(BattleUnit *) {
  PC_STUB("battle", "manInput: the first technique on the first enemy, then the turn ends");
  TgtSelectState &w = tgtSelectState;
  w.keyCommand = w.manualState == 0 ? KEY_FIRST_TECHNIQUE : KEY_TURN_END;
  w.manualState = w.manualState == 0 ? 1 : 0;
}

void convKey2unit(BattleUnit *unit, BattleCommand *command, BattleUnit *target) {
  PC_STUB("battle", "convKey2unit: key commands give the first technique or the turn's end");
  *command = {};
  if (tgtSelectState.keyCommand == KEY_TURN_END) {
    command->type = CMD_TYPE_TURN_END;
    return;
  }
  command->type = CMD_TYPE_TECHNIQUE;
  command->technique = FIRST_TECHNIQUE;
  command->target = target ? target : man_first_target(unit);
}
}

// Stand-ins until the battle's think scripts are built: each says it was
// reached; a think asked to choose ends the unit's turn.
#include "game2/battle/script_events.h"

#include "game2/battle/cmd_exec.h"
#include "game2/battle/turn.h"
#include "platform/console/log.h"

extern "C" {
void thinkDispatch(BattleUnit *, s32, s32, BattleUnit *) { PC_STUB("battle", "thinkDispatch: no think scripts yet"); }
void thinkSendEnd(BattleUnit *unit) {
  BattleCommand end{};
  end.type = CMD_TYPE_TURN_END;
  cmdListSet(unit, &end);
  tgtSelectModeEnd();
}
void unitScriptEventSend(BattleUnit *, s32, s32, s32) {
  PC_STUB("battle", "unitScriptEventSend: no script events yet");
}
// A think script asked to choose answers at once by ending the unit's turn.
void unitScriptPairEventSend(BattleUnit *unit, s32 event) {
  PC_STUB("battle", "unitScriptPairEventSend: the think ends the unit's turn");
  if (event == 1) thinkSendEnd(unit);
}
void seObjectVoiceStartDefault(BattleUnit *, s32) { PC_STUB("battle", "seObjectVoiceStartDefault: no unit voices yet"); }
void streamPlayByKey(BattleUnit *, s32) { PC_STUB("battle", "streamPlayByKey: no voice streams yet"); }
}

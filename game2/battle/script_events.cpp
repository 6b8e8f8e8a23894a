// Stand-ins until the battle's think scripts are built: each says it was reached.
#include "game2/battle/script_events.h"

#include "platform/console/log.h"

extern "C" {
void thinkDispatch(BattleUnit *, s32, s32, BattleUnit *) { PC_STUB("battle", "thinkDispatch: no think scripts yet"); }
void thinkSendEnd(BattleUnit *) { PC_STUB("battle", "thinkSendEnd: no think scripts yet"); }
}

// Until deaths and statuses are resolved at a turn's end, the events pass.
#include "game2/battle/deaths.h"

#include "platform/console/log.h"

extern "C" {
s32 battleExecDead(BattleEvent *) {
  PC_STUB("battle", "battleExecDead: the fallen are not resolved yet");
  return 1;
}
s32 battleResolveStatus(BattleEvent *) {
  PC_STUB("battle", "battleResolveStatus: no statuses resolved yet");
  return 1;
}
s32 battleStatusQueueWait(BattleEvent *) {
  PC_STUB("battle", "battleStatusQueueWait: no status displays yet");
  return 1;
}
}

// Until pair scenes are built their events pass.
#include "game2/battle/pair.h"

#include "platform/console/log.h"

extern "C" {
s32 eventPairBegin(BattleEvent *) {
  PC_STUB("battle", "eventPairBegin: no pair scenes yet");
  return 1;
}
s32 eventPairEnd(BattleEvent *) {
  PC_STUB("battle", "eventPairEnd: no pair scenes yet");
  return 1;
}
}

// Until the battle's turns are built a battle is won on its first turn.
#include "game2/battle/turn.h"

#include <cstring>

#include "game2/battle/scene.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
PC_OVL_BSS(01) TgtSelectState tgtSelectState;

TgtSelectState *manWorkGet(void) { return &tgtSelectState; }

void tgtSelectInit(void) {
  memset(&tgtSelectState, 0, sizeof tgtSelectState);
  tgtSelectState.phaseFlags = TGT_PHASE_BEGIN;
  BattleSpawnRow *rows = ov01PartyListGet();
  for (s32 i = 0; i < OV01_PARTY_ROWS; ++i) {
    rows[i].position = i;
    rows[i].facing = 180;
  }
}

s32 tgtSelectStep(void) {
  PC_STUB("battle", "tgtSelectStep: the battle is won at once");
  tgtSelectState.resultCode = BATTLE_WON;
  return 1;
}

s32 battleAfter(void) {
  PC_STUB("battle", "battleAfter: no victory sequence yet");
  return 1;
}

s32 battleRetCodeGet(void) { return tgtSelectState.resultCode; }
}

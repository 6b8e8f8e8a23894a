#include "game2/field/enemy.h"

#include <cstring>

#include "platform/console/log.h"

f32 enepcLookAtReachTable[ENEPC_LOOK_AT_POINTS];
const void *enepcParamSets;

void enemySlotReset(EnepcRecord *e, s32 slot) {
  memset(e, 0, sizeof *e);
  e->recordIndex = -1;
  e->slot = slot;
  e->lastTone = -1;
}

extern "C" void Enemy_After_Battle(s32) { PC_STUB("field", "Enemy_After_Battle: no enemy AI yet"); }

extern "C" void ACT_updateEnemy(UwamonoRecord *) { PC_STUB("field", "ACT_updateEnemy: characters stand still"); }

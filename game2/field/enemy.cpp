#include "game2/field/enemy.h"

#include <cstring>

f32 enepcLookAtReachTable[ENEPC_LOOK_AT_POINTS];
const void *enepcParamSets;

void enemySlotReset(EnepcRecord *e, s32 slot) {
  memset(e, 0, sizeof *e);
  e->recordIndex = -1;
  e->slot = slot;
}

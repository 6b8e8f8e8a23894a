// Until enemies sense the player nobody hears, sees or stands in the way,
// and characters look straight ahead.
#include "game2/field/enemy_sense.h"

#include "platform/console/log.h"

extern "C" {

void Enemy_FindByEar(s32, const ZglVector *) { PC_STUB("field", "Enemy_FindByEar: no enemy hears yet"); }

s32 Check_EnemyFound(void) {
  PC_STUB("field", "Check_EnemyFound: no enemy notices yet");
  return 0;
}

s32 Check_Actor(const ZglVector *, s32) {
  PC_STUB("field", "Check_Actor: no enemy stands in the way yet");
  return -1;
}

void Actor_LookAt_Set(s32, s32, s32, const ZglVector *) { PC_STUB("field", "Actor_LookAt_Set: no look-at yet"); }
void Actor_LookAt_Release(s32, s32) { PC_STUB("field", "Actor_LookAt_Release: no look-at yet"); }
void Actor_LookAt(s32) { PC_STUB("field", "Actor_LookAt: no look-at yet"); }
}

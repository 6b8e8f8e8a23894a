#include "game2/field/enemy.h"

#include <cmath>
#include <cstring>

#include "common/field/geometry.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

f32 enepcLookAtReachTable[ENEPC_LOOK_AT_POINTS];
const void *enepcParamSets;

namespace {

constexpr u32 HELD = 0x00C00000, HELD_TURNS = 0x00000400;
constexpr f32 HELD_REACH = 0.3f, TOUCH_REACH = 0.1f, TOUCH_HEIGHT = 1.7f;

// Close enough to the player, within his height, and no grace running.
bool touches_player(const UwamonoRecord &r, f32 reach) {
  if (uwamonoCurrentIndex < 0 || uwamonoCurrentIndex >= UWAMONO_RECORDS || gameWork.battleGrace != 0) return false;
  const UwamonoRecord &p = uwamonoRecords[uwamonoCurrentIndex];
  if (Get_Distance(&r.position, &p.position) > r.collisionSize.x + p.collisionSize.x + reach) return false;
  return fabsf(r.position.y - p.position.y) < TOUCH_HEIGHT * p.sizeClass;
}

// A sixth of the shorter way to the target yaw, for the actor and the heading.
void turn(UwamonoRecord &r) {
  if (!r.actor) return;
  const f32 yaw = Get_Cursol_by_Reduce_Speed_Angle_Loop(r.actor->rotation[1], r.actor->targetYaw, 6.0f);
  r.actor->rotation[1] = yaw;
  r.rotation.y = yaw;
}

}  // namespace

void enemySlotReset(EnepcRecord *e, s32 slot) {
  memset(e, 0, sizeof *e);
  e->recordIndex = -1;
  e->slot = slot;
  e->lastTone = -1;
}

extern "C" void Enemy_After_Battle(s32) { PC_STUB("field", "Enemy_After_Battle: no enemy AI yet"); }

extern "C" void ACT_updateEnemy(UwamonoRecord *record) {
  if (!record || (gameWork.flags & GAME_FLAG_PAUSE)) return;
  EnepcRecord *e = record->aiState;
  if (!e) return;
  if (e->cooldown > 0) --e->cooldown;
  const s32 self = (s32)(record - uwamonoRecords);
  if (self == uwamonoCurrentIndex || (record->flags & UWAMONO_DORMANT)) return;
  if (record->flags & HELD) {
    if (e->algorithm == 0) return;
    if (touches_player(*record, HELD_REACH)) Check_Encount(self, 0, 0);
    if (record->flags & HELD_TURNS) turn(*record);
    return;
  }
  if (e->algorithm == 0) return;
  PC_STUB("field", "ACT_updateEnemy: the enemies' states are not run yet: they stand and touch");
  if (touches_player(*record, TOUCH_REACH)) Check_Encount(self, 0, 0);
  turn(*record);
}

#include "game2/field/uwamono_interact.h"

#include <cmath>

#include "common/field/geometry.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"

s32 uwamonoFindSelected(void) {
  if ((u32)uwamonoCurrentIndex >= (u32)UWAMONO_RECORDS) return -1;
  const ZglVector &player = uwamonoRecords[uwamonoCurrentIndex].position;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (r.state == UWAMONO_FREE || r.state == UWAMONO_PERSISTENT || r.reachState != 1) continue;
    if (Get_Distance3D(&player, &r.position) <= gameWork.reachDistance.current &&
        std::fabs(player.y - r.position.y) <= gameWork.reachHeight.current)
      return i;
  }
  return -1;
}

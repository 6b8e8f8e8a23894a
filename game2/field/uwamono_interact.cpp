#include "game2/field/uwamono_interact.h"

#include <cmath>

#include "common/field/geometry.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "platform/console/log.h"

s32 uwamonoSquareWaitCount;

s32 uwamonoFindSelected(void) {
  const UwamonoRecord *p = uwamonoCurrentRecord();
  if (!p) return -1;
  const ZglVector &player = p->position;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (r.state == UWAMONO_FREE || r.state == UWAMONO_PERSISTENT || r.reachState != 1) continue;
    if (Get_Distance3D(&player, &r.position) <= gameWork.reachDistance.current &&
        std::fabs(player.y - r.position.y) <= gameWork.reachHeight.current)
      return i;
  }
  return -1;
}

// Until the objects' events are built nobody listens and nothing is near.
s32 uwamonoSendEvent(s32 kind, s32 value1, s32 value2) {
  PC_STUB("field", "uwamonoSendEvent: no listeners yet");
  pc_log("field: event %d (%d, %d): nobody listens yet", (int)kind, (int)value1, (int)value2);
  return -1;
}

s32 uwamonoGetNearbyUnitType(void) {
  PC_STUB("field", "uwamonoGetNearbyUnitType: nothing near yet");
  return -1;
}

// Until the objects' talk, selection and search tables are built nobody is
// in front, the selection stays and nothing can be searched.
s32 uwamonoFindTalkTarget(s32, f32) {
  PC_STUB("field", "uwamonoFindTalkTarget: nobody to talk to yet");
  return -1;
}

void uwamonoMoveSelection(s32) { PC_STUB("field", "uwamonoMoveSelection: no selection yet"); }

u32 uwamono_search_flags(s32) {
  PC_STUB("field", "uwamono_search_flags: nothing to search yet");
  return 0;
}

s32 uwamono_search_kind(s32) { return 0; }

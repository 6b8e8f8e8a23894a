#include "game2/field/uwamono_action.h"

#include "game2/field/uwamono.h"
#include "platform/console/log.h"

UwamonoPoint uwamonoPoints[UWAMONO_POINTS];

namespace {

bool is_character(const UwamonoRecord &r) { return r.state == UWAMONO_CHARACTER || r.state == UWAMONO_PERSISTENT; }

}  // namespace

void uwamonoResetPoints(void) {
  for (UwamonoPoint &p : uwamonoPoints) {
    p.position = {0, 0, 0, 1};
    p.life = -1;
    p.radius = 0;
  }
}

void uwamonoSetTarget(s32 record, s32 parent, s32 mode) {
  if ((u32)record >= (u32)UWAMONO_RECORDS || parent < -1 || parent >= UWAMONO_RECORDS) return;
  UwamonoRecord &r = uwamonoRecords[record];
  if (is_character(r) || (parent >= 0 && is_character(uwamonoRecords[parent]))) {
    // The walk to the parent along a path comes with the enemy AI.
    PC_STUB("field", "uwamonoSetTarget: a character's path to its parent");
    r.parent = (s16)parent;
    return;
  }
  if (parent >= 0) {
    const UwamonoRecord &p = uwamonoRecords[parent];
    r.parentOffset[0] = r.position.x - p.position.x;
    r.parentOffset[1] = r.position.y - p.position.y;
    r.parentOffset[2] = r.position.z - p.position.z;
    r.parentRotationOffset[0] = r.rotation.x - p.rotation.x;
    r.parentRotationOffset[1] = r.rotation.y - p.rotation.y;
    r.parentRotationOffset[2] = r.rotation.z - p.rotation.z;
  } else if (mode == 1) {
    // Off its parent the record keeps where it stood in the world.
    const f32 *t = r.worldMatrix.m[3];
    r.position = {t[0], t[1], t[2], 1.0f};
    uwamono_matrix_angles(&r.worldMatrix, &r.rotation);
  }
  r.parent = (s16)parent;
  r.followMode = (s16)mode;
}

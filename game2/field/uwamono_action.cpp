#include "game2/field/uwamono_action.h"

#include "common/field/geometry.h"
#include "game2/field/geometry.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

UwamonoPoint uwamonoPoints[UWAMONO_POINTS];

namespace {

constexpr f32 PI = 3.1415927f;
constexpr s16 MOVE_TURN_FRAMES = 15;

bool is_character(const UwamonoRecord &r) { return r.state == UWAMONO_CHARACTER || r.state == UWAMONO_PERSISTENT; }

bool movable(const UwamonoRecord &r) {
  return is_character(r) || r.state == UWAMONO_MAP_OBJECT || r.state == UWAMONO_EFFECT || r.state == UWAMONO_LOCATOR;
}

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

void uwamonoStartMove(s32 record, const ZglVector *target, s32 frames, s32 onGround, s32 motion, s32 endMotionFlag) {
  if ((u32)record >= (u32)UWAMONO_RECORDS || !target) return;
  UwamonoRecord &r = uwamonoRecords[record];
  if (!movable(r)) return;
  const ZglVector to = {target->x, target->y, target->z, 1.0f};
  if (frames > 0) {
    r.moveFrom = r.position;
    r.moveTo = to;
    r.moveFrames = (s16)frames;
    r.moveFrame = 0;
    r.flags = onGround ? r.flags | UWAMONO_MOVE_ON_GROUND : r.flags & ~UWAMONO_MOVE_ON_GROUND;
    if (!is_character(r)) return;
    if (motion != -1) {
      if (r.actor) ZorvActorCheckMode(r.actor, motion);
      // The turn toward the heading takes the shorter way round.
      f32 heading = Get_Angle(&r.position, &to);
      while (heading - r.rotation.y >= PI) heading -= 2.0f * PI;
      while (r.rotation.y - heading >= PI) heading += 2.0f * PI;
      r.rotateFrom = r.rotation;
      r.rotateTo = r.rotation;
      r.rotateTo.y = heading;
      r.rotateFrames = MOVE_TURN_FRAMES;
      r.rotateFrame = 0;
    }
    r.moveEndMotion = endMotionFlag == 1 ? 0 : -1;
    return;
  }
  ZglVector at = to;
  if (onGround) {
    const f32 h = unduGetSlotHeight(&r, &at, 0, -1, 0);
    if (h != UNDU_NO_GROUND) at.y = h;
  }
  r.position = at;
  if (is_character(r) && r.actor) {
    r.actor->position[0] = at.x;
    r.actor->position[1] = at.y;
    r.actor->position[2] = at.z;
  }
  r.moveFrames = 0;
  r.moveFrame = -1;
}

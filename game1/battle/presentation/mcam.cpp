// Least form of the battle camera until the battle presentation lands: the
// studio camera stays as the field left it; points set at a coordinate are
// kept so that they read back, moves only mark their point as moving.
#include "game1/battle/presentation/mcam.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {

struct CamState {
  ZglVector coord[2];
  u32 moving;  // bit n: point n
};
CamState cam;

bool valid(s32 point) { return point >= MCAM_EYE && point <= MCAM_FOV; }

void note_param(const char *call, s32 point, const MCamPointParam &p) {
  if (point == MCAM_ROLL) {
    field_note_call("%s(2, roll %.4f)", call, p.roll);
  } else if (point == MCAM_FOV) {
    field_note_call("%s(3, fov %.1f)", call, p.fovDegrees);
  } else {
    field_note_call("%s(%d, mode %d (%.2f %.2f %.2f) parts %d/%d/%d units %d/%d/%d ratio %.2f off %d (%.2f %.2f %.2f) "
                    "(%.2f %.2f %.2f))",
                    call, point, p.mode, p.coord.x, p.coord.y, p.coord.z, p.actorPart, p.partA, p.partB, p.unitId,
                    p.unitIdA, p.unitIdB, p.ratio, p.offsetMode, p.offsetXYZ.x, p.offsetXYZ.y, p.offsetXYZ.z,
                    p.distance, p.pitch, p.yaw);
  }
}

}  // namespace

extern "C" {

void MCamInit(void) { cam = {}; }

s32 MCamTakeControl(void) {
  PC_STUB("battle", "MCamTakeControl");
  field_note_call("MCamTakeControl()");
  cam = {};
  return 1;
}

s32 MCamReleaseControl(void) {
  PC_STUB("battle", "MCamReleaseControl");
  field_note_call("MCamReleaseControl()");
  return 1;
}

void MCamExec(void) { PC_STUB("battle", "MCamExec"); }

void MCamSet(s32 point, const MCamPointParam *param) {
  PC_STUB("battle", "MCamSet");
  if (!valid(point) || !param) return;
  note_param("MCamSet", point, *param);
  if (point <= MCAM_TARGET) cam.coord[point] = param->mode == 0 ? param->coord : ZglVector{0.0f, 0.0f, 0.0f, 1.0f};
}

void MCamMove(s32 point, MCamPointParam *param) {
  PC_STUB("battle", "MCamMove");
  if (!valid(point) || !param) return;
  if (param->frames == 0) param->frames = 1;
  note_param("MCamMove", point, *param);
  field_note_call("MCamMove(%d) kind %d ip %d frames %u fix %d", point, param->moveKind, param->ipType, param->frames,
                  param->fixAtEnd);
  cam.moving |= 1u << point;
}

void MCamStopMove(s32 point) {
  if (!valid(point)) return;
  field_note_call("MCamStopMove(%d)", point);
  cam.moving &= ~(1u << point);
}

s32 MCamIsMoving(s32 point) { return valid(point) && (cam.moving >> point & 1); }

void MCamShake(u32 axes, u32 amplitudeDegrees, u32 quarterFrames, s32 holdFrames, u32 decayFrames) {
  PC_STUB("battle", "MCamShake");
  field_note_call("MCamShake(0x%x, %u, %u, %d, %u)", axes, amplitudeDegrees, quarterFrames, holdFrames, decayFrames);
}

ZglVector *MCamGetCurrentCoord(ZglVector *out, s32 point) {
  if (!out) return out;
  *out = point == MCAM_EYE || point == MCAM_TARGET ? cam.coord[point] : ZglVector{0.0f, 0.0f, 0.0f, 1.0f};
  out->w = 1.0f;
  return out;
}

}  // extern "C"

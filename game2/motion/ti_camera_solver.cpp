/*
 * Poses a camera from keyframe curves at a given time. tiCameraReadRecord first measures the whole
 * animation, then passes one cursor through the pose block and on to the lens block, so the two
 * must be read in that order. The version stored at byte 4 picks the unit of the lens value. The
 * block readers check only for null pointers and rely on their caller for the size check.
 */
#include "game2/motion/ti_camera_solver.h"

#include <cmath>
#include <cstring>

#include "game2/engine/camera.h"
#include "game2/engine/math.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_mrpackage.h"
#include "game2/motion/zac_curve.h"
#include "platform/console/log.h"

namespace {

constexpr u32 CURVES_AT = 12, BLOCK_HEAD = 4, POSE_CURVES = 6;
constexpr f32 DEGREES_FROM = 1.1f;
constexpr u32 REFUSED_KEPT = 16;

// A ring of refused addresses: the 17th refusal replaces the first, which would then be logged
// again if it came back.
struct CameraState {
  u32 refused[REFUSED_KEPT];
  u32 next;
};
CameraState s;

bool ok(const void *p, const char *what) {
  if (!p) assertFailed(what, "TiCameraSolver", __LINE__);
  return p != nullptr;
}

// The bytes of a block of `curves` curves after its header, or 0.
u32 block_size(const u8 *p, const u8 *end, u32 curves) {
  if (end - p < (ptrdiff_t)BLOCK_HEAD) return 0;
  const u8 *c = p + BLOCK_HEAD;
  for (u32 i = 0; i < curves; ++i) {
    const u32 n = zacCheckCurve(c, end);
    if (n == 0) return 0;
    c += n;
  }
  // The size includes the 4 header bytes, so p plus the result is where the next block starts.
  return (u32)(c - p);
}

bool animation_whole(const void *animation) {
  const u32 reach = tiMotionFileReach(animation);
  const u8 *p = (const u8 *)animation, *end = p + reach;
  bool whole = reach >= CURVES_AT;
  u32 pose = 0;
  if (whole) pose = block_size(p + CURVES_AT, end, POSE_CURVES);
  // A pose size of 0 also stands for a file too short for its header, so the lens block is
  // measured only from a valid start.
  whole = pose != 0 && block_size(p + CURVES_AT + pose, end, 1) != 0;
  if (whole) return true;
  const u32 a = (u32)(uintptr_t)animation;
  for (u32 r : s.refused)
    if (r == a) return false;
  s.refused[s.next++ % REFUSED_KEPT] = a;
  pc_log("motion: the camera animation at 0x%08x is ignored: it does not hold its six pose curves and its lens curve",
         a);
  return false;
}

f32 version_of(const void *animation) {
  f32 v;
  memcpy(&v, (const u8 *)animation + 4, 4);
  return v;
}

void read_lens(sCamera *camera, const u8 **cursor, f32 time, bool degrees) {
  f32 v = 0.0f;
  zacEvalJointValue(time, &v, cursor);
  camera->fov = degrees ? 3.1415927f * v / 180.0f : v;
  // Clears the rates so that none from earlier use stays beside the new angle.
  camera->fovVel = camera->fovAccel = 0.0f;
}

}  // namespace

void ti_camera_reset_for_tests(void) { s = CameraState{}; }

extern "C" {

void tiCameraReadRecord(sCamera *camera, const void *animation, f32 time) {
  const bool a = ok(animation, "pData"), c = ok(camera, "pCam");
  if (!a || !c || !animation_whole(animation)) return;
  const u8 *cursor = (const u8 *)animation + CURVES_AT;
  tiCameraReadPose(camera, &cursor, time);
  if (version_of(animation) < DEGREES_FROM)
    tiCameraReadScalar(camera, &cursor, time);
  else
    tiCameraReadAngle(camera, &cursor, time);
}

void tiCameraReadPose(sCamera *camera, const u8 **cursor, f32 time) {
  if (!ok(cursor, "pData") || !ok(camera, "pCam")) return;
  f32 pose[POSE_CURVES] = {};
  zacEvalJointPose(pose, cursor, time);
  camera->shootPlace.x = pose[0];
  camera->shootPlace.y = pose[1];
  camera->shootPlace.z = pose[2];
  const ZglVector turn = {pose[3], pose[4], pose[5], 0.0f};
  zglEulerFromRotation(&camera->shootAngle, &turn);
}

void tiCameraReadScalar(sCamera *camera, const u8 **cursor, f32 time) {
  if (ok(cursor, "pData") && ok(camera, "pCam")) read_lens(camera, cursor, time, false);
}

void tiCameraReadAngle(sCamera *camera, const u8 **cursor, f32 time) {
  if (ok(cursor, "pData") && ok(camera, "pCam")) read_lens(camera, cursor, time, true);
}

f32 tiCameraFovDegrees(f32 focal, f32 aperture) {
  // 0.03937 turns millimetres into inches to match the aperture: focal 25 with aperture 1.9685
  // gives atan(1), doubled to 90 degrees.
  return 2.0f * std::atan(0.5f * aperture / (0.03937f * focal)) * 57.29578f;
}

void tiCameraSolverDummy(void) {}

}  // extern "C"

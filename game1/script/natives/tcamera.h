// The script camera: one record per camera of the current studio, which is
// at the same time that camera's zorv/Camera object. Four channels
// (translation, view, roll, field of view) move the camera once a frame.
#pragma once
#include <cstddef>

#include "game1/actors/spline.h"
#include "game1/engine/camera.h"

constexpr int TCAMERA_COUNT = 8;

// Channel modes.
enum : s32 {
  TCAMERA_STILL = 16,
  TCAMERA_MPACK = 17,  // translation: plain pack; view: counting only
  TCAMERA_SPLINE = 18,
  TCAMERA_ANGLES = 19,  // view: a spline of angles
  TCAMERA_CNS = 20,
  TCAMERA_MPACK2 = 21,
};

// A constraint: the point = the three floats at target + offset.
struct TCameraConstraint {
  f32 offset[4];
  s32 flag;  // always 1
  const f32 *target;
};

// A motion pack channel.
struct TCameraPack {
  const void *pack;
  f32 time;  // seconds; version-2 packs only
};

// A slot is a spline, or a constraint or pack at the start of its bytes. In
// a spline the mode word also rules the run: negative runs freely, 0 or
// more stops the frame at the length.
union TCameraSlot {
  SplineRec spline;
  TCameraConstraint cns;
  TCameraPack pack;
};
static_assert(sizeof(TCameraSlot) == sizeof(SplineRec));
static_assert(offsetof(TCameraConstraint, flag) == 16 && offsetof(TCameraConstraint, target) == 20);

struct tcameraRec {
  u32 class_word;  // the zorv/Camera object's header
  s32 camera;      // the studio camera driven
  s32 trans_mode, view_mode, roll_mode, fov_mode;
  s32 trans_frame, view_frame, roll_frame, fov_frame;
  TCameraSlot trans, view, roll, fov;
};
static_assert(offsetof(tcameraRec, trans_mode) == 8 && offsetof(tcameraRec, trans_frame) == 24);
static_assert(offsetof(tcameraRec, trans) == 40);
static_assert(sizeof(tcameraRec) == 40 + 4 * sizeof(SplineRec));

// The last point looked at that a version-2 pack gave.
struct TCameraInterest {
  f32 x, y, z;
  u32 valid;  // cleared by the read-out
};

extern "C" {
extern tcameraRec tcamera[TCAMERA_COUNT];
extern TCameraInterest mpack_interest;
extern s32 camDisp;

// The record of camera index; null outside 0-7.
tcameraRec *TCAMERA_get(int index);
// Every channel of every record still.
void TCAMERA_init(void);
void TCAMERA_update(void);
// A camera motion pack at a time in seconds: plain (x 0.1, degrees) and
// version 2 (radians; keeps the point looked at in mpack_interest).
void TCAMERA_transMPack(sCamera *camera, const void *pack, f32 time);
void TCAMERA_transMPack2(sCamera *camera, const void *pack, f32 time);
void TCAMERA_viewMPack(void);
void TCAMERA_setFCurve(void);
void TCAMERA_mpackGetInterest(TCameraInterest *out);

// Setters take degrees.
void TCAMERA_setTranslate(sCamera *camera, f32 x, f32 y, f32 z);
void TCAMERA_setFov(sCamera *camera, f32 degrees);
void TCAMERA_setRoll(sCamera *camera, f32 degrees);
void TCAMERA_setRotate(sCamera *camera, f32 x, f32 y, f32 z);
// Points the camera at (x, y, z) from where it stands; the roll stays.
void TCAMERA_setView(sCamera *camera, f32 x, f32 y, f32 z);
void TCAMERA_transSPL(sCamera *camera, const SplineRec *spline, f32 time);
void TCAMERA_rotateSPL(sCamera *camera, const SplineRec *spline, f32 time);
void TCAMERA_viewSPL(sCamera *camera, const SplineRec *spline, f32 time);
void TCAMERA_rollSPL(sCamera *camera, const SplineRec *spline, f32 time);
void TCAMERA_fovSPL(sCamera *camera, const SplineRec *spline, f32 time);
void TCAMERA_transCNS(sCamera *camera, const f32 *target, const f32 *offset, s32 flag);
void TCAMERA_viewCNS(sCamera *camera, const f32 *target, const f32 *offset, s32 flag);
// The development read-out of the active camera.
void TCAMERA_info(void);

// Camera n of the current studio becomes the only active one.
void camera_change(int n);
}

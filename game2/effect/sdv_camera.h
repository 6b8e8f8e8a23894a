// The effect camera: a battle effect's camera key list offers up to four
// weighted camera sets, one chosen when the record starts; the record's
// camera schedule then fires eye, target, angle and parameter keys frame by
// frame and hands the game camera the transitions between them.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

constexpr s32 SDV_CAMERA_SETS = 4;
constexpr s32 SDV_CAMERA_EYE = 0, SDV_CAMERA_TARGET = 1, SDV_CAMERA_ANGLE = 3, SDV_CAMERA_PARAM = 65;
constexpr s32 SDV_CAMERA_POINT_ROW = 8, SDV_CAMERA_ANGLE_ROW = 4, SDV_CAMERA_PARAM_ROW = 6;
enum : s32 { SDV_SLOT_TARGET = 1, SDV_SLOT_EYE = 2, SDV_SLOT_ANGLE1 = 4, SDV_SLOT_ANGLE2 = 8 };

struct SdvCameraSub {
  s16 index;           // next row
  const s16 *table;    // null: none
};

struct SdvCameraSchedule {
  const u16 *set;      // the chosen camera set; null: none
  u8 mark;
  SdvCameraSub eye, target, angle, param;
};

struct alignas(16) SdvCameraPoint {
  ZglVector position;
  ZglVector offset;
  void *anchor;
  s32 anchorPoint;
};

// The set a draw of 0-99 picks from a key list's first four (offset,
// weight) pairs: 0-3, or -1.
s32 sdv_camera_pick(const u16 *list, s32 draw);

extern "C" {
const u16 *sdvSelectCamera(SdvCameraSchedule *schedule, const void *loadTag, const u16 *list);
s32 sdvScheduleCamera(SdvCameraSchedule *schedule, s32 time);
s32 sdvProgressPrm(s32 type, SdvCameraSub *sub, s32 rowLength, s32 time);
void sdvSetCameraParam(SdvCameraPoint *point, s32 selector, const s16 *offsetWords, s32 scaleSwitch, s32 mode);
void sdvApplyCameraSlots(s32 mask, s32 s, s32 t, s32 frames);
f32 sdvWrapAngle(f32 a);
f32 sdvNearestAngle(f32 target, f32 current);
}

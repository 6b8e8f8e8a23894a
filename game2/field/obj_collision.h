// Field objects as obstacles: overlap of a moving body, of a point probe
// and of a segment with the records' boxes and circles, the slide that lets
// a body glide along an obstacle, the swept circle, the sight line, the fall
// of loose objects and the step lists of object tweens. The first program's
// routines of the same names run over its own map units with other rules
// (its circle slide turns by an angle, its boxes take corner cases): kept
// apart on purpose.
#pragma once
#include "common/math/math.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "platform/console/types.h"

constexpr f32 UWAMONO_BODY_TOP = 0.9f;          // share of an obstacle's height a body's feet may reach
constexpr f32 uwamonoAreaBottomMargin = 1.8f;   // a probe this far below a base misses it
constexpr f32 uwamonoAreaTopScale = 0.9f;
constexpr f32 UWAMONO_APPROACH = 0.3f;
constexpr f32 hitCheckBoxPointRadius = 0.15f;
constexpr f32 hitCheckCircleMargin = 0.1f;
constexpr f32 crossCheckBoxMargin = 0.1f;
constexpr f32 UWAMONO_CROSS_Y = 0.6f, UWAMONO_SWEEP_Y = 0.3f;
constexpr f32 UWAMONO_PUSH_CLEAR = 0.01f, UWAMONO_REST_CLEAR = 0.001f;
constexpr f32 UWAMONO_FALL_SPEED = -0.6f;
constexpr f32 UWAMONO_BOUNCE_GROUND = 0.05f, UWAMONO_BOUNCE_OBJECT = 0.1f;
constexpr u32 UWAMONO_LANDED = 0x80000;  // `status` bit 19
// Steps of a fall within one frame for a record that settles at once: the
// ground query's height bounds it well before this.
constexpr s32 UWAMONO_FALL_STEPS = 4096;

// A moving body: its position (its move of this frame already added), the
// move (x and z read), its radius and height, and its ground query block.
struct UwamonoBody {
  ZglVector position;
  ZglVector move;
  f32 radius;
  f32 height;
  sUnduParam ground;
};

extern "C" {
// The player update's ground probe, copied by the sight test.
extern sUnduParam uwamonoProbeTemplate;

s32 HitCheckMapUnitAt(const UwamonoBody *body, const UwamonoRecord *r);
// The first solid state-2 record the body overlaps; -1 none.
s32 HitCheckMapUnit(const UwamonoBody *body);
// 1 when the probe (position, radius in w) touches the record.
s32 HitCheckMapUnitPosAt(const ZglVector *probe, f32 radius, const UwamonoRecord *r);
s32 HitCheckMapUnitPosSize(const ZglVector *point, f32 radius);
s32 HitCheckMapUnitPos(const ZglVector *point);
s32 uwamonoPointInBox(const ZglVector *point, const ZglVector *centre, const ZglVector *size, f32 margin, f32 heading);
s32 NyuruCircle(UwamonoBody *body, const UwamonoRecord *r);
s32 NyuruMatrix(UwamonoBody *body, const UwamonoRecord *r, s32 noNudge);
s32 HitCheckNyuru(UwamonoBody *body, const UwamonoRecord *r);
// 1: the body goes on with its (maybe turned) move; 0: put back or no
// obstacle at all.
s32 HitCheckMapUnitWithNyuru(UwamonoBody *body);
s32 CrossCheckMapUnitBox(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r);
s32 CrossCheckMapUnitCircle(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r);
s32 CrossCheckMapUnitAt(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r);
// The first record but `target` that blocks the segment to it; -1 none.
s32 CrossCheckMapUnitAim(const ZglVector *from, s32 target);
s32 AimMapUnitLookCheck(s32 record);
s32 UwamonoAreaCheck(const ZglVector *point, const UwamonoRecord *r, f32 margin);
// The nearest crossing of from-to with the shape into out (y -1000 none).
void CalcNearCrossPointBox(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r, ZglVector *out);
void CalcNearCrossPointCircle(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r, ZglVector *out);
s32 CrossPointUwamono(const ZglVector *from, const ZglVector *to, f32 radius, ZglVector *out);
// The solid state-2 record of another source the record rests on; -1 none.
s32 HitCheckUwamono(const UwamonoRecord *r);
void CheckUwamonoHeight(UwamonoRecord *r);
void uwamonoUpdateTransform(UwamonoRecord *r);
s32 uwamonoAddMoveStep(s32 index, f32 frames, f32 value);
s32 uwamonoAddRotateStep(s32 index, f32 frames, f32 value);
void uwamonoClearMoveResetWord(s32 index);
void uwamonoClearRotateResetWord(s32 index);
}

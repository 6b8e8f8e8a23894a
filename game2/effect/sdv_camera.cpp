/*
 * Turns an effect's camera data into changes of the shared camera block. sdvSelectCamera picks one
 * weighted camera set and points four sub-schedules at its key tables; sdvScheduleCamera then
 * passes the time to sdvProgressPrm, which writes the fired row into the block and, where the next
 * row permits, starts a transition toward it. Points go through sdvSetCameraParam, which makes a
 * position from an offset and an actor selector. Tables and rows must lie inside the loaded effect
 * file, or they are treated as absent or ended.
 */
#include "game2/effect/sdv_camera.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game2/effect/draw_record.h"
#include "game2/effect/sdv_seq.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/engine/camera.h"
#include "game2/engine/math.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kDeg = 0.017453292f, kRadToDeg = 57.29578f, kTwoPi = 6.2831855f;
constexpr u16 kNone = 0xFFFF;

// An offset of the effect data in 2-byte units from the load tag; null for
// none or outside the loaded file.
const s16 *resolve(const void *loadTag, u16 offset, u32 bytes) {
  if (!loadTag || offset == 0 || offset == kNone) return nullptr;
  const s16 *p = reinterpret_cast<const s16 *>(static_cast<const u8 *>(loadTag) + u32(offset) * 2);
  return sef_data_readable(p, bytes) ? p : nullptr;
}

bool hit_key(s16 key) { return (u16(key) & SDV_SEQ_HIT) != 0; }

void copy4(f32 *to, const ZglVector &v) { std::memcpy(to, &v, 16); }
ZglVector vec(const f32 *v) { return {v[0], v[1], v[2], v[3]}; }

void stop_slot(s32 slot) {
  CameraTrack &t = cameraBlock().tracks[slot];
  t.elapsed = t.duration = t.progress = 0.0f;
}

// The fourth element holds the bit pattern of the integer 1, not 1.0f, so it must be read back as
// an integer.
void set_offset(f32 *to, const ZglVector &offset) {
  copy4(to, offset);
  const s32 one = 1;
  std::memcpy(&to[3], &one, 4);
}

void angles_into(f32 *to, const f32 *target, const f32 *eye) {
  const ZglVector r = vec(target), c = vec(eye);
  CameraAngles a;
  cameraAnglesBetween(&r, &c, &a);
  to[0] = a.pitch;
  to[1] = a.yaw;
  to[2] = 0.0f;
  to[3] = a.distance;
}

void set_anchor(const SdvCameraPoint &p) {
  CameraBlock &b = cameraBlock();
  b.live.anchor = s32(reinterpret_cast<uintptr_t>(p.anchor));
  b.live.joint = s16(p.anchorPoint);
}

// In a point row, word 2 is the mode, word 3 the scale switch, words 4 to 6 the offset and word 7
// the selector.
void point_of(SdvCameraPoint *p, const s16 *row) { sdvSetCameraParam(p, row[7], &row[4], row[3], row[2]); }

bool follows(const s16 *row, const SdvCameraPoint &p) { return (row[2] & 0x10) && p.anchor; }

}  // namespace

// Finds the set whose running weight total first exceeds the draw: with weights 30 and 70, a draw
// of 29 gives 0 and 30 gives 1. A set without data still adds its weight, and its draws fall to
// the next set that has data. Returns -1 when the draw reaches the total.
s32 sdv_camera_pick(const u16 *list, s32 draw) {
  if (!list) return -1;
  s32 sum = 0;
  for (s32 i = 0; i < SDV_CAMERA_SETS; ++i) {
    const s16 weight = s16(list[2 * i + 1]);
    sum += weight > 0 ? weight : 0;
    if (draw < sum && list[2 * i] != 0 && list[2 * i] != kNone) return i;
  }
  return -1;
}

extern "C" {

const u16 *sdvSelectCamera(SdvCameraSchedule *schedule, const void *loadTag, const u16 *list) {
  if (!schedule || !loadTag || !list) return nullptr;
  if (!sef_data_readable(list, SDV_CAMERA_SETS * 4)) {
    PC_LOG_ONCE("effect: a camera key list lies outside its effect file: no camera");
    return nullptr;
  }
  const s32 i = sdv_camera_pick(list, std::rand() % 100);
  const u16 *set = i < 0 ? nullptr : reinterpret_cast<const u16 *>(resolve(loadTag, list[2 * i], 8));
  schedule->mark = 0;
  schedule->set = set;
  if (!set) return nullptr;
  SdvCameraSub *subs[4] = {&schedule->eye, &schedule->target, &schedule->angle, &schedule->param};
  // Only the first key of each table is checked here; sdvProgressPrm checks the rows as they fire.
  for (s32 k = 0; k < 4; ++k) *subs[k] = {0, resolve(loadTag, set[k], 2)};
  return set;
}

// The order matters: an eye key works out its angles from the reference point the target key may
// just have written, and both copy four floats, so the angle key must follow them to keep its
// values in the fourth elements. Returns how many of target and eye fired their first row, 0 to 2.
s32 sdvScheduleCamera(SdvCameraSchedule *schedule, s32 time) {
  if (!_sefBattleMode || !schedule || !schedule->set) return 0;
  s32 first = 0;
  if (schedule->target.table && sdvProgressPrm(SDV_CAMERA_TARGET, &schedule->target, SDV_CAMERA_POINT_ROW, time) == 0)
    ++first;
  if (schedule->eye.table && sdvProgressPrm(SDV_CAMERA_EYE, &schedule->eye, SDV_CAMERA_POINT_ROW, time) == 0) ++first;
  if (schedule->angle.table) sdvProgressPrm(SDV_CAMERA_ANGLE, &schedule->angle, SDV_CAMERA_ANGLE_ROW, time);
  if (schedule->param.table) sdvProgressPrm(SDV_CAMERA_PARAM, &schedule->param, SDV_CAMERA_PARAM_ROW, time);
  return first;
}

s32 sdvProgressPrm(s32 type, SdvCameraSub *sub, s32 n, s32 time) {
  if (!sub || !sub->table || n < 1) return -1;
  const s32 e = sdvProgressKey(sub->table, &sub->index, n, time);
  if (e < 0 || e > SDV_SEQ_FRAME_LAST) return e;
  const s16 *row = sub->table + e * n, *next = row + n;
  // The fired row and the next row's key must lie inside the file.
  if (!sef_data_readable(row, u32(n) * 2 + 2)) {
    PC_LOG_ONCE("effect: a camera key lies outside its effect file: camera table ended");
    sub->table = nullptr;
    return SDV_SEQ_END;
  }
  const bool nextEnd = next[0] == SDV_SEQ_END;
  const bool nextReadable = !nextEnd && sef_data_readable(next, u32(n) * 2);
  // Frames to the next row: keys 10 and 40 give 30. After a hit key the current time stands in for
  // the row's frame: fired at 25 with the next key at 40, it gives 16. A hit key in the next row
  // means no transition.
  s32 length;
  if (hit_key(next[0])) length = 0;
  else if (!hit_key(row[0])) length = next[0] - row[0];
  else length = next[0] - time + 1;
  const bool moves = length > 1 && !nextEnd && nextReadable;
  // Word 1 packs two bytes for the track setup: 0x0203 gives s 2 and t 3. For an eye row a nonzero
  // s also selects movement by angles.
  const s32 s = u16(row[1]) >> 8, t = row[1] & 0xFF;
  CameraBlock &b = cameraBlock();

  if (type == SDV_CAMERA_PARAM) {
    // A negative word leaves the shake as it is. Otherwise bits 0 to 2 choose the waves to
    // rewrite, with the amplitude in twentieths of a degree: 40 over 10 decay frames is 2 degrees
    // with a decay of 0.2.
    if (row[1] >= 0) {
      b.shakeFlags = u8(row[1]);
      for (s32 k = 0; k < 3; ++k) {
        if (!(row[1] & (1 << k))) continue;
        CameraWave &w = b.waves[k];
        w.period = u16(row[3]);
        w.hold = u16(row[4]);
        w.decayFrames = u16(row[5]);
        w.amplitude = f32(row[2]) * kDeg * 0.05f;
        w.decay = row[5] ? w.amplitude / f32(row[5]) : 0.0f;
      }
    }
    return e;
  }
  if (type == SDV_CAMERA_TARGET) {
    if (e == 0) {
      if (sCamera *cam = zglStudioGetActiveCamera(); cam && cam->travelMode == CAMERA_STUDIO_TYPE) {
        cameraInit();
        cam->travelMode = CAMERA_STUDIO_TYPE;
      }
    }
    SdvCameraPoint p;
    point_of(&p, row);
    stop_slot(CAMERA_TRACK_REF);
    copy4(b.live.reference, p.position);
    copy4(b.targetReference, p.position);
    if (follows(row, p)) {
      set_anchor(p);
      set_offset(b.live.offset, p.offset);
      set_offset(b.startOffset, p.offset);
    } else {
      b.live.anchor = -1;
    }
    if (moves) {
      SdvCameraPoint q;
      point_of(&q, next);
      copy4(b.targetReference, q.position);
      // An anchored next row only hands over its offset; a free one drops the anchor and starts a
      // track.
      if (follows(next, q)) {
        set_offset(b.startOffset, q.offset);
      } else {
        b.live.anchor = -1;
        sdvApplyCameraSlots(SDV_SLOT_TARGET, s, t, length);
      }
    }
  } else if (type == SDV_CAMERA_EYE) {
    SdvCameraPoint p;
    point_of(&p, row);
    stop_slot(CAMERA_TRACK_CAM);
    copy4(b.live.camera, p.position);
    if (s) angles_into(b.live.angles, b.live.reference, b.live.camera);
    else std::memset(b.live.angles, 0, sizeof b.live.angles);
    if (moves) {
      SdvCameraPoint q;
      point_of(&q, next);
      copy4(b.targetCamera, q.position);
      if (s) {
        f32 end[4];
        angles_into(end, b.targetReference, b.targetCamera);
        for (s32 k = 0; k < 2; ++k) {
          b.live.angles[k] = sdvWrapAngle(b.live.angles[k]);
          b.targetAngles[k] = sdvNearestAngle(end[k], b.live.angles[k]);
        }
        b.targetAngles[3] = end[3];
      } else {
        std::memset(b.targetAngles, 0, sizeof b.targetAngles);
      }
      sdvApplyCameraSlots(SDV_SLOT_EYE, s, t, length);
    }
  } else if (type == SDV_CAMERA_ANGLE) {
    stop_slot(CAMERA_TRACK_PERS);
    stop_slot(CAMERA_TRACK_BANK);
    b.live.camera[3] = f32(row[2]) * kDeg;
    b.live.reference[3] = f32(row[3]) * kDeg;
    if (moves) {
      if (next[2] != row[2]) {
        b.targetCamera[3] = f32(next[2]) * kDeg;
        sdvApplyCameraSlots(SDV_SLOT_ANGLE1, s, t, length);
      }
      if (next[3] != row[3]) {
        b.targetReference[3] = f32(next[3]) * kDeg;
        sdvApplyCameraSlots(SDV_SLOT_ANGLE2, s, t, length);
      }
    }
  }
  // The next row served as this transition's end: past it when the table
  // ends after it.
  if (moves && sef_data_readable(next + n, 2) && next[n] == SDV_SEQ_END) ++sub->index;
  return e;
}

// Builds a point from offset words in hundredths, either x, y, z or, in mode 1, two angles in
// degrees and a distance: 0, 90, 500 gives 5 along x. With no anchor bit in the selector the
// anchor stays null.
void sdvSetCameraParam(SdvCameraPoint *point, s32 selector, const s16 *w, s32 scaleSwitch, s32 mode) {
  if (!point || !w) return;
  std::memset(point, 0, sizeof *point);
  f32 k = 1.0f;
  if (scaleSwitch) {
    SvEntryScale part = {};
    sefInitPartTransform(&part, selector, sefRequestFrames.objects[SEF_SLOT_OWNER],
                         sefRequestFrames.objects[SEF_SLOT_ATTACHMENT], sefRequestFrames.objects[SEF_SLOT_SECOND]);
    k = part.scale;
  }
  ZglVector off;
  if ((mode & 0xF) == 1) {
    const f32 d = f32(w[2]) * 0.01f, u = f32(w[0]) * kDeg, v = f32(w[1]) * kDeg;
    off = {d * zglCos(u) * zglSin(v), -d * zglSin(u), d * zglCos(u) * zglCos(v), 1};
  } else {
    off = {f32(w[0]) * 0.01f, f32(w[1]) * 0.01f, f32(w[2]) * 0.01f, 1};
  }
  // The anchor: the first actor (bit 6), the third pointer (bit 7) or the
  // second actor (bit 8); their bare codes aim below the point's top.
  struct Anchor {
    s32 bit, slot, kind, lowered;
  };
  static const Anchor anchors[] = {{0x40, SEF_SLOT_OWNER, 1, 66}, {0x80, SEF_SLOT_ATTACHMENT, 0, 130},
                                   {0x100, SEF_SLOT_SECOND, 5, 258}};
  s32 code = selector;
  for (const Anchor &a : anchors) {
    if (!(selector & a.bit)) continue;
    point->anchor = sefRequestFrames.objects[a.slot];
    // A bare bit means point 1 with the height lowered; a larger code names its own point, so 0x45
    // is the first actor's point 4. The drop comes before the scaling, so it is scaled too.
    if (selector == a.bit) {
      point->anchorPoint = 1;
      code = a.lowered;
      ZglVector kv = {0, 0, 0, 1};
      sefGetKindVector(&kv, nullptr, 1, a.kind);
      off.y -= kv.y != 0.0f ? 1.3f : 7.8f;
    } else {
      point->anchorPoint = selector - a.bit - 1;
    }
    break;
  }
  off.x *= k;
  off.y *= k;
  off.z *= k;
  point->offset = off;
  sefGetPosition(&point->position, &off, code);
}

void sdvApplyCameraSlots(s32 mask, s32 s, s32 t, s32 frames) {
  cameraApplySlots(mask, s, t, frames);
  cameraBlock().flags &= u16(~CAMERA_FLAG_TRACKS);
}

// Brings an angle into the range from 0 to one turn, counting turns from whole degrees: 725
// degrees gives 5, and -30 gives 330.
f32 sdvWrapAngle(f32 a) {
  f32 r = a - f32(s32(f32(s32(a * kRadToDeg)) / 360.0f)) * kTwoPi;
  if (r < 0.0f) r += kTwoPi;
  return r;
}

// Returns the target's equivalent closest to the current angle, which may leave the 0 to 360
// degree range: from 350 to a target of 10 it gives 370, a turn of 20 and not 340 back.
f32 sdvNearestAngle(f32 target, f32 current) {
  const f32 d = sdvWrapAngle(target) - sdvWrapAngle(current);
  const f32 b = std::fabs(d) * kRadToDeg;
  if (b == 0.0f) return current;
  if (s32(b) <= 180) return current + d;
  const f32 c = kTwoPi - b * kDeg;
  return d > 0.0f ? current - c : current + c;
}
}

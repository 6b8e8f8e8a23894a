// The script camera's records, their frame step and the camera setters the
// Camera natives and the play control call. Angles are degrees in splines
// and arguments, radians in the camera.
#include "game1/script/natives/tcamera.h"

#include "game1/actors/actor.h"
#include "game1/actors/fcurve.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/db.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/field/game_camera.h"
#include "game1/nml/nml.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

// Moves the script cameras each frame. Every camera has a record with four separate channels, for
// position, view, roll and field of view; TCAMERA_update steps each record into the engine camera
// of the same index, and a channel's mode picks the setter that evaluates its curve, spline or
// followed target. The setters write straight into the camera, so their order decides which value
// stays. The active camera also applies the fog of the current camera definition.
constexpr f32 kPi = 3.1415927f;
constexpr f32 kPackScale = 0.1f;
// A camera in this mode is skipped by the frame step, so its record neither moves it nor counts
// frames.
constexpr s32 kFreeTravel = 2;
// The curve readers work in the scratchpad for one call.
constexpr u32 kReaderWork = 0x70000000u;

f32 radians(f32 degrees) { return degrees / 180.0f * kPi; }
f32 degrees(f32 radians) { return radians / kPi * 180.0f; }

// The next frame of a spline run: a mode of 0 or more stops it at the length.
s32 advance(s32 frame, const SplineRec &spline) {
  ++frame;
  // The mode is stored unsigned and read as signed, so 0xFFFF means -1 and runs on past the
  // length. With mode 0 and length 100, frame 100 steps to 101 and is set back to 100, holding the
  // last value.
  if ((s16)spline.mode >= 0 && frame > spline.length) frame = spline.length;
  return frame;
}

// Turns the camera towards a point from its present position, so the position must be set first;
// roll is left alone. The sine and cosine sum is the horizontal distance along the yaw. From (0,
// 10, 10) towards the origin, yaw is 0 and pitch is -atan2(10, 10), or -45 degrees.
void look_at(sCamera *c, f32 x, f32 y, f32 z) {
  const f32 dx = c->position.x - x, dy = c->position.y - y, dz = c->position.z - z;
  const f32 yaw = zglAtan2(dx, dz);
  c->angles.y = yaw;
  c->angles.x = -zglAtan2(dy, dx * zglSin(yaw) + dz * zglCos(yaw));
}

// Whether p is the position of one of the records in the table.
template <typename Record, size_t N>
bool position_in(const f32 *p, Record (&table)[N]) {
  const uintptr_t a = (uintptr_t)p, base = (uintptr_t)&table[0].position;
  // The remainder test accepts only the position field of a record: an address inside the table
  // that points at another field leaves a remainder and is refused.
  return a >= base && a < base + sizeof table && (a - base) % sizeof(Record) == 0;
}

// The constraint point, or false when the channel has no target. A target
// is the position of a character or a map unit, nothing else.
bool cns_point(const f32 *target, const f32 *offset, f32 out[3]) {
  if (!offset || !(position_in(target, actor) || position_in(target, MapUnit))) return false;
  for (int i = 0; i < 3; i++) out[i] = target[i] + offset[i];
  return true;
}

void fog_step(void) {
  const s32 n = GameLoopState.cameraWork[1];
  if (n < 0 || n >= CF_CAMERA_DEFINES) return;
  const sCfCameraDefine &d = CfCameraDefine[n];
  // A definition with 0 in either of its first two fog values leaves the global fog as it was.
  if (d.fog[0] == 0.0f || d.fog[1] == 0.0f) return;
  nmlModelSetGlobalFogDist(d.fog[0], d.fog[1], d.fog[2], d.fog[3]);
  const ZglVector colour = {d.fog_colour[0], d.fog_colour[1], d.fog_colour[2], d.fog_colour[3]};
  nmlModelSetGlobalFogCol(&colour);
}

void show(const sCamera *c) {
  zglFontDebugPrintf(0, 16, "trans (%f %f %f)", c->position.x, c->position.y, c->position.z);
  zglFontDebugPrintf(0, 24, "rotate(%f %f %f)", degrees(c->angles.x), degrees(c->angles.y), degrees(c->angles.z));
  zglFontDebugPrintf(0, 32, "fov (%f)", degrees(c->fov));
}

void step(tcameraRec &r, sCamera *c) {
  // Position goes first because the view setters aim from wherever the camera now stands. Curves
  // are read at the present frame before the counter moves on.
  switch (r.trans_mode) {
    case TCAMERA_MPACK:
      TCAMERA_transMPack(c, r.trans.pack.pack, (f32)r.trans_frame);
      r.trans_frame++;
      break;
    case TCAMERA_SPLINE:
      TCAMERA_transSPL(c, &r.trans.spline, (f32)r.trans_frame);
      r.trans_frame = advance(r.trans_frame, r.trans.spline);
      break;
    case TCAMERA_CNS: TCAMERA_transCNS(c, r.trans.cns.target, r.trans.cns.offset, r.trans.cns.flag); break;
    case TCAMERA_MPACK2:
      // Read at the time stored in the record, not at trans_frame, which is still counted; the
      // time has to be moved on from outside this step.
      TCAMERA_transMPack2(c, r.trans.pack.pack, r.trans.pack.time);
      r.trans_frame++;
      break;
    default: break;
  }
  switch (r.view_mode) {
    // Only counts: the pack read by the position channel already sets the view angles.
    case TCAMERA_MPACK: r.view_frame++; break;
    case TCAMERA_SPLINE:
      TCAMERA_viewSPL(c, &r.view.spline, (f32)r.view_frame);
      r.view_frame = advance(r.view_frame, r.view.spline);
      break;
    case TCAMERA_ANGLES:
      TCAMERA_rotateSPL(c, &r.view.spline, (f32)r.view_frame);
      r.view_frame = advance(r.view_frame, r.view.spline);
      break;
    case TCAMERA_CNS: TCAMERA_viewCNS(c, r.view.cns.target, r.view.cns.offset, r.view.cns.flag); break;
    default: break;
  }
  // Roll and field of view come last so that their splines win over the values a pack or an angle
  // spline has just written.
  if (r.roll_mode == TCAMERA_SPLINE) {
    TCAMERA_rollSPL(c, &r.roll.spline, (f32)r.roll_frame);
    r.roll_frame++;
  }
  if (r.fov_mode == TCAMERA_SPLINE) {
    TCAMERA_fovSPL(c, &r.fov.spline, (f32)r.fov_frame);
    r.fov_frame++;
  }
}

}  // namespace

extern "C" {

tcameraRec tcamera[TCAMERA_COUNT];
// Written only by TCAMERA_transMPack2. TCAMERA_info clears its valid flag after printing, so a
// point is shown once unless a later step sets it again.
TCameraInterest mpack_interest;
s32 camDisp;

tcameraRec *TCAMERA_get(int index) {
  // The unsigned cast turns a negative index into a huge one, so a single comparison refuses both
  // -1 and 8.
  if ((unsigned)index < (unsigned)TCAMERA_COUNT) return &tcamera[index];
  static u32 noted;
  if (!noted) {
    noted = 1;
    pc_log("camera: script camera %d is outside 0-7; refused", index);
  }
  return nullptr;
}

void TCAMERA_init(void) {
  // Only the modes are reset. Frame counters and curve data keep their old values, and the engine
  // cameras stay where they are.
  for (tcameraRec &r : tcamera) r.trans_mode = r.view_mode = r.roll_mode = r.fov_mode = TCAMERA_STILL;
}

void TCAMERA_update(void) {
  const sPadButtons &pad = PadData[0].word1;
  if ((pad.held & ZGL_PAD_SELECT) && (pad.pressed & ZGL_PAD_L1)) camDisp = !camDisp;
  for (int i = 0; i < TCAMERA_COUNT; i++) {
    sCamera *c = zglStudioGetCamera2(i);
    if (camDisp == 1 && c->active) show(c);
    if (c->mode != kFreeTravel) step(tcamera[i], c);
    if (c->active) fog_step();
  }
}

void TCAMERA_transMPack(sCamera *c, const void *pack, f32 time) {
  void *work = (void *)(uintptr_t)kReaderWork;
  // The reader hands out the next channel at each call, so the eight reads must stay in this
  // order: position, point looked at, roll, field of view. Positions are scaled, a stored 250
  // becoming 25; the two angles are degrees.
  FCV_resetPack(work, pack);
  c->position.x = FCV_getPackValue(work, time) * kPackScale;
  c->position.y = FCV_getPackValue(work, time) * kPackScale;
  c->position.z = FCV_getPackValue(work, time) * kPackScale;
  const f32 ix = FCV_getPackValue(work, time) * kPackScale;
  const f32 iy = FCV_getPackValue(work, time) * kPackScale;
  const f32 iz = FCV_getPackValue(work, time) * kPackScale;
  look_at(c, ix, iy, iz);
  c->angles.z = radians(FCV_getPackValue(work, time));
  c->fov = radians(FCV_getPackValue(work, time));
}

void TCAMERA_transMPack2(sCamera *c, const void *pack, f32 time) {
  sCurveReader *reader = (sCurveReader *)(uintptr_t)kReaderWork;
  *reader = sCurveReader{};
  FCV2_resetPack(reader, pack);
  // Same channel order as TCAMERA_transMPack, but the values are taken as stored, without scaling
  // or conversion, so the angles in this kind of pack must already be radians.
  c->position.x = FCV2_getPackValue(reader, time);
  c->position.y = FCV2_getPackValue(reader, time);
  c->position.z = FCV2_getPackValue(reader, time);
  mpack_interest.x = FCV2_getPackValue(reader, time);
  mpack_interest.y = FCV2_getPackValue(reader, time);
  mpack_interest.z = FCV2_getPackValue(reader, time);
  mpack_interest.valid = 1;
  look_at(c, mpack_interest.x, mpack_interest.y, mpack_interest.z);
  c->angles.z = FCV2_getPackValue(reader, time);
  c->fov = FCV2_getPackValue(reader, time);
}

void TCAMERA_viewMPack(void) {}
void TCAMERA_setFCurve(void) {}

void TCAMERA_mpackGetInterest(TCameraInterest *out) {
  if (out) *out = mpack_interest;
}

void TCAMERA_setTranslate(sCamera *c, f32 x, f32 y, f32 z) {
  c->position.x = x;
  c->position.y = y;
  c->position.z = z;
}

void TCAMERA_setFov(sCamera *c, f32 d) { c->fov = radians(d); }
void TCAMERA_setRoll(sCamera *c, f32 d) { c->angles.z = radians(d); }

void TCAMERA_setRotate(sCamera *c, f32 x, f32 y, f32 z) {
  c->angles.x = radians(x);
  c->angles.y = radians(y);
  c->angles.z = radians(z);
}

void TCAMERA_setView(sCamera *c, f32 x, f32 y, f32 z) { look_at(c, x, y, z); }

void TCAMERA_transSPL(sCamera *c, const SplineRec *sp, f32 time) {
  // Starting from the present position means that a spline with fewer than three components leaves
  // the other axes unchanged.
  ZglVector v = c->position;
  SPL_getValueXYZ(&v, sp, time);
  TCAMERA_setTranslate(c, v.x, v.y, v.z);
}

void TCAMERA_rotateSPL(sCamera *c, const SplineRec *sp, f32 time) {
  // The present angles go in as degrees, the unit of the spline, so a component it does not supply
  // converts back to the same angle.
  ZglVector v = {degrees(c->angles.x), degrees(c->angles.y), degrees(c->angles.z), 0.0f};
  SPL_getValueXYZ(&v, sp, time);
  TCAMERA_setRotate(c, v.x, v.y, v.z);
}

void TCAMERA_viewSPL(sCamera *c, const SplineRec *sp, f32 time) {
  // A component the spline does not supply is 0 here, not the present view point.
  ZglVector v = {0, 0, 0, 0};
  SPL_getValueXYZ(&v, sp, time);
  look_at(c, v.x, v.y, v.z);
}

void TCAMERA_rollSPL(sCamera *c, const SplineRec *sp, f32 time) { c->angles.z = radians(SPL_getValue(sp, 0, time)); }
void TCAMERA_fovSPL(sCamera *c, const SplineRec *sp, f32 time) { c->fov = radians(SPL_getValue(sp, 0, time)); }

void TCAMERA_transCNS(sCamera *c, const f32 *target, const f32 *offset, s32) {
  f32 p[3];
  // A refused target leaves the camera where it was, with no message.
  if (cns_point(target, offset, p)) TCAMERA_setTranslate(c, p[0], p[1], p[2]);
}

void TCAMERA_viewCNS(sCamera *c, const f32 *target, const f32 *offset, s32) {
  f32 p[3];
  if (cns_point(target, offset, p)) look_at(c, p[0], p[1], p[2]);
}

void TCAMERA_info(void) {
  const sCamera *c = zglStudioGetActiveCamera();
  if (!c) return;
  DB_println("TX %7.3f", c->position.x);
  DB_println("TY %7.3f", c->position.y);
  DB_println("TZ %7.3f", c->position.z);
  DB_incPos(0, 6);
  if (mpack_interest.valid) {
    DB_println("IX %7.3f", mpack_interest.x);
    DB_println("IY %7.3f", mpack_interest.y);
    DB_println("IZ %7.3f", mpack_interest.z);
    mpack_interest.valid = 0;
  } else {
    DB_println("RX %7.3f", degrees(c->angles.x));
    DB_println("RY %7.3f", degrees(c->angles.y));
    DB_println("RZ %7.3f", degrees(c->angles.z));
  }
  DB_incPos(0, 6);
  DB_println("FOV%7.3f", degrees(c->fov));
}

void camera_change(int n) {
  // Every camera is written, so the one active before is switched off and at most one stays on.
  for (int i = 0; i < TCAMERA_COUNT; i++) zglStudioGetCamera2(i)->active = i == n ? 1 : 0;
  GameLoopState.cameraNo = (u16)n;
}

}  // extern "C"

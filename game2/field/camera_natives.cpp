/*
 * Lets scripts steer the field camera through a table of named functions, each entered by a
 * wrapper that checks the argument count. Arguments arrive as whole numbers, mostly hundredths of
 * a length unit or of a degree, and go into the camera block; the getters convert the live values
 * back. A setter writes the live view unless a one-shot move flag is raised, in which case it
 * writes the target view. A timed move therefore runs in order: raise the flag, call the setter,
 * then call Move, which hands the collected mask to cameraApplySlots.
 */
#include "game2/field/camera_natives.h"

#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "game2/field/camera.h"
#include "game2/script/sb_thread.h"

namespace {

constexpr f32 kCentiDegree = 0.00017453294f;  // radians in a hundredth of a degree
constexpr s32 kFieldObjectAnchors = 4096;
// SetRefAng puts the reference this far from the camera, ten units down its own negative z axis.
const ZglVector cameraRefAngOffset = {0.0f, 0.0f, -10.0f, 1.0f};

CameraBlock &B() { return cameraBlock(); }
CameraSetup &L() { return cameraBlock().live; }

// A script's 250 becomes 2.5 units here, while ang() turns 9000 into a quarter turn in radians.
f32 len(SbThread *t, s32 i) { return (f32)vmArgGet(t, i) / 100.0f; }
f32 ang(SbThread *t, s32 i) { return (f32)vmArgGet(t, i) * kCentiDegree; }
s32 arg(SbThread *t, s32 i) { return vmArgGet(t, i); }

// Back to the script: truncated toward zero, NaN 0, saturated at the ends.
s32 to_script(f32 v) {
  // NaN has to go first: it fails both comparisons below and would reach a cast that is undefined
  // for it.
  if (std::isnan(v)) return 0;
  // As f32 this limit rounds up to 2147483648, so every value that passes the test is small enough
  // for the cast.
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return (s32)0x80000000u;
  return (s32)v;
}
// Truncation works toward zero on both sides: 1.25 gives 125 and -0.019 gives -1.
s32 centi(f32 v) { return to_script(v * 100.0f); }
s32 centi_degrees(f32 radians) { return to_script(radians / kCentiDegree); }

ZglVector V3(const f32 *v) { return {v[0], v[1], v[2], 1.0f}; }
// Leaves the fourth float alone, since that holds the perspective of a camera or the bank of a
// reference, which have setters and tracks of their own.
void put3(f32 *dst, const ZglVector &v) { dst[0] = v.x, dst[1] = v.y, dst[2] = v.z; }

// An anchor word a script may keep: addresses only of live actors.
s32 kept_anchor(s32 anchor) {
  // Every negative word collapses to -1, and field object numbers 0 to 4095 pass without a lookup.
  if (anchor < kFieldObjectAnchors) return anchor < 0 ? -1 : anchor;
  ZglVector p;
  // The position is thrown away; the call only tells whether the address still names an anchor.
  return cameraAnchorGet(anchor, -1, &p) ? anchor : -1;
}

// The anchor's point (its joint's) with an offset, turned with the actor
// when `turn`.
ZglVector anchor_point(s32 anchor, s32 joint, f32 ox, f32 oy, f32 oz, bool turn) {
  ZglVector p;
  cameraAnchorGet(anchor, joint, &p);
  // The fourth value is the switch that cameraApplyAnchorOffset reads: 1.0 turns the offset with
  // the actor, 0.0 does not.
  const f32 offset[4] = {ox, oy, oz, turn ? 1.0f : 0.0f};
  cameraApplyAnchorOffset(anchor, offset, &p);
  return p;
}

ZglVector orbit(const ZglVector &r, f32 pitch, f32 yaw, f32 distance) {
  const CameraAngles a = {pitch, yaw, distance};
  ZglVector c;
  GetCameraPos(&c, &r, &a);
  return c;
}

// Reads and clears the flag in one step, so one MoveRefMode redirects exactly one reference setter
// and the next one writes the live view again.
bool take_ref_move() {
  if (!cameraRefMoveFlag) return false;
  cameraRefMoveFlag = 0;
  return true;
}
bool take_cam_move() {
  if (!cameraCamMoveFlag) return false;
  cameraCamMoveFlag = 0;
  return true;
}

// Current or target reference; a current one that is not a move also
// drops the anchor unless `keepAnchor`.
bool set_ref(const ZglVector &p, bool keepAnchor = false) {
  // False tells the caller that only the target was written, so it must leave the live anchor,
  // joint and offset as they are.
  if (take_ref_move()) {
    put3(B().targetReference, p);
    return false;
  }
  CameraSetup &l = L();
  put3(l.reference, p);
  // A plain point is not tied to an actor, so the old anchor goes. Callers passing keepAnchor fill
  // in these fields themselves when true comes back.
  if (!keepAnchor) {
    l.anchor = -1;
    l.joint = 0;
    memset(l.offset, 0, sizeof l.offset);
  }
  return true;
}

// The reference the camera setters orbit: the target one while a camera
// move is being written.
ZglVector ref_for_camera() { return V3(cameraCamMoveFlag ? B().targetReference : L().reference); }

// Without angles only the position changes and the stored pitch, yaw and distance keep their
// earlier values.
void set_cam(const ZglVector &c, const CameraAngles *a = nullptr) {
  // The flag is taken once, before both pointers are chosen, so position and angles always land on
  // the same side.
  const bool target = take_cam_move();
  f32 *cam = target ? B().targetCamera : L().camera;
  f32 *angles = target ? B().targetAngles : L().angles;
  put3(cam, c);
  if (a) angles[0] = a->pitch, angles[1] = a->yaw, angles[3] = a->distance;
}

void set_cam_orbit(const CameraAngles &a) {
  // Must come before set_cam, which clears the flag that ref_for_camera uses to choose between
  // target and live reference.
  const ZglVector r = ref_for_camera();
  set_cam(orbit(r, a.pitch, a.yaw, a.distance), &a);
}

// True means the slot is outside 0 to 31 and the jump request is already made; the caller just
// returns 0.
bool bad_slot(SbThread *t, s32 slot) {
  if (slot >= 0 && slot < CAMERA_SLOTS) return false;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return true;
}

void store_slot(CameraCfSlot &slot, bool withTransition) {
  slot.mode = B().mode;
  slot.surfaceId = B().surfaceId;
  // An area's default transition is taken from the reference track as it stands now.
  if (withTransition) slot.transition = B().tracks[CAMERA_TRACK_REF];
  slot.setup = L();
}

void put_vars(SbThread *t, s32 first, const s32 *v, s32 n) {
  for (s32 i = 0; i < n; ++i) *vmEntryGet(t, first + i) = v[i];
}

// Restarts a track from zero. A negative frame count becomes 0, and a duration of 0 means the
// track is idle.
void start_track(s32 which, s32 ease, s32 frames) {
  CameraTrack &tr = B().tracks[which];
  tr.interp = 0;
  tr.ease = (u8)ease;
  tr.progress = 0.0f;
  tr.elapsed = 0.0f;
  tr.duration = (f32)(frames < 0 ? 0 : frames);
}

void set_wave(CameraWave &w, f32 amplitude, s32 period, s32 hold, s32 frames) {
  if (frames < 0) frames = 0;
  w.amplitude = amplitude;
  // An even loss per frame: 0.06 over 30 frames gives 0.002. The test also avoids dividing by
  // zero.
  w.decay = frames ? amplitude / (f32)frames : amplitude;
  // Clamped before narrowing, because a bare cast would turn 65536 into 0 and -1 into 65535.
  w.period = (u16)(period < 0 ? 0 : period > 0xFFFF ? 0xFFFF : period);
  w.hold = (u16)(hold < 0 ? 0 : hold > 0xFFFF ? 0xFFFF : hold);
  w.decayFrames = (u16)(frames > 0xFFFF ? 0xFFFF : frames);
}

// ---- The rows. Each is called after its argument count was checked.

s32 n_reset(SbThread *, s32 *) { return GameCameraReset(), 1; }
s32 n_mode(SbThread *t, s32 *) {
  B().mode = (u8)arg(t, 1);
  B().modeValue = (u8)arg(t, 2);
  return 1;
}
// Accepts any number of arguments and changes nothing, so a script calling it simply carries on.
s32 n_angle_mode(SbThread *, s32 *) { return 1; }
s32 n_pos_reset(SbThread *, s32 *) { return B().flags |= CAMERA_FLAG_REBIND, 1; }
s32 n_cf_set(SbThread *t, s32 *) {
  const s32 slot = arg(t, 1);
  if (bad_slot(t, slot)) return 0;
  store_slot(cameraCfSlots[slot], true);
  return 1;
}
s32 n_cf_change(SbThread *t, s32 *) {
  const s32 slot = arg(t, 1);
  if (bad_slot(t, slot)) return 0;
  // Unlike cfSet, this keeps the transition already stored in the slot.
  store_slot(cameraCfSlots[slot], false);
  return 1;
}
s32 n_cf_rot_range(SbThread *t, s32 *) {
  const s32 pitchMin = arg(t, 1);
  f32 *l = L().limits;
  // Exactly -90.00 degrees becomes -89.99, just short of vertical, where yaw no longer has a
  // meaning. Other values pass unchanged.
  l[0] = (f32)(pitchMin == -9000 ? -8999 : pitchMin) * kCentiDegree;
  l[1] = ang(t, 2), l[2] = ang(t, 3), l[3] = ang(t, 4);
  return 1;
}
s32 n_cf_range_mode(SbThread *t, s32 *) { return L().rangeMode = (u8)arg(t, 1), 1; }
s32 n_cf_cam_id(SbThread *t, s32 *) { return GameCameraChangeID(arg(t, 1)), 1; }
s32 n_cf_lock(SbThread *t, s32 *) {
  const s32 f = arg(t, 1);
  CameraSetup &l = L();
  // One argument carries two things: bits 0 and 5 choose the obstacle mode, bits 1 to 3 lock x, y
  // and z. For example 0x2B gives mode 0x21 with x and z locked. The lock bytes hold 2, 4 or 8, so
  // test them for non-zero, not for 1.
  l.obstacleMode = (u8)(f & 0x21);
  l.lock[0] = (u8)(f & 2), l.lock[1] = (u8)(f & 4), l.lock[2] = (u8)(f & 8);
  return 1;
}
s32 n_cf_select_chg(SbThread *t, s32 *) { return cameraSetIndex(arg(t, 1)), 1; }
s32 n_cf_hokan(SbThread *t, s32 *) {
  for (CameraTransition &e : cameraSlotTable) {
    // An entry is free only when both ends are -1; one with a single -1 is in use. The first free
    // entry is taken, without looking for an existing entry with the same pair.
    if (e.from != -1 || e.to != -1) continue;
    e.from = (s8)arg(t, 1);
    e.to = (s8)arg(t, 2);
    e.rangeMode = L().rangeMode;
    e.track = B().tracks[CAMERA_TRACK_REF];
    return 1;
  }
  // Reached only when all 32 entries are taken.
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return 0;
}
s32 n_cf_battle_cam(SbThread *t, s32 *) {
  CameraBlock &b = B();
  if (arg(t, 1))
    b.flags |= CAMERA_FLAG_VIEW_ONLY;
  else
    b.flags &= (u16)~CAMERA_FLAG_VIEW_ONLY;
  // Done when switching either way: running moves go idle and the pending commit is dropped with
  // them.
  for (CameraTrack &tr : b.tracks) tr.duration = 0.0f;
  b.flags &= (u16)~CAMERA_FLAG_TRACKS;
  b.flags |= CAMERA_FLAG_RESTART;
  return 1;
}
s32 n_cf_north(SbThread *t, s32 *) {
  const s32 a = arg(t, 1);
  L().north = (f32)a * kCentiDegree;
  // An angle beyond a full turn either way is the request to follow: 36000 is still a fixed north,
  // 36001 sets the flag.
  L().northFollows = (a < -36000 || a > 36000) ? 1 : 0;
  return 1;
}
s32 n_set_ref_pos(SbThread *t, s32 *) { return set_ref({len(t, 1), len(t, 2), len(t, 3), 1.0f}), 1; }
s32 set_ref_act(SbThread *t, bool turn) {
  const s32 actor = kept_anchor(arg(t, 1)), joint = arg(t, 2);
  const f32 ox = len(t, 3), oy = len(t, 4), oz = len(t, 5);
  // During a move the anchor's place is worked out once, now, and becomes the target; the live
  // view keeps its old anchor. Otherwise the anchor is stored below along with its offset.
  if (set_ref(anchor_point(actor, joint, ox, oy, oz, turn), true)) {
    CameraSetup &l = L();
    l.anchor = actor;
    l.joint = (s16)joint;
    l.offset[0] = ox, l.offset[1] = oy, l.offset[2] = oz, l.offset[3] = turn ? 1.0f : 0.0f;
  }
  return 1;
}
s32 n_set_ref_act(SbThread *t, s32 *) { return set_ref_act(t, false); }
s32 n_set_ref_act_r(SbThread *t, s32 *) { return set_ref_act(t, true); }
s32 n_set_ref_ang(SbThread *t, s32 *) {
  const f32 pitch = ang(t, 1), yaw = ang(t, 2);
  const ZglVector cam = V3(L().camera);
  zglMatrixStackPush();
  zglMatrixStackUnit();
  // Moves to the camera, turns by yaw and then pitch, and steps out along the turned axis; row 3
  // of the result is the world position. With both angles 0, a camera at (1, 2, 3) gives a
  // reference at (1, 2, -7).
  zglMatrixStackTrans(&cam);
  zglMatrixStackRotY(yaw);
  zglMatrixStackRotX(pitch);
  zglMatrixStackTrans(&cameraRefAngOffset);
  ZglMatrix m;
  zglMatrixStackSave(&m);
  // The push needs this pop, and the save has to come before it because the pop discards the
  // result.
  zglMatrixStackPop(1);
  set_ref({m.m[3][0], m.m[3][1], m.m[3][2], 1.0f});
  return 1;
}
s32 n_ref_lock(SbThread *, s32 *) {
  // Ends a running reference move and drops the anchor, but leaves the reference point itself
  // where it is.
  B().tracks[CAMERA_TRACK_REF].duration = 0.0f;
  L().joint = 0;
  L().anchor = -1;
  return 1;
}
// The reference and the camera at once, the reference current or target.
void set_ref_and_cam(const ZglVector &r, const f32 *offset, const CameraAngles &a) {
  if (set_ref(r, true)) {
    CameraSetup &l = L();
    memcpy(l.offset, offset, sizeof l.offset);
    // The actor only served to place the view, so no anchor is kept.
    l.anchor = -1;
    l.joint = 0;
  }
  // Orbits r itself, so the camera matches the new reference whether that went to the live or the
  // target side.
  set_cam(orbit(r, a.pitch, a.yaw, a.distance), &a);
}
s32 n_set_ref_cam_act_r(SbThread *t, s32 *) {
  const s32 actor = kept_anchor(arg(t, 1)), joint = arg(t, 2);
  const f32 offset[4] = {len(t, 3), len(t, 4), len(t, 5), 1.0f};
  const ZglVector r = anchor_point(actor, joint, offset[0], offset[1], offset[2], true);
  f32 ap, ay;
  cameraAnchorAngles(actor, &ap, &ay);
  // The script's angles are relative to the actor's own pitch and yaw, so 0 and 0 line up with the
  // actor.
  set_ref_and_cam(r, offset, {ang(t, 6) + ap, ang(t, 7) + ay, len(t, 8)});
  return 1;
}
s32 n_set_ref_cam_act3_r(SbThread *t, s32 *) {
  ZglVector a, b;
  cameraAnchorGet(kept_anchor(arg(t, 1)), arg(t, 2), &a);
  cameraAnchorGet(kept_anchor(arg(t, 3)), arg(t, 4), &b);
  // The blend is in hundredths: 0 is the first anchor, 50 the midpoint and 100 the second.
  const f32 k = len(t, 5);
  const ZglVector p = {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k, 1.0f};
  CameraAngles dir;
  cameraAnglesBetween(&a, &b, &dir);
  const ZglVector off = {len(t, 6), len(t, 7), len(t, 8), 1.0f};
  zglMatrixStackPush();
  zglMatrixStackUnit();
  // Builds a frame at the blended point, turned to the direction between the two anchors, so the
  // offset is measured along that line and not along the world axes.
  zglMatrixStackTrans(&p);
  zglMatrixStackRotY(dir.yaw);
  zglMatrixStackRotX(dir.pitch);
  zglMatrixStackTrans(&off);
  ZglMatrix m;
  zglMatrixStackSave(&m);
  zglMatrixStackPop(1);
  const ZglVector r = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  const f32 offset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  set_ref_and_cam(r, offset, {ang(t, 9) + dir.pitch, ang(t, 10) + dir.yaw, len(t, 11)});
  return 1;
}
s32 n_set_cam_pos(SbThread *t, s32 *) { return set_cam({len(t, 1), len(t, 2), len(t, 3), 1.0f}), 1; }
s32 n_set_cam_ang(SbThread *t, s32 *) { return set_cam_orbit({ang(t, 1), ang(t, 2), len(t, 3)}), 1; }
s32 n_set_cam_act(SbThread *t, s32 *) {
  return set_cam(anchor_point(kept_anchor(arg(t, 1)), arg(t, 2), len(t, 3), len(t, 4), len(t, 5), false)), 1;
}
s32 n_set_cam_act_r(SbThread *t, s32 *) {
  return set_cam(anchor_point(kept_anchor(arg(t, 1)), arg(t, 2), len(t, 3), len(t, 4), len(t, 5), true)), 1;
}
s32 set_cam_act2(SbThread *t, bool turn) {
  const s32 actor = kept_anchor(arg(t, 1));
  ZglVector p;
  cameraAnchorGet(actor, arg(t, 2), &p);
  // Stay zero when not turning, which leaves the script's angles as given.
  f32 ap = 0.0f, ay = 0.0f;
  if (turn) cameraAnchorAngles(actor, &ap, &ay);
  const CameraAngles a = {ang(t, 3) + ap, ang(t, 4) + ay, len(t, 5)};
  // The orbit is around the anchor's point, not around the current reference as in SetCamAng.
  set_cam(orbit(p, a.pitch, a.yaw, a.distance), &a);
  return 1;
}
s32 n_set_cam_act2(SbThread *t, s32 *) { return set_cam_act2(t, false); }
s32 n_set_cam_act2_r(SbThread *t, s32 *) { return set_cam_act2(t, true); }
s32 n_set_cam_act3(SbThread *t, s32 *) {
  ZglVector a, b;
  cameraAnchorGet(kept_anchor(arg(t, 1)), arg(t, 2), &a);
  cameraAnchorGet(kept_anchor(arg(t, 3)), arg(t, 4), &b);
  const f32 k = (f32)arg(t, 8);
  set_cam({a.x + (b.x - a.x) * k + len(t, 5), a.y + (b.y - a.y) * k + len(t, 6), a.z + (b.z - a.z) * k + len(t, 7),
           1.0f});
  return 1;
}
s32 n_offs_cam_pos(SbThread *t, s32 *) {
  // The start is the live camera even when the result goes to the target, so a pending move is
  // offset from the present view.
  const f32 *c = L().camera;
  return set_cam({c[0] + len(t, 1), c[1] + len(t, 2), c[2] + len(t, 3), 1.0f}), 1;
}
s32 n_offs_cam_ang(SbThread *t, s32 *) {
  const f32 *a = L().angles;
  return set_cam_orbit({a[0] + ang(t, 1), a[1] + ang(t, 2), a[3] + len(t, 3)}), 1;
}
s32 n_cam_lock(SbThread *, s32 *) { return B().tracks[CAMERA_TRACK_CAM].duration = 0.0f, 1; }
s32 n_move_ref_mode(SbThread *, s32 *) {
  // The flag redirects the next reference setter and is used up by it, while the mode bit stays
  // until Move collects it.
  cameraRefMoveFlag = 1;
  cameraMoveMode |= 1;
  return 1;
}
s32 n_move_cam_mode(SbThread *, s32 *) {
  cameraCamMoveFlag = 1;
  cameraMoveMode |= 2;
  return 1;
}
s32 n_move(SbThread *t, s32 *) {
  // Bit 0 moves the reference and bit 1 the camera. If neither was asked for, 3 moves both.
  cameraApplySlots(cameraMoveMode ? cameraMoveMode : 3, arg(t, 1), arg(t, 2), arg(t, 3));
  cameraMoveMode = 0;
  return 1;
}
s32 n_wait_move_ref(SbThread *, s32 *wait) {
  // Does not block here: it raises the wait flag for as long as progress is below 1.
  if (B().tracks[CAMERA_TRACK_REF].progress < 1.0f) *wait = 1;
  return 1;
}
s32 n_wait_move_cam(SbThread *, s32 *wait) {
  if (B().tracks[CAMERA_TRACK_CAM].progress < 1.0f) *wait = 1;
  return 1;
}
s32 stop_track(s32 which) {
  B().tracks[which].elapsed = B().tracks[which].duration = 0.0f;
  return 1;
}
s32 n_move_ref_stop(SbThread *, s32 *) { return stop_track(CAMERA_TRACK_REF); }
s32 n_move_cam_stop(SbThread *, s32 *) { return stop_track(CAMERA_TRACK_CAM); }
s32 n_move_pers_stop(SbThread *, s32 *) { return stop_track(CAMERA_TRACK_PERS); }
s32 n_move_bank_stop(SbThread *, s32 *) { return stop_track(CAMERA_TRACK_BANK); }
s32 n_shake(SbThread *t, s32 *) {
  CameraBlock &b = B();
  const s32 mask = arg(t, 1);
  // Replaces all shake flags, the sway bit included, so a mask without 8 also ends a hand-held
  // sway.
  b.shakeFlags = (u8)mask;
  for (int i = 0; i < 3; ++i)
    if (mask & (1 << i)) set_wave(b.waves[i], ang(t, 2), arg(t, 3), arg(t, 4), arg(t, 5));
  b.waves[0].phase = 0;
  return 1;
}
s32 n_hand_shake(SbThread *, s32 *) {
  // Cleared on each toggle, so the sway starts from rest when it is switched on again.
  memset(B().sway, 0, sizeof B().sway);
  B().shakeFlags ^= CAMERA_SHAKE_SWAY;
  return 1;
}
s32 n_set_bank(SbThread *t, s32 *) { return L().reference[3] = ang(t, 1), 1; }
s32 n_set_pers(SbThread *t, s32 *) { return L().camera[3] = ang(t, 1), 1; }
s32 n_move_bank(SbThread *t, s32 *) {
  // Writes the target and starts the bank track itself, so neither a move flag nor Move is needed.
  B().targetReference[3] = ang(t, 1);
  start_track(CAMERA_TRACK_BANK, arg(t, 2), arg(t, 3));
  return 1;
}
s32 n_move_pers(SbThread *t, s32 *) {
  B().targetCamera[3] = ang(t, 1);
  start_track(CAMERA_TRACK_PERS, arg(t, 2), arg(t, 3));
  return 1;
}
s32 n_get_ref_pos(SbThread *t, s32 *) {
  // The getters read the live view, never the target of a move. The argument is the index of the
  // first of several consecutive script variables.
  const f32 *r = L().reference;
  const s32 v[3] = {centi(r[0]), centi(r[1]), centi(r[2])};
  return put_vars(t, arg(t, 1), v, 3), 1;
}
s32 n_get_ref_ang(SbThread *t, s32 *) {
  const f32 *a = L().angles;
  const s32 v[2] = {centi_degrees(a[0]), centi_degrees(a[1])};
  return put_vars(t, arg(t, 1), v, 2), 1;
}
s32 n_get_cam_pos(SbThread *t, s32 *) {
  const f32 *c = L().camera;
  const s32 v[3] = {centi(c[0]), centi(c[1]), centi(c[2])};
  return put_vars(t, arg(t, 1), v, 3), 1;
}
s32 n_get_cam_ang(SbThread *t, s32 *) {
  const f32 *a = L().angles;
  // The distance sits at index 3, as index 2 is reserved, and is returned as a length, not an
  // angle.
  const s32 v[3] = {centi_degrees(a[0]), centi_degrees(a[1]), centi(a[3])};
  return put_vars(t, arg(t, 1), v, 3), 1;
}

// The order is shared with cameraArgCount and cameraNatives: an index must mean the same function
// in all three, or a row is checked against another row's count.
const SbNativeFn kRows[CAMERA_NATIVES] = {
    n_reset,         n_mode,           n_angle_mode,   n_pos_reset,         n_cf_set,
    n_cf_change,     n_cf_rot_range,   n_cf_range_mode, n_cf_cam_id,        n_cf_lock,
    n_cf_select_chg, n_cf_hokan,       n_cf_battle_cam, n_cf_north,         n_set_ref_pos,
    n_set_ref_act,   n_set_ref_act_r,  n_set_ref_ang,   n_ref_lock,         n_set_ref_cam_act_r,
    n_set_ref_cam_act3_r, n_set_cam_pos, n_set_cam_ang, n_set_cam_act,      n_set_cam_act_r,
    n_set_cam_act2,  n_set_cam_act2_r, n_set_cam_act3,  n_offs_cam_pos,     n_offs_cam_ang,
    n_cam_lock,      n_move_ref_mode,  n_move_cam_mode, n_move,             n_wait_move_ref,
    n_wait_move_cam, n_move_ref_stop,  n_move_cam_stop, n_move_pers_stop,   n_move_bank_stop,
    n_shake,         n_hand_shake,     n_set_bank,      n_set_pers,         n_move_bank,
    n_move_pers,     n_get_ref_pos,    n_get_ref_ang,   n_get_cam_pos,      n_get_cam_ang,
};

// Every row: its count checked first (key 2 and 0 on a mismatch).
template <int N>
s32 checked(SbThread *t, s32 *wait) {
  // N is fixed at compile time, which gives each row its own function. A negative count accepts
  // any number of arguments.
  const s32 want = cameraArgCount[N];
  if (want >= 0 && VM_PLUGIN_CNT_GET(t) != want) {
    // Stops before the row runs, because the rows read their arguments without checking that they
    // are there.
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return 0;
  }
  return kRows[N](t, wait);
}

}  // namespace

extern "C" {

// Shared by all scripts, not kept per thread: a flag raised by one is used by whichever setter
// runs next.
s32 cameraRefMoveFlag, cameraCamMoveFlag, cameraMoveMode;

// Counts must match what the rows read. SetRefCamAct3R takes 11: two anchor and joint pairs, the
// blend, three offsets, two angles and the distance.
const s8 cameraArgCount[CAMERA_NATIVES] = {
    -1, 2, -1, 0, 1, 1, 4, 1, 1, 1,  // reset .. cfLock
    1,  2, 1,  1, 3, 5, 5, 2, 0, 8,  // cfSelectCHG .. SetRefCamActR
    11, 3, 3,  5, 5, 5, 5, 8, 3, 3,  // SetRefCamAct3R .. OffsCamAng
    0,  0, 0,  3, 0, 0, 0, 0, 0, 0,  // CamLock .. MoveBankStop
    5,  0, 1,  1, 3, 3, 1, 1, 1, 1,  // Shake .. GetCamAng
};

// The extra entry is the null pair that closes the list.
const SbNativeMethod cameraNatives[CAMERA_NATIVES + 1] = {
    {"reset", checked<0>},
    {"mode", checked<1>},
    {"AngleMode", checked<2>},
    {"PosReset", checked<3>},
    {"cfSet", checked<4>},
    {"cfChange", checked<5>},
    {"cfRotRange", checked<6>},
    {"cfRangeMode", checked<7>},
    {"cfCamID", checked<8>},
    {"cfLock", checked<9>},
    {"cfSelectCHG", checked<10>},
    {"cfHokan", checked<11>},
    {"cfBattleCam", checked<12>},
    {"cfNorth", checked<13>},
    {"SetRefPos", checked<14>},
    {"SetRefAct", checked<15>},
    {"SetRefActR", checked<16>},
    {"SetRefAng", checked<17>},
    {"RefLock", checked<18>},
    {"SetRefCamActR", checked<19>},
    {"SetRefCamAct3R", checked<20>},
    {"SetCamPos", checked<21>},
    {"SetCamAng", checked<22>},
    {"SetCamAct", checked<23>},
    {"SetCamActR", checked<24>},
    {"SetCamAct2", checked<25>},
    {"SetCamAct2R", checked<26>},
    {"SetCamAct3", checked<27>},
    {"OffsCamPos", checked<28>},
    {"OffsCamAng", checked<29>},
    {"CamLock", checked<30>},
    {"MoveRefMode", checked<31>},
    {"MoveCamMode", checked<32>},
    {"Move", checked<33>},
    {"WaitMoveRef", checked<34>},
    {"WaitMoveCam", checked<35>},
    {"MoveRefStop", checked<36>},
    {"MoveCamStop", checked<37>},
    {"MovePersStop", checked<38>},
    {"MoveBankStop", checked<39>},
    {"Shake", checked<40>},
    {"HandShake", checked<41>},
    {"SetBank", checked<42>},
    {"SetPers", checked<43>},
    {"MoveBank", checked<44>},
    {"MovePers", checked<45>},
    {"GetRefPos", checked<46>},
    {"GetRefAng", checked<47>},
    {"GetCamPos", checked<48>},
    {"GetCamAng", checked<49>},
    {nullptr, nullptr},
};

void cameraRegisterNatives(void) {
  sbNativeOwnerAdd("camera", cameraNatives);
  // Clears any half-prepared move, so the first setter afterwards writes the live view.
  cameraRefMoveFlag = cameraCamMoveFlag = 0;
  cameraMoveMode = 0;
}

}  // extern "C"

// zorv/Camera natives. A Camera object is a script camera record; the
// receiver must be one of the eight records, key arrays must be float
// arrays that fit a spline record, definition numbers 0-32 (negative for
// all, the largest int for none), and a constraint's target a character or
// a map unit with its peer. Anything else is refused, changes nothing and
// is logged once per native.
#include <climits>
#include <cmath>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/studio.h"
#include "game1/field/game_camera.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm_internal.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.1415927f;
constexpr f32 kTwoPi = 6.2831855f;
// Beyond this many turns the stepwise wrap would run for ever on floats.
constexpr f32 kWrapLimit = 65536.0f * kTwoPi;
// Stored as the spline's mode by the native forms that pass no mode of their own.
constexpr u16 kFreeRun = 0xFFFF;

f32 fl(u32 word) { return pc_bits_f32(word); }
f32 radians(f32 degrees) { return degrees / 180.0f * kPi; }
f32 degrees(f32 radians) { return radians / kPi * 180.0f; }

// Into 0..2 pi in steps of a full turn.
f32 wrap(f32 a) {
  // The negated test also catches NaN, which fails every comparison; NaN and the infinities become
  // 0. fmodf keeps the sign, so a negative remainder is still lifted by the loop below. In
  // degrees, -90 becomes 270 and 450 becomes 90, while exactly one full turn stays as it is.
  if (!(fabsf(a) <= kWrapLimit)) a = std::isfinite(a) ? fmodf(a, kTwoPi) : 0.0f;
  while (a < 0.0f) a += kTwoPi;
  while (a > kTwoPi) a -= kTwoPi;
  return a;
}

// Each noted flag belongs to one native or one kind of check. Where several reasons share a flag,
// the first refusal silences the others. The void result lets a native leave with "return
// refuse(...)".
void refuse(u32 *noted, const char *native, const char *why) {
  if (*noted) return;
  *noted = 1;
  pc_log("camera: %s: %s; refused", native, why);
}

// The receiver's record, or null.
tcameraRec *record_of(u32 word) {
  // The word comes from a script, so it is compared as a number and not read through until it is
  // known to be the start of a record in tcamera.
  const uintptr_t p = word, base = (uintptr_t)tcamera;
  if (p < base || p >= base + sizeof tcamera || (p - base) % sizeof(tcameraRec)) return nullptr;
  tcameraRec *r = (tcameraRec *)p;
  // The cast turns a negative number into a large one, so one comparison refuses both ends. It
  // matters because r->camera goes on to zglStudioGetCamera2.
  return (u32)r->camera < (u32)TCAMERA_COUNT ? r : nullptr;
}

// The record and its studio camera, or a return from the native.
#define CAMERA_RECEIVER(native)                                               \
  static u32 noted_receiver;                                                  \
  tcameraRec *r = record_of(args[0]);                                         \
  if (result) *result = 0;                                                    \
  if (!r) return refuse(&noted_receiver, native, "the receiver is no camera"); \
  sCamera *c = zglStudioGetCamera2(r->camera);                                \
  (void)c

enum Channel { TRANS, VIEW, ROLL, FOV };

// References into one record, so a write through k in the functions below changes the camera
// itself. Valid only as long as that record.
struct ChannelRef {
  s32 &mode;
  s32 &frame;
  TCameraSlot &slot;
};

// The default case stands for FOV, so a new Channel value needs its own case or it would drive the
// field of view.
ChannelRef channel(tcameraRec &r, Channel ch) {
  switch (ch) {
    case TRANS: return {r.trans_mode, r.trans_frame, r.trans};
    case VIEW: return {r.view_mode, r.view_frame, r.view};
    case ROLL: return {r.roll_mode, r.roll_frame, r.roll};
    default: return {r.fov_mode, r.fov_frame, r.fov};
  }
}

// A spline channel from a key array. mode_len: the four-argument forms'
// mode and length, or null for a free run.
void spline_native(u32 *args, u32 *result, Channel ch, s32 new_mode, int dimension, s32 type, const u32 *mode_len,
                   const char *native, u32 *noted) {
  // All the checks come before the first write, so a refused key array leaves the channel's mode,
  // frame and spline as they were.
  tcameraRec *r = record_of(args[0]);
  if (result) *result = 0;
  if (!r) return refuse(noted, native, "the receiver is no camera");
  const ScriptArray *keys = (const ScriptArray *)(uintptr_t)args[1];
  ScriptClass *ac = jvm_object_class(keys);
  // The length limit comes before the multiplication: at most 536870911 elements, times 4, is
  // 2147483644, which cannot wrap a u32. Without it, a huge length could pass as a small byte
  // count.
  if (!ac || !is_array_class(ac) || ac->component != classFloat || keys->length > 0x7FFFFFFFu / 4 ||
      !jvm_elements_hold(keys->elements, keys->length * 4))
    return refuse(noted, native, "the keys are no float array");
  // A knot takes four floats for three values and two floats for one value. Eight floats are two
  // knots in a trans channel but four in a fov channel; a remainder is ignored, so ten floats are
  // still two knots of four.
  const int count = (int)(keys->length / (dimension == 3 ? 4u : 2u));
  // The parameter rule reads knots of four floats, which a one-value table has not.
  if (dimension == 1 && (type == SPL_LINEAR_COMPUTED || type == SPL_CUBIC_COMPUTED))
    return refuse(noted, native, "computed parameters need knots of four floats");
  // The spline record has a fixed size, so the count must be tested before SPL_init fills it.
  if (!spl_fits(type, count, dimension)) return refuse(noted, native, "the key array is more than a spline holds");
  ChannelRef k = channel(*r, ch);
  k.mode = new_mode;
  k.frame = 0;
  SPL_init(&k.slot.spline, type, (const f32 *)keys->elements, count, dimension);
  // Written after SPL_init, so that the native's values are the ones that stay. Both are cut to 16
  // bits; a free run writes no length here.
  k.slot.spline.mode = mode_len ? (u16)mode_len[0] : kFreeRun;
  if (mode_len) k.slot.spline.length = (s16)mode_len[1];
}

void cns_native(u32 *args, u32 *result, Channel ch, const char *native, u32 *noted) {
  tcameraRec *r = record_of(args[0]);
  if (result) *result = 0;
  if (!r) return refuse(noted, native, "the receiver is no camera");
  ChannelRef k = channel(*r, ch);
  TCameraConstraint &cns = k.slot.cns;
  const void *target = (const void *)(uintptr_t)args[1];
  // Must be read before the mode is overwritten on the next line: it tells whether cns.target is a
  // real target or what is left of a spline in the same slot.
  const bool was_cns = k.mode == TCAMERA_CNS;
  k.mode = TCAMERA_CNS;
  // The constraint keeps the address of the live position, not a copy, so it depends on the actor
  // or unit staying in its table.
  if (sActor *a = xtk_peer_actor(target)) {
    cns.target = &a->position.x;
  } else if (sMapUnit *u = xtk_peer_unit(target)) {
    cns.target = &u->position.x;
  } else {
    // The slot held a spline until now: without a target the channel stays still.
    if (!was_cns) cns.target = nullptr;
    refuse(noted, native, "the target is no character or unit with a peer; the target stays");
  }
  // Reached with a refused target too: the mode, flag and offsets still change, and only the
  // target stays.
  cns.flag = 1;
  for (int i = 0; i < 3; i++) cns.offset[i] = fl(args[2 + i]);
}

// The definitions an index addresses, [first, last); false when refused.
bool defines_of(s32 index, int *first, int *last, const char *native, u32 *noted) {
  // -1 gives every definition, 5 gives the range 5 to 6, and the largest int gives an empty range.
  // The empty range still returns true, so the native goes on and may mark the definitions as
  // changed without having written one.
  if (index < 0) {
    *first = 0;
    *last = CF_CAMERA_DEFINES;
  } else if (index == INT_MAX) {
    *first = *last = 0;
  } else if (index < CF_CAMERA_DEFINES) {
    *first = index;
    *last = index + 1;
  } else {
    refuse(noted, native, "the definition number is above 32");
    return false;
  }
  return true;
}

// Ends in a bare for, so the statement after the macro is the loop body, run with i_ as the
// definition number. It returns from the native when the index is refused, after *result has been
// zeroed. It declares plain locals, so it can be used once in a scope.
#define CF_DEFINES(native, index)                                          \
  static u32 noted_index;                                                  \
  int first_, last_;                                                       \
  const bool some_ = defines_of((s32)(index), &first_, &last_, native, &noted_index); \
  if (result) *result = 0;                                                 \
  if (!some_) return;                                                      \
  for (int i_ = first_; i_ < last_; i_++)

// Sets one bit and leaves the other camera flags alone. The natives call it after their writes.
void changed(void) { GameLoopState.cameraFlags |= CF_CAMERA_CHANGED; }

// args[0] is the definition number, so the angles start at 1 and the distance is at 4. The
// script's degrees are stored as wrapped radians, and yaw is copied after the loop to get the
// wrapped value.
void set_angles(sCfCameraDefine &d, const u32 *args) {
  d.kind = 0;
  for (int i = 0; i < 3; i++) d.angle[i] = wrap(radians(fl(args[1 + i])));
  d.distance = fl(args[4]);
  d.yaw = d.angle[1];
}

}  // namespace

extern "C" {

void Java_zorv_Camera_getRotateX__(ScriptThread *, u32 *args, u32 *result) {
  // The macro declares r and c and returns for a bad receiver with *result at 0. The studio camera
  // holds radians; scripts get degrees, passed back as the bits of a float.
  CAMERA_RECEIVER("Camera.getRotateX");
  *result = pc_f32_bits(degrees(c->angles.x));
}

void Java_zorv_Camera_getRotateY__(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.getRotateY");
  *result = pc_f32_bits(degrees(c->angles.y));
}

void Java_zorv_Camera_getRotateZ__(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.getRotateZ");
  *result = pc_f32_bits(degrees(c->angles.z));
}

void Java_zorv_Camera_getTranslateX__(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.getTranslateX");
  *result = pc_f32_bits(c->position.x);
}

void Java_zorv_Camera_getTranslateY__(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.getTranslateY");
  *result = pc_f32_bits(c->position.y);
}

void Java_zorv_Camera_getTranslateZ__(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.getTranslateZ");
  *result = pc_f32_bits(c->position.z);
}

// The key array holds pairs of floats here, as in rollSPL, because the channel has one value.
// args[2] is the spline type, passed on unchecked for spline_native to test.
void Java_zorv_Camera_fovSPL__aFI(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  spline_native(args, result, FOV, TCAMERA_SPLINE, 1, (s32)args[2], nullptr, "Camera.fovSPL", &noted);
}

void Java_zorv_Camera_change__(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.change");
  camera_change(r->camera);
}

// Shares the view channel with viewSPL, viewCNS, setView and setRotate, so the latest call takes
// it over. Only the mode, TCAMERA_ANGLES, tells these keys from those of viewSPL.
void Java_zorv_Camera_rotateSPL__aFI(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  spline_native(args, result, VIEW, TCAMERA_ANGLES, 3, (s32)args[2], nullptr, "Camera.rotateSPL", &noted);
}

// args[3] and args[4] are the spline's mode and length, handed on as a two-word array.
void Java_zorv_Camera_rotateSPL__aFIII(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  spline_native(args, result, VIEW, TCAMERA_ANGLES, 3, (s32)args[2], &args[3], "Camera.rotateSPL", &noted);
}

void Java_zorv_Camera_setActive__Z(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.setActive");
  c->active = (s32)args[1];
}

// Takes no receiver, so the camera number is args[0]. The handle returned is the address of a
// fixed record: creating camera 3 twice gives the same record, with its channel modes as they
// were.
void Java_zorv_Camera_create__I(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted_index, noted_class;
  const s32 n = (s32)args[0];
  if (result) *result = 0;
  if ((u32)n >= (u32)TCAMERA_COUNT) return refuse(&noted_index, "Camera.create", "the camera number is outside 0-7");
  ScriptClass *cls = classJava_zorv_Camera;
  if (!cls || !cls->type_block) return refuse(&noted_class, "Camera.create", "zorv/Camera is not loaded");
  jvm_register_records(tcamera, sizeof tcamera);
  tcameraRec &r = tcamera[n];
  // Puts the class into the record, so that it can stand as a zorv/Camera object; this is why the
  // class must be loaded first.
  r.class_word = (u32)(uintptr_t)cls->type_block;
  r.camera = n;
  if (result) *result = (u32)(uintptr_t)&r;
}

void Java_zorv_Camera_transCNS__Ljava_lang_Object_FFF(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  cns_native(args, result, TRANS, "Camera.transCNS", &noted);
}

void Java_zorv_Camera_transSPL__aFI(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  spline_native(args, result, TRANS, TCAMERA_SPLINE, 3, (s32)args[2], nullptr, "Camera.transSPL", &noted);
}

// The type is raised by 2 in this form only: type 0 is passed on as 2 here and as 0 by the form
// without mode and length.
void Java_zorv_Camera_transSPL__aFIII(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  // Parameters computed from the knots' distances.
  spline_native(args, result, TRANS, TCAMERA_SPLINE, 3, (s32)args[2] + 2, &args[3], "Camera.transSPL", &noted);
}

void Java_zorv_Camera_viewCNS__Ljava_lang_Object_FFF(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  cns_native(args, result, VIEW, "Camera.viewCNS", &noted);
}

void Java_zorv_Camera_viewSPL__aFI(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  spline_native(args, result, VIEW, TCAMERA_SPLINE, 3, (s32)args[2], nullptr, "Camera.viewSPL", &noted);
}

void Java_zorv_Camera_viewSPL__aFIII(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  spline_native(args, result, VIEW, TCAMERA_SPLINE, 3, (s32)args[2], &args[3], "Camera.viewSPL", &noted);
}

void Java_zorv_Camera_rollSPL__aFI(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  spline_native(args, result, ROLL, TCAMERA_SPLINE, 1, (s32)args[2], nullptr, "Camera.rollSPL", &noted);
}

// The view channel is set still first, so that a spline or constraint no longer owns the angles
// given here. setRoll, setTranslate, setFov and setView do the same for their own channels.
void Java_zorv_Camera_setRotate__FFF(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.setRotate");
  r->view_mode = TCAMERA_STILL;
  TCAMERA_setRotate(c, fl(args[1]), fl(args[2]), fl(args[3]));
}

void Java_zorv_Camera_setRoll__F(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.setRoll");
  r->roll_mode = TCAMERA_STILL;
  TCAMERA_setRoll(c, fl(args[1]));
}

void Java_zorv_Camera_setTranslate__FFF(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.setTranslate");
  r->trans_mode = TCAMERA_STILL;
  TCAMERA_setTranslate(c, fl(args[1]), fl(args[2]), fl(args[3]));
}

void Java_zorv_Camera_setFov__F(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.setFov");
  r->fov_mode = TCAMERA_STILL;
  TCAMERA_setFov(c, fl(args[1]));
}

void Java_zorv_Camera_getFov__(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.getFov");
  *result = pc_f32_bits(degrees(c->fov));
}

void Java_zorv_Camera_setView__FFF(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.setView");
  r->view_mode = TCAMERA_STILL;
  TCAMERA_setView(c, fl(args[1]), fl(args[2]), fl(args[3]));
}

// Only the mode is taken; the object argument in args[2] is not read.
void Java_zorv_Camera_start__ILjava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.start");
  c->mode = (s32)args[1];
}

// a skips the receiver, so a[0] is the definition number and set_angles finds its values from a[1]
// on.
void Java_zorv_Camera_setCFAngle__IFFFF(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  CF_DEFINES("Camera.setCFAngle", a[0]) set_angles(CfCameraDefine[i_], a);
  changed();
}

void Java_zorv_Camera_setCFAnglePers__IFFFFF(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  CF_DEFINES("Camera.setCFAnglePers", a[0]) {
    set_angles(CfCameraDefine[i_], a);
    // Converted to radians like the angles, but not wrapped into one turn.
    CfCameraDefine[i_].fov = radians(fl(a[5]));
  }
  changed();
}

void Java_zorv_Camera_setCFHokan__IFF(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  CF_DEFINES("Camera.setCFHokan", a[0]) {
    CfCameraDefine[i_].hokan[0] = fl(a[1]);
    CfCameraDefine[i_].hokan[1] = fl(a[2]);
  }
  changed();
}

void Java_zorv_Camera_setCFLock__IIFFF(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  CF_DEFINES("Camera.setCFLock", a[0]) {
    sCfCameraDefine &d = CfCameraDefine[i_];
    // The mask is stored as given, and all three values are written whatever it holds.
    d.lock_mask = (s32)a[1];
    for (int k = 0; k < 3; k++) d.lock[k] = fl(a[2 + k]);
  }
  changed();
}

void Java_zorv_Camera_setCFOffset__IFFFIFIF(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  CF_DEFINES("Camera.setCFOffset", a[0]) {
    sCfCameraDefine &d = CfCameraDefine[i_];
    d.kind = 0;
    for (int k = 0; k < 3; k++) d.offset[k] = fl(a[1 + k]);
    // The script passes int, float, int, float; the ints keep only their low 16 bits.
    d.follow = {(s16)a[4], fl(a[5]), (s16)a[6], fl(a[7])};
  }
  changed();
}

void Java_zorv_Camera_setMode__I(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  // Only the low byte is kept: 256 is stored as 0, so getMode gives back 0 to 255. The mode is
  // written before camera_change(0) runs.
  GameLoopState.cameraMode = (u8)a[0];
  if (result) *result = 0;
  changed();
  camera_change(0);
}

void Java_zorv_Camera_getMode__(ScriptThread *, u32 *, u32 *result) {
  if (result) *result = GameLoopState.cameraMode;
}

void Java_zorv_Camera_setCFPedestal__IFFFFFFFF(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  static u32 noted;
  const u32 code = a[0];
  if (result) *result = 0;
  int first = 0, last = CF_CAMERA_DEFINES;
  u32 part;
  // A low byte of 0xFF means all definitions, and the top bits then choose the part. -1 wraps to 0
  // and gives part 0, 0x1FFFFFFF gives part 2 and 0x3FFFFFFF gives part 4. The largest int is not
  // "none" here: it gives part 8, which still writes the pedestal of every definition.
  if ((code & 0xFF) == 0xFF) {
    part = (code + 1) >> 28;
  } else {
    // The comparison is unsigned, so a negative code without the 0xFF low byte is refused as well.
    if (code >= (u32)CF_CAMERA_DEFINES) return refuse(&noted, "Camera.setCFPedestal", "the definition number is above 32");
    first = (int)code;
    last = first + 1;
    part = 0;
  }
  const f32 kind = fl(a[8]);
  for (int i = first; i < last; i++) {
    sCfCameraDefine &d = CfCameraDefine[i];
    d.kind = 1;
    // Parts 0 to 2 write the offset; only 0 and 4 write the field of view. The kind and the
    // pedestal values are written for every part.
    if (part <= 2)
      for (int k = 0; k < 3; k++) d.offset[k] = fl(a[1 + k]);
    if (part == 0 || part == 4) d.fov = radians(fl(a[4]));
    d.pedestal.kind = kind;
    // With kind exactly 2 the three values are angles in degrees and are stored as radians,
    // without wrapping; with another kind they are stored as they come.
    for (int k = 0; k < 3; k++) d.pedestal.look[k] = kind == 2.0f ? radians(fl(a[5 + k])) : fl(a[5 + k]);
  }
  changed();
}

void Java_zorv_Camera_setCFPedestalHokan__II(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  CF_DEFINES("Camera.setCFPedestalHokan", a[0]) {
    u8 &flags = CfCameraDefine[i_].flags;
    // Any value but zero sets bit 0; the other flag bits are kept. As in setFog and resetFog,
    // CF_CAMERA_CHANGED is not set.
    flags = a[1] ? (u8)(flags | 1u) : (u8)(flags & ~1u);
  }
}

void Java_zorv_Camera_changeID__III(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  GameCameraChangeID((s32)a[0], (s32)a[1], (s32)a[2]);
  if (result) *result = 0;
}

void Java_zorv_Camera_setFog__IFFFFIIII(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  CF_DEFINES("Camera.setFog", a[0]) {
    sCfCameraDefine &d = CfCameraDefine[i_];
    for (int k = 0; k < 4; k++) {
      d.fog[k] = fl(a[1 + k]);
      // The colour parts come as ints and are read as signed before they become floats: 255 is
      // stored as 255.0, not scaled to 1.
      d.fog_colour[k] = (f32)(s32)a[5 + k];
    }
  }
}

void Java_zorv_Camera_resetFog__I(ScriptThread *, u32 *args, u32 *result) {
  const u32 *a = args + 1;  // the receiver is not used
  CF_DEFINES("Camera.resetFog", a[0]) {
    sCfCameraDefine &d = CfCameraDefine[i_];
    // Clears the fog values and the colour together, the same eight floats that setFog writes.
    for (int k = 0; k < 4; k++) d.fog[k] = d.fog_colour[k] = 0.0f;
  }
}

void Java_zorv_Camera_setClipRange__FF(ScriptThread *, u32 *args, u32 *result) {
  CAMERA_RECEIVER("Camera.setClipRange");
  c->clip_range.x = fl(args[1]);
  c->clip_range.y = fl(args[2]);
}

}  // extern "C"

// zorv/Chr natives. A Chr's "peer" is an ordinary field scripts can write,
// so every native takes its actor through xtk_peer_actor: a receiver that
// is no Chr or holds no actor slot does nothing, answers 0 and is logged
// once per native. Object arguments are class-checked the same way.
#include "game1/script/natives/chr.h"

#include <cstring>

#include "game1/actors/act_shadow.h"
#include "game1/actors/actor.h"
#include "game1/actors/sequence.h"
#include "game1/field/enepc.h"
#include "game1/field/game_loop.h"
#include "game1/field/undu.h"
#include "game1/menu/party.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/spline.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/script_manager.h"
#include "game1/script/vm_internal.h"
#include "platform/core/log.h"

namespace {

constexpr f32 kPi = 3.1415927f;
constexpr u32 kRelative = 0x1;
constexpr u32 kControllerBytes = sizeof(((sActor *)nullptr)->work);
constexpr u8 kShadowEnd = 255;

struct ChrState {
  u32 vector[5];  // the Vector4f getScale answers: type, z, y, x, w
  bool vector_registered;
};
ChrState s;

void *obj(u32 word) { return (void *)(uintptr_t)word; }
f32 fl(u32 word) { return pc_bits_f32(word); }

// The receiver's actor, or null (logged once per native).
sActor *peer_of(const u32 *args, const char *native, u32 *noted) {
  sActor *a = xtk_peer_actor(obj(args[0]));
  if (!a && !*noted) {
    *noted = 1;
    pc_log("script: %s: the receiver is no character with an actor; nothing done", native);
  }
  return a;
}

#define CHR_PEER(native)        \
  static u32 noted_;            \
  sActor *a = peer_of(args, native, &noted_); \
  if (result) *result = 0;      \
  if (!a) return

u32 algorithm(const u32 *args) { return xtk_field_word(obj(args[0]), "algorithm"); }
f32 field_f(const void *o, const char *name) { return pc_bits_f32(xtk_field_word(o, name)); }
void set_field_f(void *o, const char *name, f32 v) { xtk_set_field_word(o, name, pc_f32_bits(v)); }

// Only a wait argument of 1 waits: the actor is busy; the character's own
// thread (or any thread asking to wait for peers) yields until it clears.
void wait_on(ScriptThread *t, sActor *a, u32 wait) {
  if (wait != 1) return;
  a->flags |= ACT_F_WAIT;
  if (!t) return;
  const bool peer_wait = (t->flags & JTHREAD_PEER_WAIT) != 0;
  if (t->kind != JTHREAD_ALG_CHR && !peer_wait) return;
  if (peer_wait) {
    t->wait_kind = 4;
    t->wait_target = (u32)(uintptr_t)a;
    t->flags |= JTHREAD_WAITING;
  }
  t->resume_count = t->depth;
  t->flags |= JTHREAD_YIELDED;
}

f32 base(const u32 *args, f32 v) { return (algorithm(args) & kRelative) ? v : 0.0f; }
f32 per_frame_angle(f32 degrees_per_second) { return degrees_per_second / 180.0f * kPi / 30.0f; }

// The actor of a Chr object argument, or null (logged once per native).
sActor *object_peer(u32 word, const char *native, u32 *noted) {
  sActor *p = xtk_peer_actor(obj(word));
  if (!p && !*noted) {
    *noted = 1;
    pc_log("script: %s: the argument is no character with an actor; nothing done", native);
  }
  return p;
}

void rotate(int axis, int form, ScriptThread *t, u32 *args, u32 *result, const char *native) {
  CHR_PEER(native);
  static u32 noted_object;
  actSequenceRec &r = actSequence[a->slot];
  const u32 face = 1u << axis;
  sActor *target = nullptr;
  if (form >= 2 && !(target = object_peer(form == 2 ? args[2] : args[1], native, &noted_object))) return;
  r.handlers[1] = SEQ_rotate;
  r.request |= 2u << axis;
  switch (form) {
    case 0:
    case 1: {
      const f32 angle = fl(form == 0 ? args[2] : args[1]) / 180.0f * kPi;
      r.rotate_frames[axis] = form == 0 ? (s32)args[1] : -1;
      r.face_options &= ~face;
      r.rotate_goal[axis] = angle + base(args, a->rotation[axis]);
      if (form == 1) r.rotate_step[axis] = per_frame_angle(fl(args[2]));
      break;
    }
    default:
      r.rotate_frames[axis] = form == 2 ? (s32)args[1] : -1;
      r.face_options |= face;
      r.rotate_target = target;
      if (form == 3) r.rotate_step[axis] = per_frame_angle(fl(args[2]));
  }
  wait_on(t, a, args[3]);
}

void scale(int axis, int form, ScriptThread *t, u32 *args, u32 *result, const char *native) {
  if (form > 1) return;
  CHR_PEER(native);
  actSequenceRec &r = actSequence[a->slot];
  const f32 sc[3] = {a->scale.x, a->scale.y, a->scale.z};
  r.handlers[3] = SEQ_scale;
  r.request |= 0x20u << axis;
  r.scale_frames[axis] = form == 0 ? (s32)args[1] : -1;
  r.scale_goal[axis] = fl(form == 0 ? args[2] : args[1]) + base(args, sc[axis]);
  if (form == 1) r.scale_step[axis] = fl(args[2]) / 30.0f;
  wait_on(t, a, args[3]);
}

// The String's characters, or null.
const ScriptArray *string_chars(u32 ref) {
  if (!classString || !JNI_isInstanceOf(obj(ref), classString) || !jvm_object_holds(obj(ref), 8)) return nullptr;
  const ScriptArray *c = (const ScriptArray *)obj(((const u32 *)obj(ref))[1]);
  if (!jvm_object_holds(c, sizeof(ScriptArray)) || !jvm_elements_hold(c->elements, c->length)) return nullptr;
  return c;
}

// A primitive array of the given element letter, its elements checked.
const ScriptArray *primitive_array(u32 ref, char letter) {
  const ScriptArray *arr = (const ScriptArray *)obj(ref);
  ScriptClass *c = jvm_object_class(arr);
  if (!c || !is_array_class(c) || !is_primitive(c->component) || prim_letter(c->component) != (u32)letter)
    return nullptr;
  const u64 n = (u64)arr->length * prim_size(c->component);
  if (n > 0xFFFFFFFFu || !jvm_elements_hold(arr->elements, (u32)n)) return nullptr;
  return arr;
}

void flag(u32 &word, u32 bit, bool on) { word = on ? (word | bit) : (word & ~bit); }
void flag16(u16 &word, u16 bit, bool on) { word = on ? (u16)(word | bit) : (u16)(word & ~bit); }

bool controller_range(u32 offset, u32 n) { return offset <= kControllerBytes && n <= kControllerBytes - offset; }

}  // namespace

extern "C" {


void copyArgs(void *destination, const void *source, int n) {
  u8 *d = (u8 *)destination;
  const u8 *p = (const u8 *)source;
  for (int i = 0; i < n; i++) d[i] = p[i];
}

void CHR_moveXZ(int form, ScriptThread *t, u32 *args, u32 *result) {
  static const char *const names[4] = {"Java_zorv_Chr_move__IFFZ", "Java_zorv_Chr_move__FFFZ",
                                       "Java_zorv_Chr_move__ILjava_lang_Object_Z",
                                       "Java_zorv_Chr_move__Ljava_lang_Object_FZ"};
  if (form < 0 || form > 3) return;
  CHR_PEER(names[form]);
  static u32 noted_object;
  actSequenceRec &r = actSequence[a->slot];
  u32 wait;
  if (form <= 1) {
    const f32 x = fl(form == 0 ? args[2] : args[1]), z = fl(form == 0 ? args[3] : args[2]);
    r.handlers[0] = SEQ_moveXZ;
    r.move_frames = form == 0 ? (s32)args[1] : -1;
    r.move_goal[0] = x + base(args, a->position.x);
    r.move_goal[2] = z + base(args, a->position.z);
    if (form == 1) r.move_step = fl(args[3]) / 30.0f;
    wait = args[4];
  } else {
    sActor *target = object_peer(form == 2 ? args[2] : args[1], names[form], &noted_object);
    if (!target) return;
    r.handlers[0] = SEQ_moveChr;
    r.move_frames = form == 2 ? (s32)args[1] : -1;
    r.move_target = target;
    if (form == 3) r.move_step = fl(args[2]) / 30.0f;
    wait = args[3];
  }
  r.request |= SEQ_MOVE;
  r.wait_mask = 1;
  wait_on(t, a, wait);
}

#define CHR_AXIS_ROUTINE(fn, kind, axis, letter)                                                   \
  void fn(int form, ScriptThread *t, u32 *args, u32 *result) {                                    \
    static const char *const names[4] = {"Java_zorv_Chr_" #kind #letter "__IFZ",                   \
                                         "Java_zorv_Chr_" #kind #letter "__FFZ",                   \
                                         "Java_zorv_Chr_" #kind #letter "__ILjava_lang_Object_Z",  \
                                         "Java_zorv_Chr_" #kind #letter "__Ljava_lang_Object_FZ"}; \
    if (form < 0 || form > 3) return;                                                              \
    kind##_axis(axis, form, t, args, result, names[form]);                                         \
  }
#define rot_axis rotate
#define scl_axis scale
CHR_AXIS_ROUTINE(CHR_rotX, rot, 0, X)
CHR_AXIS_ROUTINE(CHR_rotY, rot, 1, Y)
CHR_AXIS_ROUTINE(CHR_rotZ, rot, 2, Z)
CHR_AXIS_ROUTINE(CHR_sclX, scl, 0, X)
CHR_AXIS_ROUTINE(CHR_sclY, scl, 1, Y)
CHR_AXIS_ROUTINE(CHR_sclZ, scl, 2, Z)
#undef rot_axis
#undef scl_axis

void CHR_motion(int form, ScriptThread *t, u32 *args, u32 *result) {
  CHR_PEER(form == 0 ? "Java_zorv_Chr_mtn__IIFZ" : "Java_zorv_Chr_mtn__IIIIIFZ");
  actSequenceRec &r = actSequence[a->slot];
  const u32 motion = args[1];
  r.handlers[2] = SEQ_motion;
  r.request |= SEQ_MOTION;
  r.motion_id = (s32)(motion < 0x1000000u ? motion - 1 : motion);
  if (form == 0) {
    r.motion_flags = args[2];
    r.motion_speed = fl(args[3]);
    r.motion_start = r.motion_end = -1;
    r.blend_frames = 8;
    wait_on(t, a, args[4]);
  } else {
    r.motion_start = (s16)args[2];
    r.motion_end = (s16)args[3];
    r.blend_frames = (u8)args[4];
    r.motion_flags = args[5];
    r.motion_speed = fl(args[6]);
    wait_on(t, a, args[7]);
  }
}

int Check_Actor(const ZglVector *point, int slot) {
  if (!point) return -1;
  const sActor *self = slot >= 0 && slot < ACT_COUNT ? &actor[slot] : nullptr;
  const sActor *player = GameLoopState.player;
  const bool self_enemy = slot >= 0 && slot < ENEPC_COUNT && (enepc[slot].flags & 1);
  const f32 own_radius = self ? self->radius : 0.0f;
  for (int i = 0; i < ACT_COUNT; i++) {
    const sActor &o = actor[i];
    if ((s16)o.id <= 0 || o.kind == 1 || o.radius == 0.0f || (o.flags & ACT_F_HIDDEN) || i == slot) continue;
    const bool other_enemy = i < ENEPC_COUNT && (enepc[i].flags & 1);
    if ((self_enemy && &o == player) || (other_enemy && self == player && self)) continue;
    const f32 dy = o.position.y - point->y;
    if (dy >= 1.0f || dy <= -1.0f) continue;
    if (Get_Distance(point, &o.position) <= own_radius + o.radius) return i;
  }
  return -1;
}

// ---- the natives, in table order

void Java_zorv_Chr_getPlayer__(ScriptThread *, u32 *args, u32 *) {
  if (!classJava_zorv_Chr || !JNI_isInstanceOf(obj(args[0]), classJava_zorv_Chr)) return;
  xtk_set_field_word(obj(args[0]), "peer", (u32)(uintptr_t)GameLoopState.player);
}

// Where the party leader's model data lie when the scene's arena keeps
// them at fixed addresses.
constexpr s32 kLeaderArenaBytes = 0x12A000;
constexpr uintptr_t kLeaderModel = 0x1000000, kLeaderTexture = 0x1070800, kLeaderJoints = 0x10B1000,
                    kLeaderFace = 0x10B4000, kLeaderFaceJoints = 0x10E6000, kLeaderMotion = 0x10E7000;

// The leader's body and face from the fixed addresses; the body is the
// receiver's new peer.
static void build_fixed_leader(void *o) {
  const s32 id = PartyDataGet()->leader_id;
  xtk_set_field_word(o, "id", (u32)id);
  sActor *a = getPeer_Chr(o);
  if (!a) return;
  a->model = (LexModel *)kLeaderModel;
  a->texture = (u32)kLeaderTexture;
  a->joints = (const void *)kLeaderJoints;
  a->packs[0] = (void *)kLeaderMotion;
  ACT_allocMatrix(a, 170);
  ACT_setModelWrapper(a);
  if (sActor *face = ACT_create(-2, id + 0x10000)) {
    face->model = (LexModel *)kLeaderFace;
    face->joints = (const void *)kLeaderFaceJoints;
    face->texture = 0;
    ACT_allocMatrix(face, 51);
    ACT_setModelWrapper(face);
    face->shadow_type = 0;
    face->flags &= ~ACT_F_SHADOW;
    ACT_initMotion(face);
    ACT_setRelation(face, a, 0x8200, 1);
  }
  ACT_setHumanHand(a, 0);
  ACT_setMotion(a, 0x8000);
}

void Java_zorv_Chr_setPlayer__(ScriptThread *, u32 *args, u32 *result) {
  void *o = obj(args[0]);
  const bool fixed = GameResource[0].size == kLeaderArenaBytes && GameResource[1].type == GAME_RESOURCE_WORK;
  if (fixed && classJava_zorv_Chr && JNI_isInstanceOf(o, classJava_zorv_Chr)) build_fixed_leader(o);
  CHR_PEER("Java_zorv_Chr_setPlayer__");
  a->update = nullptr;
  GameLoopState.player = a;
}

void Java_zorv_Chr_move__IFFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_moveXZ(0, t, a, r); }
void Java_zorv_Chr_move__FFFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_moveXZ(1, t, a, r); }
void Java_zorv_Chr_move__ILjava_lang_Object_Z(ScriptThread *t, u32 *a, u32 *r) { CHR_moveXZ(2, t, a, r); }
void Java_zorv_Chr_move__Ljava_lang_Object_FZ(ScriptThread *t, u32 *a, u32 *r) { CHR_moveXZ(3, t, a, r); }
void Java_zorv_Chr_rotX__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotX(1, t, a, r); }
void Java_zorv_Chr_rotX__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotX(0, t, a, r); }
void Java_zorv_Chr_rotX__ILjava_lang_Object_Z(ScriptThread *t, u32 *a, u32 *r) { CHR_rotX(2, t, a, r); }
void Java_zorv_Chr_rotX__Ljava_lang_Object_FZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotX(3, t, a, r); }
void Java_zorv_Chr_rotY__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotY(1, t, a, r); }
void Java_zorv_Chr_rotY__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotY(0, t, a, r); }
void Java_zorv_Chr_rotY__ILjava_lang_Object_Z(ScriptThread *t, u32 *a, u32 *r) { CHR_rotY(2, t, a, r); }
void Java_zorv_Chr_rotY__Ljava_lang_Object_FZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotY(3, t, a, r); }
void Java_zorv_Chr_rotZ__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotZ(1, t, a, r); }
void Java_zorv_Chr_rotZ__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotZ(0, t, a, r); }
void Java_zorv_Chr_rotZ__ILjava_lang_Object_Z(ScriptThread *t, u32 *a, u32 *r) { CHR_rotZ(2, t, a, r); }
void Java_zorv_Chr_rotZ__Ljava_lang_Object_FZ(ScriptThread *t, u32 *a, u32 *r) { CHR_rotZ(3, t, a, r); }
void Java_zorv_Chr_sclX__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclX(1, t, a, r); }
void Java_zorv_Chr_sclX__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclX(0, t, a, r); }
void Java_zorv_Chr_sclY__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclY(1, t, a, r); }
void Java_zorv_Chr_sclY__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclY(0, t, a, r); }
void Java_zorv_Chr_sclZ__FFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclZ(1, t, a, r); }
void Java_zorv_Chr_sclZ__IFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_sclZ(0, t, a, r); }
void Java_zorv_Chr_mtn__IIIIIFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_motion(1, t, a, r); }
void Java_zorv_Chr_mtn__IIFZ(ScriptThread *t, u32 *a, u32 *r) { CHR_motion(0, t, a, r); }

// A zorv/util/Spline argument, or null (logged once per native).
const SplineRec *spline_of(u32 word, const char *native, u32 *noted) {
  void *o = obj(word);
  if (classJava_zorv_util_Spline && JNI_isInstanceOf(o, classJava_zorv_util_Spline) &&
      jvm_object_holds(o, sizeof(SplineRec)))
    return (const SplineRec *)o;
  if (!*noted) {
    *noted = 1;
    pc_log("script: %s: the argument is no spline; nothing done", native);
  }
  return nullptr;
}

void Java_zorv_Chr_move__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_move__Lzorv_util_Spline_IZ");
  static u32 noted_spline;
  const SplineRec *sp = spline_of(args[1], "Java_zorv_Chr_move__Lzorv_util_Spline_IZ", &noted_spline);
  if (!sp) return;
  actSequenceRec &r = actSequence[a->slot];
  r.handlers[0] = SEQ_moveSPL;
  r.request |= SEQ_MOVE;
  r.wait_mask = 1;
  r.move_target = sp;
  // The counter in the low half, the last frame in the high half.
  r.move_frames = (s32)((u32)(u16)sp->length << 16);
  r.move_options = (u16)args[2];
  wait_on(t, a, args[3]);
}

void Java_zorv_Chr_rotate__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_rotate__Lzorv_util_Spline_IZ");
  static u32 noted_spline;
  const SplineRec *sp = spline_of(args[1], "Java_zorv_Chr_rotate__Lzorv_util_Spline_IZ", &noted_spline);
  if (!sp) return;
  actSequenceRec &r = actSequence[a->slot];
  r.handlers[1] = SEQ_rotateSPL;
  r.request |= SEQ_ROTATE;
  r.wait_mask = SEQ_ROTATE;
  r.rotate_target = sp;
  r.rotate_last = sp->length;
  wait_on(t, a, args[3]);
}

void Java_zorv_Chr_scale__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_scale__Lzorv_util_Spline_IZ");
  static u32 noted_spline;
  const SplineRec *sp = spline_of(args[1], "Java_zorv_Chr_scale__Lzorv_util_Spline_IZ", &noted_spline);
  if (!sp) return;
  actSequenceRec &r = actSequence[a->slot];
  r.handlers[3] = SEQ_scaleSPL;
  r.request |= SEQ_SCALE;
  r.wait_mask = SEQ_SCALE;
  r.scale_spline = sp;
  r.scale_last = sp->length;
  wait_on(t, a, args[3]);
}

void Java_zorv_Chr_start__ILjava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_start__ILjava_lang_Object_");
  actSequenceRec &r = actSequence[a->slot];
  const u32 mode = args[1];
  r.update_mode = mode;
  switch (mode) {
    case 0: a->update = ACT_updateDefault; break;
    case 1: {
      r.request = 0;
      if (SCRIPT_methodClearGet()) {
        memset(r.handlers, 0, sizeof r.handlers);
        a->flags &= ~ACT_F_WAIT;
        r.started = 0;
      }
      ScriptMethod *m = nullptr;
      if (const ScriptArray *name = string_chars(args[2])) {
        StringUtf *n = loadConstString((const char *)name->elements, (int)name->length);
        StringUtf *d = loadConstString("()V", 3);
        ScriptClass *c = jvm_object_class(obj(args[0]));
        if (n && d && c) m = findMethod(c, n, d);
      }
      r.script_method = m;
      if (ScriptThread *th = JTHREAD_get(obj(args[0]))) {
        th->method = m;
        th->step = JTHREAD_defaultChr;
        JNI_initThread(th);
        th->flags |= JTHREAD_RUNNING;
      }
      r.update_mode = 1;
      a->update = ACT_updateSequence;
      memset(r.handlers, 0, sizeof r.handlers);
      break;
    }
    case 2: a->update = ACT_updatePlayer; break;
    case 4:
      a->update = ACT_updateSequence;
      r.request = 0;
      break;
    case 5:
      r.request = 0;
      r.started = 0;
      a->update = ACT_updateMPack;
      break;
    default: break;
  }
}

void Java_zorv_Chr_stop__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_stop__");
  void *o = obj(args[0]);
  if (ScriptThread *th = JTHREAD_get(o)) th->flags &= ~JTHREAD_RUNNING;
  set_field_f(o, "px", a->position.x);
  set_field_f(o, "py", a->position.y);
  set_field_f(o, "pz", a->position.z);
  set_field_f(o, "rx", a->rotation[0]);
  set_field_f(o, "ry", a->rotation[1]);
  set_field_f(o, "rz", a->rotation[2]);
}

void Java_zorv_Chr_signal__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_signal__I");
  a->signal = (u8)args[1];
}

void Java_zorv_Chr_getSignal__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getSignal__");
  if (result) *result = a->signal;
}

void Java_zorv_Chr_setRotate__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setRotate__");
  const void *o = obj(args[0]);
  a->rotation[0] = field_f(o, "rx") / 180.0f * kPi;
  a->rotation[1] = field_f(o, "ry") / 180.0f * kPi;
  a->rotation[2] = field_f(o, "rz") / 180.0f * kPi;
}

void Java_zorv_Chr_setTranslate__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setTranslate__");
  const void *o = obj(args[0]);
  a->position.x = field_f(o, "px");
  a->position.y = field_f(o, "py");
  a->position.z = field_f(o, "pz");
  a->ground.flags |= UNDU_PLACED;
  if (a->follow_flags & 1) a->follow_flags = 2;  // the hair starts again where it stands
  a->ground.height = a->position.y;
}

void Java_zorv_Chr_getRotate__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getRotate__");
  void *o = obj(args[0]);
  set_field_f(o, "rx", a->rotation[0] * 180.0f / kPi);
  set_field_f(o, "ry", a->rotation[1] * 180.0f / kPi);
  set_field_f(o, "rz", a->rotation[2] * 180.0f / kPi);
}

void Java_zorv_Chr_getTranslate__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getTranslate__");
  void *o = obj(args[0]);
  set_field_f(o, "px", a->position.x);
  set_field_f(o, "py", a->position.y);
  set_field_f(o, "pz", a->position.z);
}

void Java_zorv_Chr_setVisible__Z(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setVisible__Z");
  flag(a->flags, ACT_F_HIDDEN, !args[1]);
}

void Java_zorv_Chr_setVisible__IZ(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setVisible__IZ");
  ACT_setVisible(a, args[1], (int)args[2]);
}

void Java_zorv_Chr_setCollision__Z(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setCollision__Z");
  flag(a->flags, ACT_F_GROUND, args[1] != 0);
}

void Java_zorv_Chr_setHand__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setHand__I");
  ACT_setHand(a, (int)args[1]);
}

void Java_zorv_Chr_setArgs__III(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setArgs__III");
  const u32 offset = args[1], value = args[2], n = args[3];
  if (n < 1 || n > 4) return;
  if (!controller_range(offset, n)) {
    pc_log("script: Chr.setArgs: %u bytes at %u leave the controller area; nothing written", n, offset);
    return;
  }
  u8 bytes[4] = {(u8)value, (u8)(value >> 8), (u8)(value >> 16), (u8)(value >> 24)};
  copyArgs(a->work + offset, bytes, (int)n);
}

void Java_zorv_Chr_getArgs__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getArgs__II");
  const u32 offset = args[1], n = args[2];
  if (n < 1 || n > 4 || !controller_range(offset, n)) return;
  u32 v = 0;
  for (u32 i = 0; i < n; i++) v |= (u32)a->work[offset + i] << (8 * i);
  if (result) *result = v;
}

void Java_zorv_Chr_setArgs__ILjava_lang_Object_I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setArgs__ILjava_lang_Object_I");
  const u32 offset = args[1];
  const u32 *o = (const u32 *)obj(args[2]);
  if (!controller_range(offset, 8)) {
    pc_log("script: Chr.setArgs: 8 bytes at %u leave the controller area; nothing written", offset);
    return;
  }
  if (!jvm_object_class(o) || !jvm_object_holds(o, 12)) return;
  const u32 words[2] = {o[2], o[1]};
  copyArgs(a->work + offset, words, 8);
}

void Java_zorv_Chr_getSerial__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getSerial__");
  if (result) *result = a->slot;
}

void Java_zorv_Chr_getState__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getState__");
  if (result) *result = actSequence[a->slot].request;
}

void Java_zorv_Chr_mtnGetRoot__ILzorv_util_Vector4f_(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_Chr_setScale__FFF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setScale__FFF");
  a->scale.x = fl(args[1]);
  a->scale.y = fl(args[2]);
  a->scale.z = fl(args[3]);
}

void Java_zorv_Chr_getScale__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getScale__");
  if (!classJava_zorv_util_Vector4f) return;
  if (!s.vector_registered) {
    jvm_register_records(s.vector, sizeof s.vector);
    s.vector_registered = true;
  }
  s.vector[0] = (u32)(uintptr_t)classJava_zorv_util_Vector4f->type_block;
  s.vector[1] = pc_f32_bits(a->scale.z);
  s.vector[2] = pc_f32_bits(a->scale.y);
  s.vector[3] = pc_f32_bits(a->scale.x);
  s.vector[4] = pc_f32_bits(a->scale.w);
  if (result) *result = (u32)(uintptr_t)s.vector;
}

void Java_zorv_Chr_rotCNS__ILjava_lang_Object_(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Chr_rotCNS__IFFF(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Chr_setRotCNSParam__IFFFFF(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Chr_relax__II(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_Chr_getFlags__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_getFlags__");
  if (result) *result = a->flags;
}

void Java_zorv_Chr_setFlags__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setFlags__I");
  a->flags = args[1];
}

void Java_zorv_Chr_setEdgeFall__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setEdgeFall__I");
  flag16(a->ground.flags, UNDU_FALL, args[1] != 0);
}

void Java_zorv_Chr_setShadow__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setShadow__II");
  a->flags |= ACT_F_SHADOW;
  a->shadow_type = (u8)args[1];
  a->shadow_size = (u8)args[2];
}

void Java_zorv_Chr_setShadow__aB(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setShadow__aB");
  const ScriptArray *def = primitive_array(args[1], 'B');
  if (!def) {
    pc_log("script: Chr.setShadow: the definition is no byte array; nothing stored");
    return;
  }
  if (!DropShadowDefineTable[0].definition) {
    pc_ps2_break("asm1");
    return;
  }
  ActShadowDefine *row = nullptr, *free_row = nullptr;
  for (ActShadowDefine *d = DropShadowDefineTable; d < DropShadowDefineTable + ACT_SHADOW_ROWS && d->definition; d++) {
    if (d->mask == -1 && d->id == a->id) {
      row = d;
      break;
    }
    if (d->mask == 0 && d->id == 0xFFFF) free_row = d;
  }
  if (!row) row = free_row;
  if (!row) {
    pc_ps2_break("asm1");
    return;
  }
  row->mask = -1;
  row->id = a->id;
  // Whole 3-byte records until the second of two records starting with 255
  // (or a first record starting with 255); a definition that lacks its end
  // is cut at the array's end or the buffer's and given one.
  const u8 *src = (const u8 *)def->elements;
  const u32 records = def->length / 3, room = ACT_SHADOW_DEFINITION / 3 - 1;
  u32 k = 0;
  bool ended = false;
  for (; k < records && k < room + 1; k++) {
    memcpy(row->definition + k * 3, src + k * 3, 3);
    if (src[k * 3] == kShadowEnd && (k == 0 || src[(k - 1) * 3] == kShadowEnd)) {
      ended = true;
      k++;
      break;
    }
  }
  if (!ended) {
    static u32 noted;
    if (!noted) {
      noted = 1;
      pc_log("script: Chr.setShadow: a definition without its end pair; cut at %u records", k);
    }
    if (k > room - 1) k = room - 1;
    memset(row->definition + k * 3, 0, 6);
    row->definition[k * 3] = row->definition[k * 3 + 3] = kShadowEnd;
  }
}

void Java_zorv_Chr_setID__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setID__I");
  a->ground.data = UnduDataGetHeader(0, args[1]);
  a->ground.flags |= UNDU_PLACED;
}

void Java_zorv_Chr_setElevatorMode__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setElevatorMode__I");
  flag16(a->ground.flags, UNDU_ELEVATOR, args[1] != 0);
}

void Java_zorv_Chr_setParent__Lzorv_Chr_III(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setParent__Lzorv_Chr_III");
  static u32 noted_object;
  sActor *parent = object_peer(args[1], "Java_zorv_Chr_setParent__Lzorv_Chr_III", &noted_object);
  if (!parent) return;
  const u32 code = args[2];
  if (code & 0x8000)
    ACT_setRelation(a, parent, (u16)code, (int)args[4]);
  else
    ACT_setParent(a, (u16)args[3], parent, (u16)code, (int)args[4]);
}

void Java_zorv_Chr_setMotionFlags__IZ(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setMotionFlags__IZ");
  flag(a->anim.flags, args[1], args[2] != 0);
}

void Java_zorv_Chr_setFilter__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setFilter__I");
  switch (args[1]) {
    case 0: a->pre_draw = nullptr; break;
    case 1: break;
    case 2: a->pre_draw = ACT_filterZovu; break;
    case 3: a->pre_draw = ACT_filterStealth; break;
    default: return;
  }
  a->flags &= ~ACT_F_OWN_ENV;
}

void Java_zorv_Chr_setFilterParam__aF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setFilterParam__aF");
  const ScriptArray *v = primitive_array(args[1], 'F');
  if (!v || v->length < 4) {
    pc_log("script: Chr.setFilterParam: not a float array of 4; nothing set");
    return;
  }
  const f32 *f = (const f32 *)v->elements;
  a->filter[0] = f[0];
  a->filter[1] = f[3];
  a->filter[2] = f[2];
  a->filter[3] = f[1];
}

void Java_zorv_Chr_setClip__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setClip__I");
  flag(a->draw_flags, ACT_D_NO_CLIP, args[1] != 0);
}

void Java_zorv_Chr_setSymmetryY__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setSymmetryY__I");
  flag(a->draw_flags, ACT_D_MIRROR, args[1] != 0);
}

void Java_zorv_Chr_setSortOffset__F(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setSortOffset__F");
  a->sort_offset = fl(args[1]);
}

void Java_zorv_Chr_setPointLightCol__IFFF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setPointLightCol__IFFF");
  if (args[1] > 2) return;
  a->flags |= ACT_F_OWN_ENV;
  ZglVector &c = a->point_colour[args[1]];
  c.x = fl(args[2]);
  c.y = fl(args[3]);
  c.z = fl(args[4]);
  a->draw_flags |= ACT_D_POINT_LIGHTS;
}

void Java_zorv_Chr_setPointLightPos__IFFF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setPointLightPos__IFFF");
  if (args[1] > 2) return;
  a->flags |= ACT_F_OWN_ENV;
  ZglVector &p = a->point_position[args[1]];
  p.x = fl(args[2]);
  p.y = fl(args[3]);
  p.z = fl(args[4]);
  a->draw_flags |= ACT_D_POINT_LIGHTS;
}

void Java_zorv_Chr_setPointLightReset__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setPointLightReset__");
  memset(a->point_colour, 0, sizeof a->point_colour);
  a->draw_flags &= ~ACT_D_POINT_LIGHTS;
}

void Java_zorv_Chr_talkto__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_talkto__Ljava_lang_String_");
  const ScriptArray *c = string_chars(args[1]);
  a->talk_script = c ? (u32)(uintptr_t)c->elements : 0;
}

void Java_zorv_Chr_touchto__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_touchto__Ljava_lang_String_");
  const ScriptArray *c = string_chars(args[1]);
  a->touch_script = c ? (u32)(uintptr_t)c->elements : 0;
}

void Java_zorv_Chr_childGetPeer__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_childGetPeer__II");
  if (args[1] != 0x1000000u) return;
  const int n = a->child_count < 0 ? 0 : (a->child_count > 4 ? 4 : a->child_count);
  for (int i = 0; i < n; i++)
    if (a->children[i] && a->children[i]->kind == 1) {
      if (result) *result = (u32)(uintptr_t)a->children[i];
      return;
    }
}

void Java_zorv_Chr_setPeer__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  if (result) *result = 0;
  void *o = obj(args[0]);
  if (!classJava_zorv_Chr || !JNI_isInstanceOf(o, classJava_zorv_Chr) || !args[1]) return;
  const uintptr_t p = args[1], at = (uintptr_t)actor;
  if (p < at || p >= at + sizeof actor || (p - at) % sizeof(sActor)) {
    static u32 noted;
    if (!noted) {
      noted = 1;
      pc_log("script: Chr.setPeer: 0x%08x is no actor of the table; nothing bound", (unsigned)p);
    }
    return;
  }
  sActor *a = (sActor *)p;
  a->update = ACT_updateSequence;
  a->sequence_word = 0;
  xtk_set_field_word(o, "peer", (u32)p);
  a->signal = 0;
  a->script_object = (u32)(uintptr_t)o;
  actSequenceRec &r = actSequence[a->slot];
  r.started = r.request = r.update_mode = 0;
  r.script_method = nullptr;
  memset(r.reserved1, 0, sizeof r.reserved1);
  memset(r.handlers, 0, sizeof r.handlers);
}

void Java_zorv_Chr_dispRadar__Z(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_dispRadar__Z");
  flag(a->flags, 0x80, !args[1]);
}

// Look-at: the target mode is the actor's look kind, its look words the
// target (an actor or a map unit) and the eye mode.
void Java_zorv_Chr_look_camera__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_camera__");
  a->look_kind = 2;
}

void Java_zorv_Chr_look_char__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_char__Ljava_lang_Object_");
  static u32 noted_object;
  sActor *target = object_peer(args[1], "Java_zorv_Chr_look_char__Ljava_lang_Object_", &noted_object);
  if (!target) return;
  a->look_kind = 4;
  a->look_words[0] = (u32)(uintptr_t)target;
}

void Java_zorv_Chr_look_unit__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_unit__Ljava_lang_Object_");
  sMapUnit *unit = xtk_peer_unit(obj(args[1]));
  if (!unit) {
    static u32 noted_object;
    if (!noted_object) {
      noted_object = 1;
      pc_log("script: Java_zorv_Chr_look_unit__Ljava_lang_Object_: the argument is no unit with a peer; nothing done");
    }
    return;
  }
  a->look_kind = 5;
  a->look_words[0] = (u32)(uintptr_t)unit;
}

void Java_zorv_Chr_look_default__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_default__");
  a->look_kind = 1;
  a->look_words[0] = a->look_words[1] = 0;
  const f32 head[4] = {a->look.head_point[0], a->look.head_point[1], a->look.head_point[2], a->look.head_point[3]};
  memset(&a->look, 0, sizeof a->look);
  memcpy(a->look.head_point, head, sizeof head);
  a->look.body_weight = a->look.eye_weight = 1.0f;
}

void Java_zorv_Chr_look_point__FFF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_point__FFF");
  a->look_kind = 3;
  a->look.target_point[0] = fl(args[1]);
  a->look.target_point[1] = fl(args[2]);
  a->look.target_point[2] = fl(args[3]);
}

void Java_zorv_Chr_look_eye_set__FF(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_eye_set__FF");
  a->look.eye_script_yaw = fl(args[1]) / 180.0f * kPi;
  a->look.eye_script_pitch = fl(args[2]) / 180.0f * kPi;
  a->look_words[1] = 14;
}

void Java_zorv_Chr_look_eye_control__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_eye_control__I");
  a->look_words[1] = args[1];
}

void Java_zorv_Chr_look_speed__F(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_speed__F");
  a->look.body_weight = fl(args[1]);
}

void Java_zorv_Chr_look_eye_speed__F(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_look_eye_speed__F");
  a->look.eye_weight = fl(args[1]);
}

void Java_zorv_Chr_renderCommand__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_renderCommand__I");
  a->render_level = args[1];
}

void Java_zorv_Chr_shadow_clip_scale__F(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_shadow_clip_scale__F");
  a->shadow_map_level = fl(args[1]);
}

void Java_zorv_Chr_shadow_map_id__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_shadow_map_id__I");
  if (a->shadow_map_count < 0 || a->shadow_map_count >= 8) return;
  a->shadow_map_parts[a->shadow_map_count++] = (u16)args[1];
}

void Java_zorv_Chr_shadow_map_reset__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_shadow_map_reset__");
  a->shadow_map_count = 0;
}

void Java_zorv_Chr_hairStop__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_hairStop__II");
  a->flag_delay = (s32)args[1];
  a->flag_window = (s32)args[2];
}

void Java_zorv_Chr_pixelAlpha__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_pixelAlpha__I");
  a->pixel_alpha = (s32)args[1];
}

void Java_zorv_Chr_pixelAlphaParts__II(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_pixelAlphaParts__II");
  if (a->part_alpha_count < 0 || a->part_alpha_count >= 4) return;
  a->part_alpha[a->part_alpha_count++] = {(s16)args[2], (s16)args[1]};
}

void Java_zorv_Chr_pixelAlphaPartsReset__(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_pixelAlphaPartsReset__");
  a->part_alpha_count = 0;
}

void Java_zorv_Chr_setMotNoUpdate__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setMotNoUpdate__I");
  switch (args[1]) {
    case 0: a->flags &= ~ACT_F_FREEZE; a->draw_flags &= ~ACT_D_HIDDEN_CUT; break;
    case 1: a->flags |= ACT_F_FREEZE; a->draw_flags &= ~ACT_D_HIDDEN_CUT; break;
    case 2: a->flags &= ~ACT_F_FREEZE; a->draw_flags |= ACT_D_HIDDEN_CUT; break;
    default: break;
  }
}

void Java_zorv_Chr_setWeaponR__Lzorv_Chr_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_setWeaponR__Lzorv_Chr_");
  static u32 noted_object;
  if (sActor *w = object_peer(args[1], "Java_zorv_Chr_setWeaponR__Lzorv_Chr_", &noted_object)) ACT_setArms(a, w, 264, 2);
}

void Java_zorv_Chr_resetWeaponR__Lzorv_Chr_(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_resetWeaponR__Lzorv_Chr_");
  static u32 noted_object;
  if (sActor *w = object_peer(args[1], "Java_zorv_Chr_resetWeaponR__Lzorv_Chr_", &noted_object)) ACT_resetArms(a, w, 264);
}

void Java_zorv_Chr_resetHand__(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Chr_resetEnv__(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_Chr_ignoreShape__I(ScriptThread *, u32 *args, u32 *result) {
  CHR_PEER("Java_zorv_Chr_ignoreShape__I");
  flag(a->draw_flags, ACT_D_NO_SHAPES, args[1] != 0);
}

}  // extern "C"

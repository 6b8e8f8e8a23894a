// zorv/Unit natives. A Unit's "peer" is an ordinary field scripts can
// write, so every native takes its unit through xtk_peer_unit: a receiver
// that is no Unit or holds no unit record does nothing, answers 0 and is
// logged once per native. Chr and Vector4f arguments are class-checked the
// same way. The sequence natives share their filling with the characters'.
#include "game1/script/natives/unit.h"

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/field/elevator.h"
#include "game1/script/natives/chr.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/peer_natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm_internal.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

// Bit of the object's "algorithm" field that makes move, rotate and scale arguments relative.
constexpr u32 kRelative = 0x1;
// Bit 15 of a joint code marks the low 15 bits as an accessory number instead of a joint.
constexpr u32 kAccessory = 0x8000;
// The unit's block seen as rows of 16 bytes, four argument words each.
constexpr u32 kRows = MAP_UNIT_BLOCK_BYTES / 16;
constexpr int kFilterValues = 4;
constexpr PeerRules kRules = {JTHREAD_ALG_UNIT, 6, false, false};

// Held once for the whole file, not once per unit.
struct UnitState {
  PeerVector scale;  // the Vector4f getScale answers
};
UnitState s;

void *obj(u32 word) { return (void *)(uintptr_t)word; }
// Reinterprets the bits of an argument word and converts nothing: 0x3F800000 is 1.0.
f32 fl(u32 word) { return pc_bits_f32(word); }

// The flag belongs to the caller, which decides how widely a message counts as already told. The
// format must take exactly one string.
void note_once(u32 *noted, const char *fmt, const char *native) {
  if (*noted) return;
  *noted = 1;
  pc_log(fmt, native);
}

// The receiver's unit, or null (logged once per native).
sMapUnit *unit_of(const u32 *args, const char *native, u32 *noted) {
  sMapUnit *u = xtk_peer_unit(obj(args[0]));
  if (!u) note_once(noted, "script: %s: the receiver is no map unit with a unit record; nothing done", native);
  return u;
}

// Opens a native: it declares u in the caller's scope and needs variables named args and result
// there. The result is zeroed before the null test, so later early returns answer 0 too. It ends
// in a bare return, so the caller's semicolon completes it. The noted_ flag is one per expansion,
// which means the natives that go through move, rotate or scale share that helper's flag.
#define UNIT_PEER(native)                      \
  static u32 noted_;                           \
  sMapUnit *u = unit_of(args, native, &noted_); \
  if (result) *result = 0;                     \
  if (!u) return

// Sequences lie in an array parallel to MapUnit, so the unit at index 3 owns unitSequence[3]. The
// pointer must therefore be an element of MapUnit, not a copy of one.
sUnitSequence &seq(const sMapUnit *u) { return unitSequence[u - MapUnit]; }
// Read from the script object on each call, so a script can switch between absolute and relative
// from one call to the next.
bool relative(const u32 *args) { return (xtk_field_word(obj(args[0]), "algorithm") & kRelative) != 0; }
void wait_on(ScriptThread *t, sMapUnit *u, u32 wait) { peer_wait(t, &u->flags, u, wait, kRules); }

// The actor of a Chr object argument, or null (logged once per native).
sActor *chr_arg(u32 word, const char *native, u32 *noted) {
  sActor *a = xtk_peer_actor(obj(word));
  if (!a) note_once(noted, "script: %s: the argument is no character with an actor; nothing done", native);
  return a;
}

// A Vector4f argument; null is no vector and writes nothing, silently.
u32 *vector_arg(u32 word, const char *native, u32 *noted) {
  return word ? peer_vector_arg(word, native, noted) : nullptr;
}

// Word 4 of the vector is read back and passed in again, so the script's own w is kept.
void set_xyz(u32 *v, f32 x, f32 y, f32 z) { peer_vector_set(v, x, y, z, pc_bits_f32(v[4])); }

// Form 0 is the native whose first argument is an integer, form 1 the one whose first is a float.
// The shared filler writes the unit's sequence record and returns the wait word, which is then
// handed to wait_on for the calling thread.
void move(int form, ScriptThread *t, u32 *args, u32 *result, const char *native) {
  UNIT_PEER(native);
  wait_on(t, u, peer_seq_move(*u, seq(u), form, args, relative(args), SEQ_moveUnitXZ, nullptr, kRules));
}

// Works as move does, with the axis added: 0, 1 and 2 for X, Y and Z.
void rotate(int axis, int form, ScriptThread *t, u32 *args, u32 *result, const char *native) {
  UNIT_PEER(native);
  wait_on(t, u, peer_seq_rotate(*u, seq(u), axis, form, args, relative(args), SEQ_rotateUnit, nullptr));
}

void scale(int axis, int form, ScriptThread *t, u32 *args, u32 *result, const char *native) {
  UNIT_PEER(native);
  wait_on(t, u, peer_seq_scale(*u, seq(u), axis, form, args, relative(args), SEQ_scaleUnit));
}

// Shared by the three spline natives, which pass part 0 for move, 1 for rotate and 3 for scale.
// The spline is looked at only once the receiver is known to be good, and each of the two has its
// own flag, so a bad receiver does not silence a later message about a bad spline. args[3] is the
// wait word.
void spline_part(int part, UnitFn step, ScriptThread *t, u32 *args, u32 *result, const char *native, u32 noted[2]) {
  if (result) *result = 0;
  sMapUnit *u = unit_of(args, native, &noted[0]);
  const SplineRec *sp = u ? peer_spline_arg(args[1], native, &noted[1]) : nullptr;
  if (!sp) return;
  peer_seq_spline(seq(u), part, sp, args[2], step, kRules);
  wait_on(t, u, args[3]);
}

// Bytes of the object from its word 1 on.
u32 object_tail(const void *o) {
  ScriptClass *c = jvm_object_class(o);
  if (!c) return 0;
  // An ordinary object gives its instance size less the first word: 24 bytes give 20. Sizes below
  // 4 give 0 instead of wrapping.
  if (!is_array_class(c)) return c->instance_size >= 4 ? c->instance_size - 4 : 0;
  const ScriptArray *a = (const ScriptArray *)o;
  // When the elements are stored elsewhere, just the rest of the array header follows word 1, so
  // the element bytes must not be counted.
  if (a->elements != (const void *)(a + 1)) return sizeof(ScriptArray) - 4;
  const u64 each = is_primitive(c->component) ? prim_size(c->component) : 4;
  // The sum is made in 64 bits and held at the 32-bit maximum, since a large length would
  // otherwise wrap to a small size. Ten floats add 40 bytes to the header's share.
  const u64 n = sizeof(ScriptArray) - 4 + (u64)a->length * each;
  return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : (u32)n;
}

// Truncated toward zero, held inside the integer's range.
s32 to_int(f32 v) {
  // NaN is the one value unequal to itself; it becomes 0.
  if (!(v == v)) return 0;
  // The limits are tested before the cast because converting an out-of-range float to an integer
  // is undefined in C++. The bound is 2147483648 because a float cannot hold 2147483647 exactly.
  if (v >= 2147483648.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return (s32)0x80000000u;
  return (s32)v;
}

}  // namespace

extern "C" {

// An algorithm value of 0x200 selects case 2, which hides the unit and makes the player its owner.
// The other cases do not clear that hidden flag, and case 0 leaves the owner as it was. Values 4
// to 15 keep the present update routine.
void UNIT_setUpdate(void *object, sMapUnit *u) {
  if (!u) return;
  switch ((xtk_field_word(object, "algorithm") >> 8) & 0xF) {
    case 0: u->update = MAP_updateUnitSequence; break;
    case 1:
      u->update = MAP_updateUnitPartsSequence;
      u->owner = nullptr;
      break;
    case 2:
      u->update = MAP_updateUnitPartsSequence;
      u->flags |= UNIT_F_HIDDEN;
      u->owner = GameLoopState.player;
      break;
    case 3:
      u->update = MAP_updateUnitPartsSequence2;
      u->owner = nullptr;
      break;
    default: break;
  }
}

// These two are plain functions because the group natives hand them to MAP_callUnitGroup as
// callbacks.
void unit_suspend(sMapUnit *u) { u->flags |= UNIT_F_SUSPENDED; }
void unit_resume(sMapUnit *u) { u->flags &= ~UNIT_F_SUSPENDED; }

// Generates one routine per axis. The letter is pasted into the native names used for logging, and
// form indexes those names, so it is checked first; other forms return without touching the
// result.
#define UNIT_SCALE_ROUTINE(fn, axis, letter)                                                        \
  void fn(int form, ScriptThread *t, u32 *args, u32 *result) {                                     \
    static const char *const names[2] = {"Java_zorv_Unit_scl" #letter "__IFZ", "Java_zorv_Unit_scl" #letter "__FFZ"}; \
    if (form == 0 || form == 1) scale(axis, form, t, args, result, names[form]);                   \
  }
UNIT_SCALE_ROUTINE(UNIT_sclX, 0, X)
UNIT_SCALE_ROUTINE(UNIT_sclY, 1, Y)
UNIT_SCALE_ROUTINE(UNIT_sclZ, 2, Z)
#undef UNIT_SCALE_ROUTINE

void UNIT_motion(int form, ScriptThread *t, u32 *args) {
  if (form != 0 && form != 1) return;
  u32 *result = nullptr;
  UNIT_PEER(form == 0 ? "Java_zorv_Unit_mtn__IIFZ" : "Java_zorv_Unit_mtn__IIIIIFZ");
  wait_on(t, u, peer_seq_motion(seq(u), form, args, SEQ_motionUnit, kRules));
}

// ---- the natives, in table order

void Java_zorv_Unit_rotYCNS__Ljava_lang_Object_IFFF(ScriptThread *, u32 *args, u32 *result) {
  // Both the unit and the character are checked before anything is written, so a bad argument
  // leaves a running sequence as it was. The update routine is chosen anew from the object's
  // "algorithm" field.
  UNIT_PEER("Java_zorv_Unit_rotYCNS__Ljava_lang_Object_IFFF");
  static u32 noted_object;
  sActor *chr = chr_arg(args[1], "Java_zorv_Unit_rotYCNS__Ljava_lang_Object_IFFF", &noted_object);
  if (!chr) return;
  UNIT_setUpdate(obj(args[0]), u);
  sUnitSequence &r = seq(u);
  r.request |= 0x4;
  // Rotation uses handler slot 1 and its matching frame count; the move constraint below uses slot
  // 0, so the two can be set side by side.
  r.handlers[1] = SEQ_rotYCNSUnitChr;
  r.rotate_target = chr;
  r.rotate_frames[1] = (s32)args[2];
  for (int i = 0; i < 3; i++) r.rotate_goal[i] = fl(args[3 + i]);
}

// The counterpart of rotYCNS for position: the integer is a joint number here, not a frame count,
// and the three floats are stored as the move's start values.
void Java_zorv_Unit_transCNS__Ljava_lang_Object_IFFF(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_transCNS__Ljava_lang_Object_IFFF");
  static u32 noted_object;
  sActor *chr = chr_arg(args[1], "Java_zorv_Unit_transCNS__Ljava_lang_Object_IFFF", &noted_object);
  if (!chr) return;
  UNIT_setUpdate(obj(args[0]), u);
  sUnitSequence &r = seq(u);
  r.request |= SEQ_MOVE;
  r.handlers[0] = SEQ_transCNSUnitChr;
  r.move_target = chr;
  for (int i = 0; i < 3; i++) r.move_start[i] = fl(args[3 + i]);
  r.constraint_joint = (s32)args[2];
}

// The angles are written into the script object's own fields; the call's result stays 0.
void Java_zorv_Unit_getRotate__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getRotate__");
  peer_rotate_to_fields(obj(args[0]), u->rotation, true);
}

// Unlike a window's signal, this one is not cleared by reading.
void Java_zorv_Unit_getSignal__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getSignal__");
  if (result) *result = u->signal;
}

void Java_zorv_Unit_getTranslate__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getTranslate__");
  peer_translate_to_fields(obj(args[0]), u->position);
}

void Java_zorv_Unit_invalidate__(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Unit_validate__(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_Unit_move__FFFZ(ScriptThread *t, u32 *a, u32 *r) { move(1, t, a, r, "Java_zorv_Unit_move__FFFZ"); }
void Java_zorv_Unit_move__IFFZ(ScriptThread *t, u32 *a, u32 *r) { move(0, t, a, r, "Java_zorv_Unit_move__IFFZ"); }

void Java_zorv_Unit_move__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  static u32 noted[2];
  spline_part(0, SEQ_moveUnitSPL, t, args, result, "Java_zorv_Unit_move__Lzorv_util_Spline_IZ", noted);
}

void Java_zorv_Unit_rotate__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  static u32 noted[2];
  spline_part(1, SEQ_rotateUnitSPL, t, args, result, "Java_zorv_Unit_rotate__Lzorv_util_Spline_IZ", noted);
}

void Java_zorv_Unit_move__ILjava_lang_Object_Z(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Unit_move__Ljava_lang_Object_FZ(ScriptThread *, u32 *, u32 *) {}

// The result is zeroed here because UNIT_motion is not given it.
void Java_zorv_Unit_mtn__IIFZ(ScriptThread *t, u32 *a, u32 *r) {
  if (r) *r = 0;
  UNIT_motion(0, t, a);
}

void Java_zorv_Unit_mtn__IIIIIFZ(ScriptThread *t, u32 *a, u32 *r) {
  if (r) *r = 0;
  UNIT_motion(1, t, a);
}

// The first two numbers are the axis and the form: form 1 for a float as first argument, form 0
// for an integer.
void Java_zorv_Unit_rotX__FFZ(ScriptThread *t, u32 *a, u32 *r) { rotate(0, 1, t, a, r, "Java_zorv_Unit_rotX__FFZ"); }
void Java_zorv_Unit_rotX__IFZ(ScriptThread *t, u32 *a, u32 *r) { rotate(0, 0, t, a, r, "Java_zorv_Unit_rotX__IFZ"); }
void Java_zorv_Unit_rotY__FFZ(ScriptThread *t, u32 *a, u32 *r) { rotate(1, 1, t, a, r, "Java_zorv_Unit_rotY__FFZ"); }
void Java_zorv_Unit_rotY__IFZ(ScriptThread *t, u32 *a, u32 *r) { rotate(1, 0, t, a, r, "Java_zorv_Unit_rotY__IFZ"); }
void Java_zorv_Unit_rotZ__FFZ(ScriptThread *t, u32 *a, u32 *r) { rotate(2, 1, t, a, r, "Java_zorv_Unit_rotZ__FFZ"); }
void Java_zorv_Unit_rotZ__IFZ(ScriptThread *t, u32 *a, u32 *r) { rotate(2, 0, t, a, r, "Java_zorv_Unit_rotZ__IFZ"); }

void Java_zorv_Unit_rotX__ILjava_lang_Object_Z(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Unit_rotX__Ljava_lang_Object_FZ(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Unit_rotY__ILjava_lang_Object_Z(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Unit_rotY__Ljava_lang_Object_FZ(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Unit_rotZ__ILjava_lang_Object_Z(ScriptThread *, u32 *, u32 *) {}
void Java_zorv_Unit_rotZ__Ljava_lang_Object_FZ(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_Unit_scale__Lzorv_util_Spline_IZ(ScriptThread *t, u32 *args, u32 *result) {
  static u32 noted[2];
  spline_part(3, SEQ_scaleUnitSPL, t, args, result, "Java_zorv_Unit_scale__Lzorv_util_Spline_IZ", noted);
}

void Java_zorv_Unit_sclX__FFZ(ScriptThread *t, u32 *a, u32 *r) { UNIT_sclX(1, t, a, r); }
void Java_zorv_Unit_sclX__IFZ(ScriptThread *t, u32 *a, u32 *r) { UNIT_sclX(0, t, a, r); }
void Java_zorv_Unit_sclY__FFZ(ScriptThread *t, u32 *a, u32 *r) { UNIT_sclY(1, t, a, r); }
void Java_zorv_Unit_sclY__IFZ(ScriptThread *t, u32 *a, u32 *r) { UNIT_sclY(0, t, a, r); }
void Java_zorv_Unit_sclZ__FFZ(ScriptThread *t, u32 *a, u32 *r) { UNIT_sclZ(1, t, a, r); }
void Java_zorv_Unit_sclZ__IFZ(ScriptThread *t, u32 *a, u32 *r) { UNIT_sclZ(0, t, a, r); }

void Java_zorv_Unit_setCollision__Z(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setCollision__Z");
  peer_flag(u->flags, UNIT_F_GROUND, args[1] != 0);
}

void Java_zorv_Unit_setRotate__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setRotate__");
  peer_rotate_from_fields(obj(args[0]), u->rotation);
}

void Java_zorv_Unit_setTranslate__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setTranslate__");
  peer_translate_from_fields(obj(args[0]), u->position);
}

// Goes to the model's record with the given number and leaves UNIT_F_HIDDEN alone; the overload
// below acts on that flag for the unit as a whole.
void Java_zorv_Unit_setVisible__IZ(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setVisible__IZ");
  MDL_setVisible(&u->model_record, (int)args[1], (int)args[2]);
}

void Java_zorv_Unit_setVisible__Z(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setVisible__Z");
  // The sense is inverted: true from the script clears the hidden flag.
  peer_flag(u->flags, UNIT_F_HIDDEN, !args[1]);
}

void Java_zorv_Unit_signal__I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_signal__I");
  // Cut to 8 bits, so 256 is stored as 0.
  u->signal = (u8)args[1];
}

void Java_zorv_Unit_start__ILjava_lang_Object_(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_start__ILjava_lang_Object_");
  void *o = obj(args[0]);
  sUnitSequence &r = seq(u);
  const u32 mode = args[1];
  // Stored for any mode, also for one the switch does not know, which then changes nothing else.
  r.update_mode = mode;
  switch (mode) {
    case 0: u->update = MAP_updateUnitDefault; break;
    // Mode 1 runs a script method on a thread of the object. The request is cleared first so that
    // no earlier sequence step counts as pending. The handlers are wiped after the thread is set
    // up, so anything placed in them up to then is dropped, and the update routine is chosen last.
    case 1: {
      r.request = 0;
      ScriptMethod *m = peer_find_method(o, args[2]);
      r.script_method = m;
      peer_run_thread(o, m, JTHREAD_defaultUnit);
      memset(r.handlers, 0, sizeof r.handlers);
      r.update_mode = 1;
      UNIT_setUpdate(o, u);
      break;
    }
    // Mode 4 is driven by sequences alone: no thread is set up, and the handlers keep their
    // values.
    case 4:
      r.request = 0;
      UNIT_setUpdate(o, u);
      break;
    // Mode 5 sets its update routine directly, so the "algorithm" field plays no part.
    case 5:
      r.request = 0;
      r.started = 0;
      u->update = MAP_updateUnitMPack;
      break;
    default: break;
  }
}

// Takes the running flag from the object's thread, if it has one, and copies the unit's position
// and rotation back into the object's fields, so the script sees where the unit stands. The update
// routine and the sequence request are left as they are.
void Java_zorv_Unit_stop__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_stop__");
  void *o = obj(args[0]);
  if (ScriptThread *th = JTHREAD_get(o)) th->flags &= ~JTHREAD_RUNNING;
  peer_translate_to_fields(o, u->position);
  peer_rotate_to_fields(o, u->rotation, false);
}

void Java_zorv_Unit_setParent__Ljava_lang_Object_I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setParent__Ljava_lang_Object_I");
  static u32 noted_object;
  sActor *parent = chr_arg(args[1], "Java_zorv_Unit_setParent__Ljava_lang_Object_I", &noted_object);
  if (!parent) return;
  s32 code = (s32)args[2];
  // With code 0x8003, accessory 3 is looked up on the parent and bit 15 is put back on the answer,
  // so the stored joint still shows its origin. A code without the bit is stored unchanged.
  if (code & kAccessory) code = ACT_jointGetAccessories(parent, code & 0x7FFF) | (s32)kAccessory;
  u->parent = parent;
  u->parent_joint = code;
  UNIT_setUpdate(obj(args[0]), u);
}

void Java_zorv_Unit_setArgs__III(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setArgs__III");
  const u32 offset = args[1], value = args[2], n = args[3];
  // The bytes come from a single argument word, hence the limit of 4. A count outside 1 to 4 is
  // ignored without a message.
  if (n < 1 || n > 4) return;
  // Checks the offset and the count together, so a write that starts inside the block but ends
  // beyond it is refused whole.
  if (!peer_bytes_inside(offset, n, MAP_UNIT_BLOCK_BYTES)) {
    pc_log("script: Unit.setArgs: %u bytes at %u leave the unit's block; nothing written", n, offset);
    return;
  }
  peer_args_set(u->block, offset, value, n);
}

// A bad offset or count answers 0 silently, so a script cannot tell it from a stored 0.
void Java_zorv_Unit_getArgs__II(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getArgs__II");
  const u32 offset = args[1], n = args[2];
  if (n < 1 || n > 4 || !peer_bytes_inside(offset, n, MAP_UNIT_BLOCK_BYTES)) return;
  if (result) *result = peer_args_get(u->block, offset, n);
}

// Copies from the object's word 1 on to the start of the unit's block. The first integer argument,
// args[1], is not read.
void Java_zorv_Unit_setArgs__ILjava_lang_Object_I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setArgs__ILjava_lang_Object_I");
  const u8 *o = (const u8 *)obj(args[2]);
  const s32 asked = (s32)args[3];
  if (asked <= 0) return;
  // The class is checked before object_tail, because a value that is no object would also measure
  // 0 and be reported as a cut copy.
  if (!jvm_object_class(o)) {
    static u32 noted_object;
    note_once(&noted_object, "script: %s: the argument is no script object; nothing done",
              "Java_zorv_Unit_setArgs__ILjava_lang_Object_I");
    return;
  }
  u32 n = (u32)asked;
  const u32 tail = object_tail(o);
  // The copy is cut to the smaller of the block and the object's tail: 100 bytes asked of an
  // object with a tail of 20 copies at most 20.
  if (n > MAP_UNIT_BLOCK_BYTES || n > tail) {
    static u32 noted;
    if (!noted) {
      noted = 1;
      pc_log("script: Unit.setArgs: %u bytes asked of an object of %u into a block of %u; the copy is cut", n, tail,
             MAP_UNIT_BLOCK_BYTES);
    }
    if (n > MAP_UNIT_BLOCK_BYTES) n = MAP_UNIT_BLOCK_BYTES;
    if (n > tail) n = tail;
  }
  // Four more than n, because the object's first word is skipped by the copy but lies in the span
  // read.
  if (!jvm_object_holds(o, 4 + n)) return;
  copyArgs(u->block, o + 4, (int)n);
}

void Java_zorv_Unit_setArgs__IIIII(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setArgs__IIIII");
  // Unsigned, so a negative row becomes a huge number and fails the range test.
  const u32 row = args[1];
  if (row >= kRows) {
    pc_log("script: Unit.setArgs: row %u is outside the unit's %u rows; nothing written", row, kRows);
    return;
  }
  // The four argument words are copied bit for bit, so they may be integers or floats. Row 2 fills
  // bytes 32 to 47.
  memcpy(u->block + row * 16, args + 2, 16);
}

void Java_zorv_Unit_getScale__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getScale__");
  const u32 v = peer_vector_result(s.scale, u->scale.x, u->scale.y, u->scale.z, u->scale.w);
  if (result) *result = v;
}

// The w of the unit's scale is left as it is.
void Java_zorv_Unit_setScale__FFF(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setScale__FFF");
  u->scale.x = fl(args[1]);
  u->scale.y = fl(args[2]);
  u->scale.z = fl(args[3]);
}

void Java_zorv_Unit_getSerial__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getSerial__");
  // The serial is the unit's index in MapUnit, the same index that finds its sequence.
  if (result) *result = (u32)(u - MapUnit);
}

void Java_zorv_Unit_mtnSetMask__I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_mtnSetMask__I");
  u->anim.curve_mask = (s16)args[1];
}

void Java_zorv_Unit_mtnGetRoot__ILzorv_util_Vector4f_(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_mtnGetRoot__ILzorv_util_Vector4f_");
  static u32 noted_vector;
  u32 *v = vector_arg(args[2], "Java_zorv_Unit_mtnGetRoot__ILzorv_util_Vector4f_", &noted_vector);
  // Unsigned as well, so the single test below also refuses negative kinds.
  const u32 kind = args[1];
  if (!v || kind > 2) return;
  const f32 *r = u->root[kind];
  // Kind 1 holds angles, which are turned into degrees for the script; kinds 0 and 2 are passed on
  // as stored.
  if (kind == 1)
    set_xyz(v, peer_degrees(r[0]), peer_degrees(r[1]), peer_degrees(r[2]));
  else
    set_xyz(v, r[0], r[1], r[2]);
}

void Java_zorv_Unit_getState__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getState__");
  // This is the raw request word, the same bits that rotYCNS and transCNS set.
  if (result) *result = seq(u).request;
}

void Java_zorv_Unit_getPivot__Lzorv_util_Vector4f_(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getPivot__Lzorv_util_Vector4f_");
  static u32 noted_vector;
  u32 *v = vector_arg(args[1], "Java_zorv_Unit_getPivot__Lzorv_util_Vector4f_", &noted_vector);
  const ZglVector &p = seq(u).pivot;
  if (v) set_xyz(v, p.x, p.y, p.z);
}

void Java_zorv_Unit_setPivot__FFF(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setPivot__FFF");
  ZglVector &p = seq(u).pivot;
  p.x = fl(args[1]);
  p.y = fl(args[2]);
  p.z = fl(args[3]);
}

void Java_zorv_Unit_getAxis__Lzorv_util_Vector4f_(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_getAxis__Lzorv_util_Vector4f_");
  static u32 noted_vector;
  u32 *v = vector_arg(args[1], "Java_zorv_Unit_getAxis__Lzorv_util_Vector4f_", &noted_vector);
  const f32 *a = seq(u).axis;
  // Here w is always written as 1, unlike getPivot, which keeps the vector's own w.
  if (v) peer_vector_set(v, a[0], a[1], a[2], 1.0f);
}

void Java_zorv_Unit_setAxis__FFFF(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setAxis__FFFF");
  for (int i = 0; i < 4; i++) seq(u).axis[i] = fl(args[1 + i]);
}

// Groups: the receiver only has to be a Unit; its own record is not used.
void Java_zorv_Unit_suspend__I(ScriptThread *, u32 *args, u32 *result) {
  if (result) *result = 0;
  // UNIT_PEER would refuse a Unit without a record, so just the class is tested. Nothing happens
  // while the class itself is absent.
  if (classJava_zorv_Unit && JNI_isInstanceOf(obj(args[0]), classJava_zorv_Unit))
    MAP_callUnitGroup((s32)args[1], unit_suspend);
}

void Java_zorv_Unit_resume__I(ScriptThread *, u32 *args, u32 *result) {
  if (result) *result = 0;
  if (classJava_zorv_Unit && JNI_isInstanceOf(obj(args[0]), classJava_zorv_Unit))
    MAP_callUnitGroup((s32)args[1], unit_resume);
}

// The elevator keeps a raw address inside the script object, that of its "py" field, so the object
// has to stay where it is while the task uses it. The address and the state must be set before the
// direct call at the end, which runs the first step at once.
void Java_zorv_Unit_initElevatorFunc__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_initElevatorFunc__");
  u->think = gefElevatorTask;
  u->elevator.script_height = (f32 *)xtk_field_address(obj(args[0]), "py");
  u->elevator.state = 0;
  gefElevatorTask(u);
}

void Java_zorv_Unit_map_shadow__I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_map_shadow__I");
  peer_flag(u->flags, UNIT_F_MAP_SHADOW, args[1] != 0);
}

void Java_zorv_Unit_renderCommand__I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_renderCommand__I");
  u->render_level = (s32)args[1];
}

void Java_zorv_Unit_setFilter__I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setFilter__I");
  // Script values 2 and 3 become 1 and 2; any other value turns the filter setting to 0.
  u->filter = args[1] == 2 ? 1 : args[1] == 3 ? 2 : 0;
}

void Java_zorv_Unit_setFilterParam__aF(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setFilterParam__aF");
  const ScriptArray *v = peer_primitive_array(args[1], 'F');
  if (!v) {
    pc_log("script: Unit.setFilterParam: not a float array; nothing set");
    return;
  }
  // Extra values are ignored, and a shorter array changes just the leading ones: two floats leave
  // parameters 2 and 3 as they were.
  const u32 n = v->length < (u32)kFilterValues ? v->length : (u32)kFilterValues;
  memcpy(u->filter_param, v->elements, n * sizeof(f32));
}

void Java_zorv_Unit_setShadow__II(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setShadow__II");
  u->shadow[0] = (s32)args[1];
  u->shadow[1] = (s32)args[2];
}

void Java_zorv_Unit_shadow_clip_scale__F(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_shadow_clip_scale__F");
  u->shadow_map_level = fl(args[1]);
}

void Java_zorv_Unit_shadow_map_id__I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_shadow_map_id__I");
  // The list takes eight parts. Further ones are dropped silently until shadow_map_reset empties
  // it.
  if (u->shadow_count < 0 || u->shadow_count >= 8) return;
  u->shadow_parts[u->shadow_count++] = (u16)args[1];
}

void Java_zorv_Unit_shadow_map_reset__(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_shadow_map_reset__");
  u->shadow_count = 0;
}

void Java_zorv_Unit_setSortOffset__F(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setSortOffset__F");
  // Goes through to_int because a script may pass NaN or a value beyond the integer's range.
  u->sort_offset = to_int(fl(args[1]));
}

void Java_zorv_Unit_setClip__I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setClip__I");
  peer_flag(u->flags, UNIT_F_CLIP, args[1] != 0);
}

void Java_zorv_Unit_setMonitorPrio__I(ScriptThread *, u32 *args, u32 *result) {
  UNIT_PEER("Java_zorv_Unit_setMonitorPrio__I");
  u->monitor_prio = args[1] != 0 ? 1 : 0;
}

}  // extern "C"

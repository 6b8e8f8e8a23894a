// zorv/Effect: field effects placed, tied to characters and map units and
// switched by scripts, and the screen fade. "peer" is a field scripts can
// write, so a native uses it only when it is one of the schedulers; a
// receiver that is no Effect or holds no scheduler does nothing, answers 0
// and is logged once per native. Chr and Unit arguments are class-checked.
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/field/screen_mask.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.1415927f;
// call__I refuses an "args" array shorter than this, and an array of exactly 3 words passes.
constexpr u32 kFadeWords = 3;  // colour, frames and kind are read by the fade

// There is one static vector for all effects. Each getScale call overwrites it, so the result of
// an earlier call changes with the next one, whichever effect is asked.
struct EffectState {
  u32 vector[5];  // the Vector4f getScale answers: type, z, y, x, w
  bool vector_registered;
};
EffectState s;

// Script references are 32-bit words, so a pointer is rebuilt by widening the word first.
void *obj(u32 word) { return (void *)(uintptr_t)word; }
f32 fl(u32 word) { return pc_bits_f32(word); }
f32 field_f(const void *o, const char *name) { return pc_bits_f32(xtk_field_word(o, name)); }
void set_field_f(void *o, const char *name, f32 v) { xtk_set_field_word(o, name, pc_f32_bits(v)); }

// The caller owns the flag, here a function-local static, so a native logs once in the life of the
// program. Where one flag serves two messages, as in call__I, the first to occur silences the
// other.
void note_once(u32 *noted, const char *native, const char *what) {
  if (*noted) return;
  *noted = 1;
  pc_log("script: %s: %s; nothing done", native, what);
}

// The class pointer is tested first, so while the class is not bound no object counts as an
// Effect.
bool is_effect(const void *o) { return classJava_zorv_Effect && JNI_isInstanceOf((void *)o, classJava_zorv_Effect); }

// The receiver's scheduler, or null (logged once per native). A null
// receiver is quietly nothing.
EffectScheduler *peer_of(const void *self, const char *native, u32 *noted) {
  if (!self) return nullptr;
  // The field is read again at each call and the scheduler is never cached, because a script may
  // have changed "peer" since the last native ran.
  EffectScheduler *e = xtk_peer_scheduler(self);
  if (!e) note_once(noted, native, "the receiver is no effect with a scheduler");
  return e;
}

// The result word may be the receiver's word: the receiver is read first.
#define EFFECT_PEER(native)                                \
  static u32 noted_;                                       \
  void *self = obj(args[0]);                               \
  EffectScheduler *e = peer_of(self, native, &noted_);     \
  (void)self;                                              \
  if (result) *result = 0;                                 \
  if (!e) return

// Only the value 1 sets the bit; every other word clears it. With flags 5 and bit 4, on = 1 leaves
// 5, while on = 0 or 2 gives 1. The remaining flags are kept.
void switch_flag(EffectScheduler *e, u32 bit, u32 on) { e->flags = on == 1 ? (e->flags | bit) : (e->flags & ~bit); }

// An int array whose elements all lie in the heap, or null.
const ScriptArray *int_array(u32 ref) {
  const ScriptArray *a = (const ScriptArray *)obj(ref);
  // The class is looked up before the length or the elements are read, so a word that refers to no
  // array is refused without trusting its contents.
  ScriptClass *c = jvm_object_class(a);
  if (!c || !is_array_class(c) || !is_primitive(c->component) || prim_letter(c->component) != 'I') return nullptr;
  // The byte count is formed in 64 bits so that it cannot wrap. A length of 0x40000001 gives
  // 0x100000004 and is refused; in 32 bits it would shrink to 4 and pass the heap test.
  const u64 n = (u64)a->length * 4u;
  if (n > 0xFFFFFFFFu || !jvm_elements_hold(a->elements, (u32)n)) return nullptr;
  return a;
}

}  // namespace

extern "C" {

// Unlike the other natives here, this one needs no scheduler. It takes "id" and "args" from the
// receiver's fields, so an Effect whose "peer" is empty can still make the call.
void Java_zorv_Effect_call__I(ScriptThread *, u32 *args, u32 *result) {
  static u32 noted;
  void *o = obj(args[0]);
  if (result) *result = 0;
  if (!o) return;
  if (!is_effect(o)) {
    note_once(&noted, "Java_zorv_Effect_call__I", "the receiver is no effect");
    return;
  }
  const ScriptArray *a = int_array(xtk_field_word(o, "args"));
  if (!a || a->length < kFadeWords) {
    note_once(&noted, "Java_zorv_Effect_call__I", "\"args\" is no int array of the fade's 3 words");
    return;
  }
  // The array's own storage is passed, not a copy, together with its full length, which may be
  // more than the three words required.
  FX_call((s32)args[1], (s32)xtk_field_word(o, "id"), (const s32 *)a->elements, (s32)a->length);
}

void Java_zorv_Effect_disp__Z(ScriptThread *, u32 *args, u32 *result) {
  // The macro declares self and e, clears the result and returns from the native when there is no
  // scheduler, so the code after it can use e unchecked.
  EFFECT_PEER("Java_zorv_Effect_disp__Z");
  // Any nonzero word shows the effect, unlike the flag switches, which want exactly 1. Showing
  // rewinds first even if the effect is already visible; hiding changes nothing but the visible
  // member.
  if (args[1]) {
    sefRewindEffectCf(e);
    e->visible = 1;
  } else {
    e->visible = 0;
  }
}

// The fourth component, w, keeps its value, and getScale reports it along with the other three.
void Java_zorv_Effect_setScale__FFF(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setScale__FFF");
  e->scale.x = fl(args[1]);
  e->scale.y = fl(args[2]);
  e->scale.z = fl(args[3]);
}

void Java_zorv_Effect_getScale__(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_getScale__");
  // Without the class there is no type word to give the vector, so the answer stays 0.
  if (!classJava_zorv_util_Vector4f) return;
  if (!s.vector_registered) {
    // Registered once, on the first successful call, with the address and the 20 bytes of the
    // static vector; later calls only rewrite its words.
    jvm_register_records(s.vector, sizeof s.vector);
    s.vector_registered = true;
  }
  s.vector[0] = (u32)(uintptr_t)classJava_zorv_util_Vector4f->type_block;
  // The order is reversed for x, y and z: a scale of (1, 2, 3) is stored as 3, 2, 1, followed by
  // w.
  s.vector[1] = pc_f32_bits(e->scale.z);
  s.vector[2] = pc_f32_bits(e->scale.y);
  s.vector[3] = pc_f32_bits(e->scale.x);
  s.vector[4] = pc_f32_bits(e->scale.w);
  if (result) *result = (u32)(uintptr_t)s.vector;
}

// The position is delivered through the receiver's own fields, and the result word stays 0. A
// script calls this first and then reads "px", "py" and "pz".
void Java_zorv_Effect_getTranslate__(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_getTranslate__");
  set_field_f(self, "px", e->position.x);
  set_field_f(self, "py", e->position.y);
  set_field_f(self, "pz", e->position.z);
}

// The reverse of getTranslate: the script must fill all three fields before the call, since each
// is copied even if only one was changed.
void Java_zorv_Effect_setTranslate__(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setTranslate__");
  e->position.x = field_f(self, "px");
  e->position.y = field_f(self, "py");
  e->position.z = field_f(self, "pz");
}

// The scheduler keeps radians and the script fields hold degrees: kPi / 2 is stored as 90.
void Java_zorv_Effect_getRotate__(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_getRotate__");
  set_field_f(self, "rx", e->rotation.x / kPi * 180.0f);
  set_field_f(self, "ry", e->rotation.y / kPi * 180.0f);
  set_field_f(self, "rz", e->rotation.z / kPi * 180.0f);
}

// Degrees from the fields become radians: 90 / 180 * kPi is about 1.5708. All three angles are
// taken, so stale fields are applied too.
void Java_zorv_Effect_setRotate__(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setRotate__");
  e->rotation.x = field_f(self, "rx") / 180.0f * kPi;
  e->rotation.y = field_f(self, "ry") / 180.0f * kPi;
  e->rotation.z = field_f(self, "rz") / 180.0f * kPi;
}

// The Chr and Unit forms: an argument without an actor or a unit of the
// tables is logged once by its native and changes nothing.
#define EFFECT_ARG(type, helper, native)                                        \
  static u32 noted_arg_;                                                       \
  type *peer_arg = helper(obj(args[1]));                                       \
  if (!peer_arg) {                                                             \
    note_once(&noted_arg_, native, "the argument has no peer of its class");   \
    return;                                                                    \
  }

void Java_zorv_Effect_setCaster__Lzorv_Chr_(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setCaster__Lzorv_Chr_");
  EFFECT_ARG(sActor, xtk_peer_actor, "Java_zorv_Effect_setCaster__Lzorv_Chr_");
  // Characters and map units have separate caster members, so setting one form leaves the other as
  // it was.
  e->actor = peer_arg;
}

void Java_zorv_Effect_setTarget__Lzorv_Chr_(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setTarget__Lzorv_Chr_");
  EFFECT_ARG(sActor, xtk_peer_actor, "Java_zorv_Effect_setTarget__Lzorv_Chr_");
  e->target = peer_arg;
}

void Java_zorv_Effect_setCaster__Lzorv_Unit_(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setCaster__Lzorv_Unit_");
  EFFECT_ARG(sMapUnit, xtk_peer_unit, "Java_zorv_Effect_setCaster__Lzorv_Unit_");
  e->casterObject = peer_arg;
  // The link runs both ways: the unit also learns its scheduler, replacing whatever link it held
  // before. The character form and both target forms write only to the scheduler.
  peer_arg->effect_link = e;
}

void Java_zorv_Effect_setTarget__Lzorv_Unit_(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setTarget__Lzorv_Unit_");
  EFFECT_ARG(sMapUnit, xtk_peer_unit, "Java_zorv_Effect_setTarget__Lzorv_Unit_");
  e->targetObject = peer_arg;
}

#undef EFFECT_ARG

// The offset is added to the current position, so calls accumulate: from x = 10, two calls with 5
// give 20. There is no separate offset to take back, and getTranslate reports the moved position.
void Java_zorv_Effect_setTransOffset__FFF(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setTransOffset__FFF");
  e->position.x += fl(args[1]);
  e->position.y += fl(args[2]);
  e->position.z += fl(args[3]);
}

void Java_zorv_Effect_getForceLoop__(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_getForceLoop__");
  // The answer is the masked flag itself, so a set flag reads as the value of SEF_F_LOOP and a
  // clear one as 0.
  if (result) *result = e->flags & SEF_F_LOOP;
}

void Java_zorv_Effect_setForceLoop__Z(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setForceLoop__Z");
  switch_flag(e, SEF_F_LOOP, args[1]);
}

void Java_zorv_Effect_getClip__(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_getClip__");
  if (result) *result = e->flags & SEF_F_CLIP;
}

void Java_zorv_Effect_setClip__Z(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setClip__Z");
  switch_flag(e, SEF_F_CLIP, args[1]);
}

void Java_zorv_Effect_clearEffect__(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_clearEffect__");
  // "peer" is not written here; the next native on this receiver looks the scheduler up afresh.
  sefClearEffectCf(e);
}

void Java_zorv_Effect_setMotion__Z(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_setMotion__Z");
  switch_flag(e, SEF_F_MOTION, args[1]);
}

void Java_zorv_Effect_noAttach__Z(ScriptThread *, u32 *args, u32 *result) {
  EFFECT_PEER("Java_zorv_Effect_noAttach__Z");
  // The sense is negative: 1 sets the no-attach bit and other values clear it.
  switch_flag(e, SEF_F_NO_ATTACH, args[1]);
}

}  // extern "C"

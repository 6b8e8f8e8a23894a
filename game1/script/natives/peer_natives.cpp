/*
 * Checks script arguments for the peer natives, moves values between script words and engine
 * structures, and makes script threads wait or start. The argument checks test the class and then
 * whether the storage lies in the heap, and return null so that a native can leave early. Floats
 * cross as bit patterns, and vectors are laid out as type, z, y, x, w. The log flags and result
 * vectors belong to the callers, so nothing is remembered here between calls.
 */
#include "game1/script/natives/peer_natives.h"

#include "game1/script/natives/chr.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

void note_once(u32 *noted, const char *native, const char *what) {
  if (*noted) return;
  *noted = 1;
  pc_log("script: %s: the argument is no %s; nothing done", native, what);
}

bool instance(const void *o, ScriptClass *c) { return c && JNI_isInstanceOf((void *)o, c); }

f32 field_f(const void *o, const char *name) { return pc_bits_f32(xtk_field_word(o, name)); }
void set_field_f(void *o, const char *name, f32 v) { xtk_set_field_word(o, name, pc_f32_bits(v)); }

}  // namespace

// Only a wait of 1 has an effect. The busy flag is set even without a thread; the thread itself
// yields only if it is of the rules' own kind or carries JTHREAD_PEER_WAIT.
void peer_wait(ScriptThread *t, u32 *flags, const void *peer, u32 wait, const PeerRules &rules) {
  if (wait != 1) return;
  *flags |= PEER_BUSY;
  if (!t) return;
  const bool peer_wait = (t->flags & JTHREAD_PEER_WAIT) != 0;
  if (t->kind != rules.own_thread && !peer_wait) return;
  // Only a thread with the peer-wait flag records what it waits for; one admitted by its kind
  // alone just yields.
  if (peer_wait) {
    t->wait_kind = rules.wait_kind;
    t->wait_target = (u32)(uintptr_t)peer;
    t->flags |= JTHREAD_WAITING;
  }
  t->resume_count = t->depth;
  t->flags |= JTHREAD_YIELDED;
}

const SplineRec *peer_spline_arg(u32 word, const char *native, u32 *noted) {
  void *o = peer_obj(word);
  // The size is checked as well as the class, because the caller will read a whole SplineRec
  // through the pointer.
  if (instance(o, classJava_zorv_util_Spline) && jvm_object_holds(o, sizeof(SplineRec))) return (const SplineRec *)o;
  note_once(noted, native, "spline");
  return nullptr;
}

const ScriptArray *peer_string_chars(u32 word) {
  // Eight bytes cover the type word and the reference to the characters, which is read as word 1
  // just below.
  if (!instance(peer_obj(word), classString) || !jvm_object_holds(peer_obj(word), 8)) return nullptr;
  const ScriptArray *c = (const ScriptArray *)peer_obj(((const u32 *)peer_obj(word))[1]);
  if (!jvm_object_holds(c, sizeof(ScriptArray)) || !jvm_elements_hold(c->elements, c->length)) return nullptr;
  return c;
}

const ScriptArray *peer_primitive_array(u32 word, char letter) {
  const ScriptArray *arr = (const ScriptArray *)peer_obj(word);
  ScriptClass *c = jvm_object_class(arr);
  if (!c || !is_array_class(c) || !is_primitive(c->component) || prim_letter(c->component) != (u32)letter)
    return nullptr;
  // Computed in 64 bits: 0x20000001 elements of 8 bytes make 0x100000008 and are refused instead
  // of wrapping to 8.
  const u64 n = (u64)arr->length * prim_size(c->component);
  if (n > 0xFFFFFFFFu || !jvm_elements_hold(arr->elements, (u32)n)) return nullptr;
  return arr;
}

u32 *peer_vector_arg(u32 word, const char *native, u32 *noted) {
  void *o = peer_obj(word);
  // 20 bytes are the type word and four floats.
  if (instance(o, classJava_zorv_util_Vector4f) && jvm_object_holds(o, 20)) return (u32 *)o;
  note_once(noted, native, "Vector4f");
  return nullptr;
}

// Word 0, the type, is left alone, so this also suits a vector a script passed in.
void peer_vector_set(u32 *v, f32 x, f32 y, f32 z, f32 w) {
  v[1] = pc_f32_bits(z);
  v[2] = pc_f32_bits(y);
  v[3] = pc_f32_bits(x);
  v[4] = pc_f32_bits(w);
}

// The vector lives in the caller's v and is overwritten by the next call with the same v. Without
// the class the answer is null.
u32 peer_vector_result(PeerVector &v, f32 x, f32 y, f32 z, f32 w) {
  if (!classJava_zorv_util_Vector4f) return 0;
  if (!v.registered) {
    jvm_register_records(v.words, sizeof v.words);
    v.registered = true;
  }
  v.words[0] = (u32)(uintptr_t)classJava_zorv_util_Vector4f->type_block;
  peer_vector_set(v.words, x, y, z, w);
  return (u32)(uintptr_t)v.words;
}

void peer_args_set(u8 *area, u32 offset, u32 value, u32 n) {
  // Lowest byte first, whatever the host's order: 0x1234 with n = 2 stores 34 12. n must not
  // exceed the 4 bytes held here.
  const u8 bytes[4] = {(u8)value, (u8)(value >> 8), (u8)(value >> 16), (u8)(value >> 24)};
  copyArgs(area + offset, bytes, (int)n);
}

// Reverses peer_args_set for n up to 4. The value is not sign-extended: a single byte FF reads as
// 255.
u32 peer_args_get(const u8 *area, u32 offset, u32 n) {
  u32 v = 0;
  for (u32 i = 0; i < n; i++) v |= (u32)area[offset + i] << (8 * i);
  return v;
}

ScriptMethod *peer_find_method(void *receiver, u32 name_word) {
  const ScriptArray *name = peer_string_chars(name_word);
  if (!name) return nullptr;
  StringUtf *n = loadConstString((const char *)name->elements, (int)name->length);
  // Only methods without arguments and without a result can be found.
  StringUtf *d = loadConstString("()V", 3);
  ScriptClass *c = jvm_object_class(receiver);
  return n && d && c ? findMethod(c, n, d) : nullptr;
}

void peer_run_thread(void *receiver, ScriptMethod *method, JThreadStep step) {
  ScriptThread *th = JTHREAD_get(receiver);
  if (!th) return;
  th->method = method;
  th->step = step;
  // The method and step are in place before the thread is initialised, and it is marked running
  // only afterwards.
  JNI_initThread(th);
  th->flags |= JTHREAD_RUNNING;
}

void peer_translate_to_fields(void *o, const ZglVector &p) {
  set_field_f(o, "px", p.x);
  set_field_f(o, "py", p.y);
  set_field_f(o, "pz", p.z);
}

// With degrees false the values are stored as they are; peer_rotate_from_fields always converts to
// radians, so it pairs with degrees true.
void peer_rotate_to_fields(void *o, const f32 r[3], bool degrees) {
  set_field_f(o, "rx", degrees ? peer_degrees(r[0]) : r[0]);
  set_field_f(o, "ry", degrees ? peer_degrees(r[1]) : r[1]);
  set_field_f(o, "rz", degrees ? peer_degrees(r[2]) : r[2]);
}

void peer_translate_from_fields(const void *o, ZglVector &p) {
  p.x = field_f(o, "px");
  p.y = field_f(o, "py");
  p.z = field_f(o, "pz");
}

void peer_rotate_from_fields(const void *o, f32 r[3]) {
  r[0] = peer_radians(field_f(o, "rx"));
  r[1] = peer_radians(field_f(o, "ry"));
  r[2] = peer_radians(field_f(o, "rz"));
}

// zorv/vm/System, zorv/vm/Thread, zorv/vm/Math and zorv/util/Format: the
// script machine's own services. Their quirks are kept (sin gives the
// cosine, toInt its argument, intBitsToFloat converts the value); what
// scripts hand them is checked before it is used.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/engine/scalar.h"
#include "game1/script/natives/natives.h"
#include "game1/script/vm_internal.h"
#include "game1/world/script_flags.h"
#include "platform/console/log.h"

namespace {

// Gives scripts array copying, waiting, thread control, random numbers, trigonometry and number
// formatting. Arguments arrive as raw 32-bit words, so references go through array_of, string_text
// or thread_listed, and floats are converted from their bits. A wait is only recorded in the
// thread by suspend; the native itself returns at once. Threads are created, given a target and
// then started, in that order. Three of the formatting natives share one static String, so a
// script must use its text before it formats the next value.
constexpr u32 kTextBytes = 255;

// The String of the Format natives: outside the heap so that a pop cannot
// take it away; its class words are set again at each use.
struct TmpString {
  // The first two words form the String object and the next three its byte array, in the field
  // order the script machine reads. Reordering them breaks both.
  u32 type;
  u32 value;  // the byte array below
  u32 array_type;
  u32 length;
  u32 elements;
  char text[kTextBytes + 1];
};

struct SystemState {
  TmpString tmp;
  bool tmp_registered = false;
};
SystemState ss;

// Compares addresses only and never reads through t, so a stray number from a script can be tested
// here without a fault.
bool thread_listed(const ScriptThread *t) {
  if (!t) return false;
  for (const ScriptThread *p = jthreadTop; p; p = p->next)
    if (p == t) return true;
  return false;
}

// Kind 1 waits for a number of frames, kind 2 for another thread and kind 3 for a menu or window;
// target and value are 0 where a kind has no use for them.
void suspend(ScriptThread *t, u8 kind, u32 target, u32 value) {
  t->wait_kind = kind;
  t->wait_target = target;
  t->wait_value = value;
  t->resume_count = t->depth;
  t->flags |= JTHREAD_WAITING;
}

// An array's class and its bytes, or null when the reference is none.
ScriptClass *array_of(u32 ref, u32 *bytes) {
  const ScriptArray *a = (const ScriptArray *)(uintptr_t)ref;
  ScriptClass *c = jvm_object_class(a);
  if (!c || !is_array_class(c)) return nullptr;
  // The size is worked out in 64 bits because a 32-bit product could wrap: 0x40000000 references
  // of 4 bytes would come to 0 and pass the check below.
  const u64 n = (u64)a->length * (is_primitive(c->component) ? prim_size(c->component) : 4);
  if (n > 0xFFFFFFFFu || !jvm_elements_hold(a->elements, (u32)n)) return nullptr;
  *bytes = (u32)n;
  return c;
}

// The text of a String object, or null.
const char *string_text(u32 ref, u32 *length) {
  if (!classString || !JNI_isInstanceOf((void *)(uintptr_t)ref, classString)) return nullptr;
  u32 bytes;
  const u32 value = ((const u32 *)(uintptr_t)ref)[1];
  if (!jvm_object_holds((const void *)(uintptr_t)ref, 8) || !array_of(value, &bytes)) return nullptr;
  const ScriptArray *a = (const ScriptArray *)(uintptr_t)value;
  *length = a->length;
  return (const char *)a->elements;
}

// Returns 0 until the String and byte classes are loaded. Each call overwrites the text of the
// last one, whose reference stays the same.
u32 tmp_string(const char *text) {
  ScriptClass *bytes = classByte ? lookupArray(classByte) : nullptr;
  if (!classString || !classString->type_block || !bytes) return 0;
  if (!ss.tmp_registered) {
    jvm_register_records(&ss.tmp, sizeof ss.tmp);
    ss.tmp_registered = true;
  }
  TmpString &s = ss.tmp;
  s.type = (u32)(uintptr_t)classString->type_block;
  s.value = (u32)(uintptr_t)&s.array_type;
  s.array_type = (u32)(uintptr_t)bytes->type_block;
  s.elements = (u32)(uintptr_t)s.text;
  const int n = snprintf(s.text, sizeof s.text, "%s", text);
  // snprintf returns the length the text would have had without the limit, so a 300-character text
  // gives 300 while only 255 characters are stored; the length must not exceed what is there.
  s.length = (u32)(n < (int)kTextBytes ? n : (int)kTextBytes);
  return (u32)(uintptr_t)&s;
}

}  // namespace

extern "C" {

// ---- zorv/vm/System

void Java_zorv_vm_System_arraycopy__Ljava_lang_Object_ILjava_lang_Object_II(ScriptThread *, u32 *args, u32 *) {
  const s32 from = (s32)args[1], to = (s32)args[3], count = (s32)args[4];
  u32 src_bytes = 0, dst_bytes = 0;
  ScriptClass *sc = array_of(args[0], &src_bytes), *dc = array_of(args[2], &dst_bytes);
  if (!sc || !dc) {
    pc_log("script: System.arraycopy between things that are no arrays; nothing copied");
    return;
  }
  // Elements of an array of arrays are references, whatever lies inside them.
  ScriptClass *e = dc->component;
  const u32 esize = is_primitive(e) ? prim_size(e) : 4;
  // Both ends are measured in the destination's element size, the one the copy uses. With 4-byte
  // elements, copying 4 from index 8 needs (8 + 4) * 4 = 48 bytes, so a source of 10 elements (40
  // bytes) is refused. The sums are 64-bit and cannot wrap.
  const u64 need_src = ((u64)(u32)from + (u32)count) * esize, need_dst = ((u64)(u32)to + (u32)count) * esize;
  if (from < 0 || to < 0 || count < 0 || need_src > src_bytes || need_dst > dst_bytes) {
    pc_log("script: System.arraycopy of %d elements from %d to %d lies outside its arrays; nothing copied", count,
           from, to);
    return;
  }
  const ScriptArray *s = (const ScriptArray *)(uintptr_t)args[0];
  ScriptArray *d = (ScriptArray *)(uintptr_t)args[2];
  // Source and destination may be the same array with overlapping ranges, as when a script shifts
  // elements by one, so memcpy would not do.
  memmove((u8 *)d->elements + (u32)to * esize, (const u8 *)s->elements + (u32)from * esize, (u32)count * esize);
}

void Java_zorv_vm_System_sleep__I(ScriptThread *t, u32 *args, u32 *) {
  // A thread that already waits keeps that wait; a second sleep does not replace or lengthen it.
  if (t->flags & JTHREAD_WAITING) return;
  const s32 frames = (s32)args[0];
  suspend(t, 1, 0, (u32)(frames < 0 ? 0 : frames));
}

void Java_zorv_vm_System_println__Ljava_lang_String_(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_vm_System_waitFor__Ljava_lang_Object_(ScriptThread *t, u32 *args, u32 *) {
  void *o = (void *)(uintptr_t)args[0];
  if ((classJava_zorv_Chr && JNI_isInstanceOf(o, classJava_zorv_Chr)) ||
      (classJava_zorv_Stage && JNI_isInstanceOf(o, classJava_zorv_Stage))) {
    ScriptThread *w = JTHREAD_get(o);
    // An object without a thread, or one whose thread is the caller, sets no wait and the script
    // runs on.
    if (w && w != t) suspend(t, 2, (u32)(uintptr_t)w, 0);
  } else if ((classJava_zorv_util_Menu && JNI_isInstanceOf(o, classJava_zorv_util_Menu)) ||
             (classJava_zorv_util_Window && JNI_isInstanceOf(o, classJava_zorv_util_Window))) {
    // Menus and windows are waited for by their own reference, not by a thread.
    suspend(t, 3, args[0], 0);
  }
}

void Java_zorv_vm_System_methodSignal__I(ScriptThread *, u32 *args, u32 *) {
  if (args[0]) SCRIPT_methodClearSet();
}

// ---- zorv/vm/Thread: the object is the thread record itself

void Java_zorv_vm_Thread_create__(ScriptThread *, u32 *, u32 *result) {
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_DEFAULT, 4, 64);
  if (result) *result = (u32)(uintptr_t)t;
}

void Java_zorv_vm_Thread_setTarget__Ljava_lang_Object_Ljava_lang_String_(ScriptThread *t, u32 *args, u32 *) {
  ScriptThread *th = (ScriptThread *)(uintptr_t)args[0];
  if (!thread_listed(th)) {
    jvm_thread_fail(t, "Thread.setTarget on something that is no script thread");
    return;
  }
  u32 length = 0;
  const char *name = string_text(args[2], &length);
  ScriptClass *c = jvm_object_class((void *)(uintptr_t)args[1]);
  StringUtf *n = name && length ? findConstString(name, (int)length) : nullptr;
  th->target = (void *)(uintptr_t)args[1];
  // The method must return void. An unknown class, an empty name or a name without such a method
  // leaves it null, and no error is raised here.
  th->method = c && n ? findMethod(c, n, TYPE_Void) : nullptr;
  th->step = JTHREAD_default;
}

void Java_zorv_vm_Thread_start__(ScriptThread *t, u32 *args, u32 *) {
  ScriptThread *th = (ScriptThread *)(uintptr_t)args[0];
  if (!thread_listed(th)) {
    jvm_thread_fail(t, "Thread.start on something that is no script thread");
    return;
  }
  JNI_initThread(th);
  // Set only after the thread has been initialised; setTarget alone does not make a thread run.
  th->flags |= JTHREAD_RUNNING;
}

void Java_zorv_vm_Thread_stop__(ScriptThread *t, u32 *args, u32 *) {
  ScriptThread *th = (ScriptThread *)(uintptr_t)args[0];
  if (!thread_listed(th)) {
    jvm_thread_fail(t, "Thread.stop on something that is no script thread");
    return;
  }
  // Only the running bit is cleared: the record, its target and its method are left as they are.
  th->flags &= ~JTHREAD_RUNNING;
}

// ---- zorv/vm/Math

void Java_zorv_vm_Math_random__(ScriptThread *, u32 *, u32 *result) {
  if (result) *result = zglLRand();
}

void Java_zorv_vm_Math_atan2__FF(ScriptThread *, u32 *args, u32 *result) {
  // The first argument is y and the second x, and the angle is in radians: (1, 0) gives about
  // 1.5708.
  if (result) *result = pc_f32_bits(atan2f(pc_bits_f32(args[0]), pc_bits_f32(args[1])));
}

void Java_zorv_vm_Math_cos__F(ScriptThread *, u32 *args, u32 *result) {
  if (result) *result = pc_f32_bits(zglSin(pc_bits_f32(args[0])));
}

void Java_zorv_vm_Math_sin__F(ScriptThread *, u32 *args, u32 *result) {
  if (result) *result = pc_f32_bits(zglCos(pc_bits_f32(args[0])));
}

// ---- zorv/util/Format

void Java_zorv_util_Format_floatToIntBits__F(ScriptThread *, u32 *args, u32 *result) {
  if (result) *result = args[0];
}

void Java_zorv_util_Format_intBitsToFloat__I(ScriptThread *, u32 *args, u32 *result) {
  if (result) *result = pc_f32_bits((f32)(s32)args[0]);
}

void Java_zorv_util_Format_toInt__Ljava_lang_String_(ScriptThread *, u32 *, u32 *) {}

// Unlike the other formatters this one makes a new String on the heap, so its result outlives
// later calls. It writes the character's number, not the character: 'A' gives "65", and 0xFFFF
// gives "-1" through the signed 16-bit cast.
void Java_zorv_util_Format_toString__C(ScriptThread *, u32 *args, u32 *result) {
  ScriptObject *o = classString ? newObject(classString) : nullptr;
  ScriptArray *a = o && classByte ? newArray(classByte, (int)kTextBytes) : nullptr;
  if (!a) {
    if (result) *result = 0;
    return;
  }
  char text[16];
  const int n = snprintf(text, sizeof text, "%d", (int)(s16)args[0]);
  memcpy(a->elements, text, (size_t)n);
  // The array was allocated with 255 bytes; its length is cut to the digits written so that
  // readers do not see the unused rest.
  a->length = (u32)n;
  ((u32 *)o)[1] = (u32)(uintptr_t)a;
  if (result) *result = (u32)(uintptr_t)o;
}

void Java_zorv_util_Format_toString__F(ScriptThread *, u32 *args, u32 *result) {
  char text[64];
  // Six decimals are written, so 1.5 gives "1.500000". The longest finite float takes 47
  // characters with its sign, which fits the buffer.
  snprintf(text, sizeof text, "%f", (double)pc_bits_f32(args[0]));
  if (result) *result = tmp_string(text);
}

void Java_zorv_util_Format_toString__I(ScriptThread *, u32 *args, u32 *result) {
  char text[16];
  snprintf(text, sizeof text, "%d", (s32)args[0]);
  if (result) *result = tmp_string(text);
}

void Java_zorv_util_Format_toString__Z(ScriptThread *, u32 *args, u32 *result) {
  char text[8];
  // Only the low byte counts, and the text is a number: true gives "1", not "true".
  snprintf(text, sizeof text, "%d", (int)(u8)args[0]);
  if (result) *result = tmp_string(text);
}

}  // extern "C"

// Native binding and the JNI layer: a native method is bound once, by the
// name built from its class, name and descriptor, to a row of
// `default_native`; the JNI_ calls are how the engine and the natives use
// the machine.
#include <cstring>

#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

constexpr u16 kUnboundNoted = 0x2000;  // a free method access bit: logged once
constexpr int kOverrides = 8;

struct JniState {
  NativeRow overrides[kOverrides] = {};
};
JniState js;

// The buffer is terminated again after each character, so a name holds at most 255. A longer one
// keeps its first 255 and sets overflow, which stops the lookup but still leaves text to log.
struct NameBuilder {
  char text[256];
  size_t n = 0;
  bool overflow = false;
  void put(char c) {
    if (n + 1 >= sizeof text) {
      overflow = true;
      return;
    }
    text[n++] = c;
    text[n] = 0;
  }
  void put(const char *s) {
    while (*s) put(*s++);
  }
};

}  // namespace

extern "C" {

s32 VMRegister[32];

// Overrides are searched first, so one can replace a default row, and one with a null fn hides it.
// default_native must end with a row whose name is null.
ScriptNative findNativeMethod(const char *name) {
  for (const NativeRow &r : js.overrides)
    if (r.name && strcmp(r.name, name) == 0) return r.fn;
  for (const NativeRow *r = default_native; r->name; r++)
    if (strcmp(r->name, name) == 0) return r->fn;
  return nullptr;
}

// Class zorv/Camera, method create and descriptor (I)V give Java_zorv_Camera_create__I: '('
// becomes the second underscore, and the scan stops at ')', so the return type has no part in the
// name.
ScriptNative resolveNativeMethod(ScriptMethod *m) {
  NameBuilder b;
  b.put("Java_");
  const StringUtf *cn = m->owner ? m->owner->name : nullptr;
  for (int i = 0; i < name_len(cn) && cn->text[i] != ';'; i++) b.put(cn->text[i] == '/' ? '_' : cn->text[i]);
  b.put('_');
  for (int i = 0; i < name_len(m->name); i++) {
    const char c = m->name->text[i];
    b.put(c == '(' || c == ')' || c == '/' || c == ';' ? '_' : c);
  }
  b.put('_');
  // Where each '[' landed, so that a name not found with 'a' there can be tried again with '_'.
  // From the ninth array on, the 'a' stays in both spellings.
  size_t arrays[8];
  int narrays = 0;
  for (int i = 0; i < name_len(m->descriptor); i++) {
    const char c = m->descriptor->text[i];
    if (c == ')') break;
    if (c == '[') {
      if (narrays < 8) arrays[narrays++] = b.n;
      b.put('a');
    } else {
      b.put(c == '(' || c == '/' || c == ';' ? '_' : c);
    }
  }
  ScriptNative fn = nullptr;
  if (!b.overflow) {
    fn = findNativeMethod(b.text);
    if (!fn && narrays) {
      for (int i = 0; i < narrays; i++) b.text[arrays[i]] = '_';
      fn = findNativeMethod(b.text);
      if (!fn)
        for (int i = 0; i < narrays; i++) b.text[arrays[i]] = 'a';
    }
  }
  if (fn) {
    m->code = (void *)fn;
  } else if (!(m->flags & kUnboundNoted)) {
    // m->code is left as it was, so a later call here looks the name up again; only the log line
    // is held back.
    m->flags |= kUnboundNoted;
    pc_log("script: native %s of %.*s.%.*s is not bound; its calls do nothing", b.text, name_len(cn), name_text(cn),
           name_len(m->name), name_text(m->name));
  }
  return fn;
}

void JNI_callMethod(ScriptThread *t, ScriptMethod *m, u32 *args, u32 *result) {
  if (!t || !m) return;
  if (t->flags & JTHREAD_RESTART) {
    // Drop every frame; a stale end or wait must not stop the new start.
    t->depth = 0;
    t->stack_used = 0;
    t->resume_count = 0;
    t->flags &= ~(JTHREAD_YIELDED | JTHREAD_RESUMING | JTHREAD_WAITING | JTHREAD_FINISHED | JTHREAD_RESTART |
                  JTHREAD_RETURNED);
  }
  if (t->flags & JTHREAD_WAITING) {
    JTHREAD_waitFor(t);
    if (t->flags & JTHREAD_WAITING) return;
  }
  // Some waits end with JTHREAD_YIELDED still set; the thread then stays put until that flag is
  // cleared elsewhere. *result is untouched on these early returns.
  if (t->flags & (JTHREAD_WAITING | JTHREAD_YIELDED)) return;
  virtualMachine(t, m, args, result);
}

void JNI_initThread(ScriptThread *t) {
  if (!t) return;
  t->flags = 0;
  t->depth = 0;
  t->stack_used = 0;
  t->resume_count = 0;
}

void JNI_pushFrame(void) { xheap_push(); }

void JNI_popFrame(void) {
  xheap_pop();
  xheap_current_clear();
}

void JNI_catchException(void) {
  if (void (*fn)(void) = jthreadResetFunc) {
    // Cleared before the call, so a reset that fn itself requests is kept for the next check.
    jthreadResetFunc = nullptr;
    fn();
  }
}

void JNI_threadException(ScriptThread *, ScriptMethod *) {}

void JNI_initSystem(void *region, u32 size) {
  initClassDB();
  xheap_init(0, region, size);
}

// Only the low five bits count: 32 reads register 0 and -1 reads register 31.
s32 JNI_getRegister(int n) { return VMRegister[n & 31]; }

}  // extern "C"

void jvm_native_override_for_tests(const char *name, ScriptNative fn) {
  if (!name) {
    for (NativeRow &r : js.overrides) r = NativeRow{nullptr, nullptr};
    return;
  }
  // Rows fill from the front and are emptied all together, so a name already present is met before
  // the first empty row. The name pointer is kept, so the string must outlive the override. With
  // all eight rows taken, a new name is ignored.
  for (NativeRow &r : js.overrides) {
    if (!r.name || strcmp(r.name, name) == 0) {
      r = NativeRow{name, fn};
      return;
    }
  }
}

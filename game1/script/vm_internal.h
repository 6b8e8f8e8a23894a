// What the files of the script machine share and nobody else needs.
#pragma once
#include "game1/script/vm.h"

enum : u16 {
  HEAP_TAG_TABLE = 2,
  HEAP_TAG_THREAD = 8,
  HEAP_TAG_FIELDS = 10,
  HEAP_TAG_METHODS = 11,
  HEAP_TAG_INTERFACES = 12,
  HEAP_TAG_OBJECT = 14,
  HEAP_TAG_TYPE = 15,
  HEAP_TAG_STRING = 20,
};

enum : u8 {
  POOL_UTF8 = 1,
  POOL_INTEGER = 3,
  POOL_FLOAT = 4,
  POOL_LONG = 5,
  POOL_DOUBLE = 6,
  POOL_CLASS = 7,
  POOL_STRING = 8,
  POOL_FIELDREF = 9,
  POOL_METHODREF = 10,
  POOL_IMETHODREF = 11,
  POOL_NAMETYPE = 12,
  POOL_RESOLVED_CLASS = 23,
  POOL_STRING_OBJECT = 24,
};

// Class states beyond the read/linked/initialised ones: static storage is
// laid out and linking is under way (a class met again here inherits from itself).
constexpr u16 CLASS_STATE_LINKING = 2;

// Where references may point: [base, base + bytes) inside the used heap, a
// registered record or (for array elements) a loaded pack.
bool jvm_heap_holds(const void *p, u32 bytes);
// The used heap [base, top), kept by the heap for the interpreter's fast checks.
struct JvmHeapView {
  uintptr_t base;
  uintptr_t used;
};
extern JvmHeapView jvm_heap_view;
inline bool jvm_heap_holds_fast(const void *p, u32 bytes) {
  const uintptr_t off = (uintptr_t)p - jvm_heap_view.base;
  return off <= jvm_heap_view.used && bytes <= jvm_heap_view.used - off;
}
bool jvm_object_holds(const void *p, u32 bytes);
bool jvm_elements_hold(const void *p, u32 bytes);
// The heap top at the newest mark: blocks at or above it go with the next pop.
const void *jvm_generation_start(void);

inline u8 *pool_tags(const ScriptClass *c) { return (u8 *)(uintptr_t)c->pool[0]; }
inline u32 prim_letter(const ScriptClass *c) { return (c->instance_size >> 8) & 0xFF; }
inline u32 prim_size(const ScriptClass *c) { return (c->instance_size >> 16) & 0xFF; }
inline bool is_primitive(const ScriptClass *c) { return (c->kind & SCRIPT_KIND_PRIMITIVE) != 0; }
inline bool is_array_class(const ScriptClass *c) { return c->component != nullptr; }
inline ScriptClass *type_class(const u32 *type_block) { return (ScriptClass *)(uintptr_t)type_block[0]; }

// Buckets of the string table and of the class entry pool.
constexpr int kJvmBuckets = 512;

// After a pop: drops the chain heads at or above `limit` of a table of 512
// chains (entries go in at the heads in allocation order); a table made
// above the limit goes itself.
template <typename Entry>
void jvm_trim_chains(Entry **&table, const void *limit) {
  if (!table) return;
  if ((const u8 *)table >= (const u8 *)limit) {
    table = nullptr;
    return;
  }
  for (int i = 0; i < kJvmBuckets; i++) {
    Entry *e = table[i];
    while (e && (const u8 *)e >= (const u8 *)limit) e = e->next;
    table[i] = e;
  }
}

// Interned names of the class loader the other files use.
StringUtf *jvm_name_peer(void);
// The thread that runs class initialisers at nesting level `level`, or null.
ScriptThread *jvm_init_thread(int level);
// After a pop: caches pointing at or above `limit` are dropped.
void jvm_classes_trim(void *limit);
void jvm_threads_trim(void *limit);
// The class world starts again (initVM).
void jvm_threads_reset(void);
// Reads a whole interned name as text for log lines.
inline int name_len(const StringUtf *s) { return s ? s->length : 0; }
inline const char *name_text(const StringUtf *s) { return s ? s->text : ""; }

// Methods proven once and rewritten into register code (prepared.cpp); the
// interpreter runs them there from every block start it can and steps
// through its checked loop for the rest.
struct JvmPrepared;
// A field access of prepared code: its field once resolved.
struct JvmFieldSite {
  ScriptField *field;  // null until resolved
  ScriptClass *owner;
  u32 letter;  // the field's type letter
  bool wide;   // the reference names a long or double
};
struct JvmFastExit {
  u32 pc;      // where the checked loop goes on, every stack element in its slot
  u32 depth;   // the stack depth there
  u32 length;  // run this many bytes of code, then come back; 0: run on to the end
  u32 value;   // the result of a return
  ScriptMethod **callee;  // a call: where its resolved method is kept
  JvmFieldSite *site;     // a field access met the first time
};
// 0: the register code cannot start there. A call stops the register code
// with every stack element in its slot; the interpreter makes it and goes on.
// A field access met the first time stops it the same way: the interpreter
// resolves the field (jvm_prepared_field) and steps the access.
enum : int {
  JVM_FAST_RETURN = 1,
  JVM_FAST_RETURN_VALUE = 2,
  JVM_FAST_STEP = 3,
  JVM_FAST_INVOKE = 4,
  JVM_FAST_FIELD = 5
};
// The method's register code, or null when it runs on the checked loop only.
const JvmPrepared *jvm_prepared(const ScriptMethod *m);
// Whether the register code can start at `pc` with the stack `depth` deep.
bool jvm_prepared_enters(const JvmPrepared *pp, u32 pc, s32 depth);
int jvm_prepared_run(const JvmPrepared *pp, u32 pc, s32 depth, u32 *locals, JvmFastExit *out);
// Code may have changed (heap reset or popped, packs loaded): prepare again.
// What is dropped is freed by jvm_prepared_release, when no call runs.
void jvm_prepared_forget(void);
void jvm_prepared_release(void);
u32 jvm_prepared_generation(void);
void jvm_prepared_field(JvmFieldSite *site, ScriptClass *owner, ScriptField *field);

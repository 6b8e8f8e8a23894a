// The first game's script machine: Java class files from "FL00" class packs,
// run by a bytecode interpreter on cooperative script threads, with every
// record in one bump heap that is released only by popping marks.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct ScriptClass;
struct ScriptThread;

// An interned name; names are compared by address.
struct StringUtf {
  StringUtf *next;   // next entry of the same bucket
  u16 bucket;        // 0 to 511
  u16 length;        // bytes
  const char *text;  // not necessarily zero-terminated
};
static_assert(sizeof(StringUtf) == 12);

struct ScriptField {
  StringUtf *name;
  u16 flags;   // access flags, 0x8000 reference or array, 0x4000 ConstantValue read
  u16 pad;
  void *type;  // the primitive class, or the interned descriptor (0x8000)
  u32 size;    // bytes (4 for references); after linking the stored constant's size
  u32 value;   // static: pool index, then the value's address; instance: byte offset
};
static_assert(sizeof(ScriptField) == 20);

struct ScriptMethod {
  StringUtf *name;
  StringUtf *descriptor;
  s16 arg_words;     // parameter words, this not counted
  u16 result_words;  // 0, 1 or 2
  ScriptClass *owner;
  u16 flags;         // access flags; 0x0100 native, 0x0008 static, 0x0800 "<init>"
  s16 vslot;         // -1 when none
  void *code;        // bytecode inside the pack, or the bound native
  u16 max_stack;
  u16 max_locals;
  u32 code_length;
};
static_assert(sizeof(ScriptMethod) == 32);

struct ScriptClass {
  u32 header;
  StringUtf *name;
  u16 access;  // 0x0200 interface; array classes 0x0411
  u16 kind;    // 0x0100 primitive class
  union {
    u32 super_index;          // until linked
    ScriptClass *super_class; // null for java/lang/Object
  };
  u32 *pool;
  u32 *type_block;
  ScriptField *fields;
  ScriptMethod *methods;
  u32 *interfaces;  // pool indexes until linked, then class records
  u16 pool_size;
  u16 vslot_count;
  u16 method_count;
  u16 interface_total;
  u16 field_count;
  u16 static_count;
  u16 interface_count;
  u16 state;          // 0 read, 1 array class, 4 linked, 5, 6, 8, 11 initialised
  u32 instance_size;  // primitive classes: byte 1 the type letter, byte 2 the element size
  ScriptClass *component;
};
static_assert(sizeof(ScriptClass) == 60);
static_assert(offsetof(ScriptClass, super_class) == 12 && offsetof(ScriptClass, pool_size) == 36);
static_assert(offsetof(ScriptClass, state) == 50 && offsetof(ScriptClass, component) == 56);

// Header word: the class's type block, whose first word is the class.
struct ScriptObject {
  u32 *type;
};
struct ScriptArray {
  u32 *type;
  u32 length;
  void *elements;  // just past this head, or text a String constant points at
};
static_assert(sizeof(ScriptArray) == 12);

enum : u16 {
  SCRIPT_ACC_STATIC = 0x0008,
  SCRIPT_ACC_NATIVE = 0x0100,
  SCRIPT_ACC_INTERFACE = 0x0200,
  SCRIPT_ACC_INIT = 0x0800,
  SCRIPT_FIELD_REF = 0x8000,
  SCRIPT_FIELD_CONST = 0x4000,
  SCRIPT_KIND_PRIMITIVE = 0x0100,
};

// One level of a script thread's call chain.
struct ScriptFrame {
  u16 pc;       // the byte after the opcode being executed
  u16 next_pc;  // the next instruction
  ScriptMethod *pending;  // the callee of the invoke at pc - 1
  u16 max_locals;
  u16 pad;
  u32 *locals;
  s16 stack_top;  // 0 when empty; the first push goes to slot 1
  u16 max_stack;
  u32 *stack;
};
static_assert(sizeof(ScriptFrame) == 24);

typedef void (*JThreadStep)(ScriptThread *thread);

struct ScriptThread {
  ScriptThread *previous;
  ScriptThread *next;
  u8 kind;       // JTHREAD_ALG_*
  u8 wait_kind;  // 1 sleep, 2 thread, 3 window, 4 Chr peer, 6 Unit peer, 7 event
  u16 pad;
  void *target;
  JThreadStep step;
  ScriptMethod *method;
  u32 flags;  // JTHREAD_*
  u32 *stack_area;
  ScriptFrame *frames;
  u32 wait_target;  // record, thread or object, or the frame counter of a sleep
  u32 wait_value;
  u16 stack_used;
  u16 stack_capacity;
  s16 resume_count;
  s16 depth;
  u16 frame_capacity;
  u16 pad2;
};
static_assert(sizeof(ScriptThread) == 56);

enum : u8 {
  JTHREAD_ALG_SYSTEM = 0,
  JTHREAD_ALG_CHR = 1,
  JTHREAD_ALG_STAGE = 2,
  JTHREAD_ALG_SCENE = 3,
  JTHREAD_ALG_DEFAULT = 4,
  JTHREAD_ALG_UNIT = 5,
};
enum : u32 {
  JTHREAD_YIELDED = 0x01,
  JTHREAD_RESUMING = 0x02,
  JTHREAD_WAITING = 0x04,
  JTHREAD_FINISHED = 0x08,
  JTHREAD_RUNNING = 0x10,
  JTHREAD_RESTART = 0x20,
  JTHREAD_PEER_WAIT = 0x40,
  JTHREAD_RETURNED = 0x80,
};

// The stage's engine record: a STAGE thread's target.
struct ScriptStageRecord {
  s16 id;
  u16 pad;
  u32 *stage;  // the Stage object
};
static_assert(sizeof(ScriptStageRecord) == 8);

// Class packs: a head, then groups of an 8-byte head and 16-byte entries.
// Offsets from the pack start until relocated, then addresses.
struct PdbHeader {
  u32 magic;  // "FL00"
  u16 relocated;
  u16 group_count;
  u32 size;
};
struct PdbGroup {
  u32 name;
  u16 name_length;
  u16 entry_count;
};
struct PdbEntry {
  u32 name;
  u16 name_length;
  u16 unused;
  u32 data;
  u32 size;
};
static_assert(sizeof(PdbHeader) == 12 && sizeof(PdbGroup) == 8 && sizeof(PdbEntry) == 16);
constexpr u32 PDB_MAGIC = 0x30304C46u;

// Byte cursor over outside data; reads past the end give 0 and set `error`.
struct DataBuffer {
  const u8 *begin;
  const u8 *pos;
  const u8 *end;
  u32 size;
  u32 (*get)(DataBuffer *cursor, int n);
  u32 error;
};

// The class entry pool's entry of a class name.
struct ClassEntry {
  StringUtf *name;
  ScriptClass *cls;  // null until read
  ClassEntry *next;
};

// A native: arguments from word 0 (the receiver first for an instance
// method); the result word may be the first argument word.
typedef void (*ScriptNative)(ScriptThread *thread, u32 *args, u32 *result);
struct NativeRow {
  const char *name;
  ScriptNative fn;
};

extern "C" {
// ---- heap and interned names
void xheap_init(int reuse, void *region, u32 size);
void *xmalloc(u32 size, u16 tag);
void xfree(void *data);
void xheap_push(void);
void xheap_pop(void);
void xheap_current_clear(void);
u32 xheap_info(u32 counters[32]);
u32 StringUtf_getHash(const char *text, int length);
StringUtf *StringUtf_create(int length);
StringUtf *loadConstString(const char *text, int length);
StringUtf *loadConstString2(const char *text, int length);
StringUtf *findConstString(const char *text, int length);
void reloadConstString(void *limit);
void reloadClassEntry(void *limit);
extern u32 constStringCount;

// ---- class packs and classes
void DataBuffer_init(DataBuffer *cursor, const void *data, u32 size, int big_endian);
u32 DataBuffer_getUByteAt(DataBuffer *cursor);
u32 DataBuffer_getUShortAt(DataBuffer *cursor);
u32 DataBuffer_getUIntAt(DataBuffer *cursor);
int DataBuffer_getBytes(DataBuffer *cursor, void *dest, u32 n);
u32 DataBuffer_getPos(DataBuffer *cursor);
void DataBuffer_setPos(DataBuffer *cursor, u32 pos);
void DataBuffer_seek(DataBuffer *cursor, int n);

void *PDB_getEntry(void *pack, PdbGroup **groups, int *count);
PdbEntry *PDB_findFile(void *pack, const char *path);
void *JNI_loadClassDB(int slot, void *pack);
void initClassDB(void);
extern void *classDB[8];

ClassEntry *lookupClassEntry(StringUtf *name);
ScriptClass *findClass(ClassEntry *entry);
int processClass(ScriptClass *cls, int level);
ScriptClass *readClass(DataBuffer *cursor, ScriptClass *cls);
ScriptClass *loadClass(StringUtf *name);
int loadStaticClass(ScriptClass **out, const char *name);
ScriptClass *getClass(int index, ScriptClass *cls);
ScriptClass *lookupArray(ScriptClass *element);
ScriptClass *loadArray(StringUtf *name);
ScriptArray *newArray(ScriptClass *element, int count);
ScriptObject *newObject(ScriptClass *cls);
ScriptClass *newClass(void);
ScriptClass *getClassFromSignature(const char *text);
ScriptClass *classFromSig(const char **cursor);
int sizeofDescripter(const char **cursor);
int methodDescripter(StringUtf *descriptor, int *args, int *result, char *letter);
ScriptClass *initWrapperClass(const char *name, char letter, int size);
ScriptField *lookupClassField(ScriptClass *cls, StringUtf *name, int is_static);
int getField(int index, ScriptClass *cls, int is_static, ScriptClass **found_class, ScriptField **found);
ScriptMethod *findMethodLocal(ScriptClass *cls, StringUtf *name, StringUtf *descriptor);
ScriptMethod *findMethod(ScriptClass *cls, StringUtf *name, StringUtf *descriptor);
ScriptMethod *getMethodSignatureClass(int index, ScriptClass *cls);
int instanceOf(ScriptClass *s, ScriptClass *t);
int JNI_isInstanceOf(void *object, ScriptClass *cls);
ScriptObject *Const2JavaString(StringUtf *text);
const char *JNI_searchClasses(void *pack, const char *list, int mode, int *index);
void initVM(void);
void JNI_loadNativeClass(void);
void JNI_loadClassLibrary(void *pack);

extern ScriptClass *classBoolean, *classByte, *classChar, *classShort, *classInt, *classLong,
    *classFloat, *classDouble;
extern ScriptClass *primitiveClassTable[16];
extern ScriptClass *classObject, *classStringBuffer, *classString;
extern StringUtf *NAME_Init, *NAME_Constructor, *TYPE_Void, *TYPE_Chr_talk, *TYPE_Stage_entered;
extern ScriptClass *classJava_zorv_vm_System, *classJava_zorv_util_Format, *classJava_zorv_util_Menu,
    *classJava_zorv_util_Window, *classJava_zorv_util_Input, *classJava_zorv_util_Layout,
    *classJava_zorv_util_Runtime, *classJava_zorv_util_Toolkit, *classJava_zorv_util_TCHParams,
    *classJava_zorv_util_Spline, *classJava_zorv_util_Vector4f, *classJava_zorv_Camera,
    *classJava_zorv_Effect, *classJava_zorv_Light, *classJava_zorv_Chr, *classJava_zorv_Enepc,
    *classJava_zorv_Unit, *classJava_zorv_Uwamono, *classJava_zorv_Stage, *classJava_zorv_Scene,
    *classJava_zorv_PlayControl, *classJava_zorv_Movie;

// ---- interpreter, natives, JNI layer
void virtualMachine(ScriptThread *thread, ScriptMethod *method, u32 *args, u32 *result);
void JNI_callMethod(ScriptThread *thread, ScriptMethod *method, u32 *args, u32 *result);
void JNI_initThread(ScriptThread *thread);
ScriptThread *JNI_createThread(int kind, int frames, int words);
void JNI_pushFrame(void);
void JNI_popFrame(void);
void JNI_catchException(void);
void JNI_threadException(ScriptThread *thread, ScriptMethod *method);
void JNI_initSystem(void *region, u32 size);
s32 JNI_getRegister(int n);
ScriptNative findNativeMethod(const char *name);
ScriptNative resolveNativeMethod(ScriptMethod *method);
extern s32 VMRegister[32];
extern const NativeRow default_native[402];

// ---- script threads
// The machine's debug switches: bits 0 memory, 1 init, 2 file, 3 exec, 4 monitor.
extern u32 vmDebugMask;
void JTHREAD_cntl(void);
ScriptThread *JTHREAD_get(void *owner);
void JTHREAD_waitFor(ScriptThread *thread);
void JTHREAD_default(ScriptThread *thread);
void JTHREAD_defaultScene(ScriptThread *thread);
void JTHREAD_defaultChr(ScriptThread *thread);
void JTHREAD_defaultUnit(ScriptThread *thread);
void JTHREAD_defaultStage(ScriptThread *thread);
extern ScriptThread *jthreadTop, *jthreadCurrent, *initVMThread;
extern void (*jthreadResetFunc)(void);
extern const char *const tiAlgName[6];
struct JThreadSymbol {
  JThreadStep fn;
  const char *name;
};
extern const JThreadSymbol tiSymbol[6];
const JThreadSymbol *JTHREAD_getSymbol(const JThreadSymbol *table, JThreadStep fn);
}

// ---- our own calls around the machine
// Checks a pack read from a file of `bytes` bytes before it is stored in a
// slot: magic, head, and every name and data range inside the pack.
bool jvm_pack_check(const void *pack, u32 bytes);
// Engine records that script objects stand for (windows, cameras, the play
// control) lie outside the heap; their owners register them so the
// interpreter accepts references into them.
void jvm_register_records(void *base, u32 bytes);
// The class of an object, or null when the reference is not a valid object.
ScriptClass *jvm_object_class(const void *object);
// The engine's debug text print, registered by whoever has it; none prints nothing.
typedef void (*JvmDebugPrint)(int x, int y, const char *format, ...);
void jvm_set_debug_print(JvmDebugPrint fn);
// Whether an event scene runs (the field state's event flag); waits of kind 7
// end when it answers 0 or none is registered.
void jvm_set_event_running(int (*fn)(void));
// Ends a thread from a native or the interpreter: logs, flags 0x01 and 0x08.
void jvm_thread_fail(ScriptThread *thread, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Tests put a function in a native row without changing the table; null clears.
void jvm_native_override_for_tests(const char *name, ScriptNative fn);
// Tests and benchmarks: true runs every method on the interpreter's checked
// loop alone, as before methods were prepared.
void jvm_prepared_off_for_tests(bool off);

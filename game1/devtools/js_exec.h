// The mini text-script interpreter: statements object.method(arguments);
// run against registered classes, each with a peer function and up to
// eight methods; arguments are typed literals, named constants or object
// references. Light script files are read back with it.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct sRsrcPool;

enum : s32 {
  JS_CONST_INTEGER = 1,
  JS_CONST_FLOAT = 2,
  JS_INTEGER = 3,
  JS_FLOAT = 4,
  JS_STRING = 5,
  JS_OBJECT = 6,
  JS_CLASS = 7,
  JS_METHOD = 8,
};
constexpr s32 JS_METHODS = 8, JS_ARGS = 8;
constexpr u32 JS_STATEMENT_BYTES = 1024, JS_TOKEN_BYTES = 512;

struct JsEntry {
  s32 kind;
  const char *name;  // null never matches
  u32 value;         // constant, class record or method function
};
static_assert(sizeof(JsEntry) == 12);

struct JsArgs {
  s32 count;
  s32 type[JS_ARGS];   // the eighth holds the object's peer until converted over
  u32 value[JS_ARGS];  // integers, float bits, text or peer pointers
};
static_assert(sizeof(JsArgs) == 68);

typedef void *(*JsPeerFunc)(s32 index);
typedef void (*JsMethodFunc)(JsArgs *args);

struct JsClass {
  const char *name;
  JsPeerFunc peer;
  s32 method_count;
  JsEntry methods[JS_METHODS];
};

extern "C" {
extern JsEntry *primitive;
extern JsClass *classes;
extern s32 numPrimitive, numClass;

// Tables of `entries` objects and `count` classes from the pool.
JsClass *JS_init(sRsrcPool *pool, s32 entries, s32 count);
void JS_loadClass(const char *name);
void JS_loadConstInteger(const char *name, s32 value);
void JS_classSetup(JsClass *record, JsPeerFunc peer);
void JS_classAddMethod(JsClass *record, const char *name, JsMethodFunc function);
JsEntry *JS_findObject(const char *text, JsEntry *table, s32 count);
void JS_checkArgs(JsArgs *args, s32 count, char **texts);
s32 JS_callMethod(JsClass *record, char delimiter);
// Every statement of [start, end).
void JS_exec(const char *start, const char *end);

// The light class of the light script files.
void *JS_classLight_getPeer(s32 index);
void JS_classLight_setColor(JsArgs *args);
void JS_classLight_setDirection2(JsArgs *args);
}

// The class named by `name` in the class table, or null.
JsClass *js_class_named(const char *name);
// Fresh tables over a small pool of their own with the light class in
// them, so that a light script read back sets the lights.
void js_register_light_class(void);

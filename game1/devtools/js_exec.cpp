/*
 * Runs script text as calls into C++ functions. JS_exec copies out one statement at a time,
 * run_statement looks its names up in the entry table, and JS_callMethod fetches the rest of the
 * call and hands typed arguments to the method found. They share the single position kept by
 * STR_tokenGetNext, so the order in which tokens are fetched matters. JS_init has to come first,
 * because the load functions add nothing until it has set the capacities; classes are then loaded,
 * set up and given methods.
 */
#include "game1/devtools/js_exec.h"

#include <cstdlib>
#include <cstring>

#include "game1/menu/text_token.h"
#include "game1/devtools/light_edit.h"
#include "game1/engine/math.h"
#include "game1/engine/studio.h"
#include "game1/stage/resource.h"

namespace {

constexpr char kStatementDelims[] = ".[](),";
constexpr char kArgDelims[] = ",()";

struct JsState {
  s32 cap_primitive = 0;
  s32 cap_class = 0;
};
JsState js;

JsEntry js_type_float = {JS_FLOAT, nullptr, 0};
JsEntry js_type_integer = {JS_INTEGER, nullptr, 0};
JsEntry js_type_string = {JS_STRING, nullptr, 0};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool starts_number(const char *t) { return is_digit(t[0]) || (t[0] == '-' && is_digit(t[1])); }

// A token copied into `buf` and trimmed.
char *take(const char *token, char *buf) {
  const size_t n = strnlen(token, JS_TOKEN_BYTES - 1);
  memcpy(buf, token, n);
  buf[n] = 0;
  return STR_trim(buf);
}

u32 float_bits(const char *t) {
  // strtof stops at the first character it cannot use, so the f ending 0.600f is ignored.
  const f32 f = strtof(t, nullptr);
  u32 v;
  memcpy(&v, &f, 4);
  return v;
}
f32 as_float(u32 v) {
  f32 f;
  memcpy(&f, &v, 4);
  return f;
}

void *peer_of(const JsClass *c, s32 index) { return c && c->peer ? c->peer(index) : nullptr; }

const JsEntry *method_of(const JsClass *c, const char *name) {
  for (s32 i = 0; i < c->method_count && i < JS_METHODS; ++i)
    if (c->methods[i].name && strcmp(c->methods[i].name, name) == 0) return &c->methods[i];
  return nullptr;
}

// An index in brackets: an integer literal ended by a closing bracket.
bool bracket_index(const char *token, char ended, s32 *index) {
  char buf[JS_TOKEN_BYTES];
  const char *t = take(token, buf);
  // The null table rules out named constants: a literal such as 2 passes, while 1.5 is a float and
  // fails.
  if (ended != ']' || JS_findObject(t, nullptr, 0) != &js_type_integer) return false;
  *index = (s32)strtol(t, nullptr, 10);
  return true;
}

void run_statement(char *statement) {
  for (char *tok = STR_tokenGetNext(statement, kStatementDelims); tok;
       tok = STR_tokenGetNext(nullptr, kStatementDelims)) {
    char buf[JS_TOKEN_BYTES];
    const char *name = take(tok, buf);
    const JsEntry *e = JS_findObject(name, primitive, numPrimitive);
    if (e && e->kind == JS_CLASS && e->value) JS_callMethod((JsClass *)(uintptr_t)e->value, STR_tokenGetType());
  }
}

sLightSet *studio_light() { return zglStudioGetLight2(); }

struct LightPool {
  alignas(16) u8 bytes[2048];
  sRsrcBlock items[4];
  sRsrcPool pool;
  bool ready = false;
};
LightPool light_pool;

}  // namespace

extern "C" {

JsEntry *primitive;
JsClass *classes;
s32 numPrimitive, numClass;

JsClass *JS_init(sRsrcPool *pool, s32 entries, s32 count) {
  numPrimitive = numClass = 0;
  js.cap_primitive = js.cap_class = 0;
  primitive = nullptr;
  classes = nullptr;
  if (entries > 0) primitive = (JsEntry *)RSRC_alloc(pool, (u32)entries * sizeof(JsEntry), &js);
  if (count > 0) classes = (JsClass *)RSRC_alloc(pool, (u32)count * sizeof(JsClass), &js);
  if (primitive) js.cap_primitive = entries;
  if (classes) js.cap_class = count;
  return classes;
}

void JS_loadClass(const char *name) {
  // Both tables are checked before either grows, so no class record is left without its entry.
  if (numClass >= js.cap_class || numPrimitive >= js.cap_primitive) return;
  JsClass &c = classes[numClass++];
  c = {};
  // Only the pointer is kept, so the text has to outlive the tables.
  c.name = name;
  primitive[numPrimitive++] = {JS_CLASS, name, (u32)(uintptr_t)&c};
}

void JS_loadConstInteger(const char *name, s32 value) {
  if (numPrimitive >= js.cap_primitive) return;
  primitive[numPrimitive++] = {JS_CONST_INTEGER, name, (u32)value};
}

// Has to precede JS_classAddMethod: the count goes back to 0, so methods added earlier are
// dropped.
void JS_classSetup(JsClass *record, JsPeerFunc peer) {
  if (!record) return;
  record->peer = peer;
  record->method_count = 0;
}

void JS_classAddMethod(JsClass *record, const char *name, JsMethodFunc function) {
  if (!record || record->method_count < 0 || record->method_count >= JS_METHODS) return;
  record->methods[record->method_count++] = {JS_METHOD, name, (u32)(uintptr_t)function};
}

// The table goes before the literals, and the first of equal names wins. A number is a float only
// if it contains a point: 5.0 is a float, 5 and 1e3 are integers.
JsEntry *JS_findObject(const char *text, JsEntry *table, s32 count) {
  if (!text) return nullptr;
  for (s32 i = 0; table && i < count; ++i)
    if (table[i].name && strcmp(table[i].name, text) == 0) return &table[i];
  if (starts_number(text)) return strchr(text, '.') ? &js_type_float : &js_type_integer;
  if (text[0] == '"') return &js_type_string;
  return nullptr;
}

// Works in place: the texts are trimmed and cut, and string values point into them, so they must
// stay alive until the method returns.
void JS_checkArgs(JsArgs *args, s32 count, char **texts) {
  if (count > JS_ARGS) count = JS_ARGS;
  if (count < 0) count = 0;
  for (s32 i = 0; i < count; ++i) {
    char *t = STR_trim(texts[i]);
    if (const JsEntry *e = JS_findObject(t, primitive, numPrimitive)) {
      switch (e->kind) {
        case JS_CONST_INTEGER: args->type[i] = JS_INTEGER, args->value[i] = e->value; break;
        case JS_CONST_FLOAT: args->type[i] = JS_FLOAT, args->value[i] = e->value; break;
        case JS_INTEGER: args->type[i] = JS_INTEGER, args->value[i] = (u32)strtol(t, nullptr, 10); break;
        case JS_FLOAT: args->type[i] = JS_FLOAT, args->value[i] = float_bits(t); break;
        case JS_STRING: {
          while (*t == '"') ++t;
          if (char *q = strchr(t, '"')) *q = 0;
          args->type[i] = JS_STRING, args->value[i] = (u32)(uintptr_t)t;
          break;
        }
        default: args->type[i] = 0, args->value[i] = (u32)(uintptr_t)t; break;
      }
      continue;
    }
    // An object reference: its name up to the first of ".[]", an index in
    // brackets after it. Split here: the statement's tokenizer goes on.
    const size_t n = strcspn(t, ".[]");
    // For light[2], n is 5 and ended is the opening bracket; the name becomes light and the index
    // 2. Without a usable index the peer function is asked for -1.
    const char ended = t[n];
    t[n] = 0;
    const JsEntry *e = JS_findObject(t, primitive, numPrimitive);
    if (!e) {
      args->type[i] = 0, args->value[i] = (u32)(uintptr_t)t;
      continue;
    }
    if (e->kind != JS_CLASS) continue;
    s32 index = -1;
    if (ended == '[') {
      char *num = t + n + 1;
      const size_t m = strcspn(num, "]");
      if (num[m] == ']') {
        num[m] = 0;
        if (JS_findObject(num, nullptr, 0) == &js_type_integer) index = (s32)strtol(num, nullptr, 10);
      }
    }
    args->type[i] = JS_OBJECT;
    args->value[i] = (u32)(uintptr_t)peer_of((const JsClass *)(uintptr_t)e->value, index);
  }
  args->count = count;
}

s32 JS_callMethod(JsClass *record, char delimiter) {
  if (!record) return 0;
  s32 index = -1;
  if (delimiter == '[') {
    char *t = STR_tokenGetNext(nullptr, kStatementDelims);
    if (!t || !bracket_index(t, STR_tokenGetType(), &index)) return 0;
    // In light[2].setColor nothing stands between the closing bracket and the point; this token is
    // fetched for its delimiter alone.
    if (!STR_tokenGetNext(nullptr, kStatementDelims) || STR_tokenGetType() != '.') return 0;
  } else if (delimiter != '.') {
    return 0;
  }
  char *m = STR_tokenGetNext(nullptr, kStatementDelims);
  if (!m) return 0;
  char name[JS_TOKEN_BYTES];
  const JsEntry *method = method_of(record, take(m, name));
  char store[JS_ARGS][JS_TOKEN_BYTES];
  char *texts[JS_ARGS];
  s32 count = 0;
  if (STR_tokenGetType() == '(') {
    while (char *a = STR_tokenGetNext(nullptr, kArgDelims)) {
      const char ended = STR_tokenGetType();
      char *t = take(a, store[count < JS_ARGS ? count : JS_ARGS - 1]);
      // Blank arguments are dropped and later ones move up: (1,,2) counts as two.
      if (*t && count < JS_ARGS) texts[count] = t, ++count;
      if (ended == ')') break;
    }
  }
  JsArgs args{};
  // Set before the conversion, which writes over this slot only when eight arguments were given.
  args.type[JS_ARGS - 1] = (s32)(uintptr_t)peer_of(record, index);
  JS_checkArgs(&args, count, texts);
  if (method && method->value) ((JsMethodFunc)(uintptr_t)method->value)(&args);
  return 1;
}

void JS_exec(const char *start, const char *end) {
  if (!start || !end) return;
  const char *p = start;
  char statement[JS_STATEMENT_BYTES];
  while (p < end) {
    while (p < end && (unsigned char)*p < 33) ++p;
    if (p >= end) return;
    if (*p == ';') {
      ++p;
      continue;
    }
    size_t n = 0;
    bool closed = false;
    while (p < end) {
      const char c = *p;
      if (c == ';') {
        closed = true;
        ++p;
        break;
      }
      // A semicolon in a comment does not end the statement; the newline after the comment is
      // copied like other text.
      if (c == '#' || (c == '/' && p + 1 < end && p[1] == '/')) {
        while (p < end && *p != '\n') ++p;
        continue;
      }
      // Characters past 1023 are dropped, but reading goes on to the semicolon so that the next
      // statement starts in the right place.
      if (n < sizeof statement - 1) statement[n++] = c;
      ++p;
    }
    // A last statement without its semicolon is lost.
    if (!closed) return;
    statement[n] = 0;
    run_statement(statement);
  }
}

void *JS_classLight_getPeer(s32 index) { return index == -1 ? (void *)"light" : nullptr; }

void JS_classLight_setColor(JsArgs *args) {
  if (!args || args->count < 4) return;
  const s32 n = (s32)args->value[0];
  if (n < 0 || n > 3) return;
  ZglVector c;
  f32 *rgb = &c.x;
  // The type of the first component decides for all three: integers run to 255, so 255 becomes 1.0
  // and 51 becomes 0.2; otherwise the values are float bits.
  for (int k = 0; k < 3; ++k)
    rgb[k] = args->type[1] == JS_INTEGER ? (f32)(s32)args->value[1 + k] / 255.0f : as_float(args->value[1 + k]);
  sLightSet *set = studio_light();
  c.w = n == 0 ? set->ambient.w : set->parallel[n - 1].colour.w;
  if (n == 0)
    zglLightIntensityAmbient(set, &c);
  else
    zglLightIntensityParallel(set, n - 1, &c);
  // updateLight writes its selected entry to the studio light on each frame, so without this
  // reload it would put the old colour back.
  initLight2();
}

void JS_classLight_setDirection2(JsArgs *args) {
  if (!args || args->count < 4) return;
  const s32 n = (s32)args->value[0];
  if (n < 1 || n > 3) return;
  // The types are not looked at: the components must be written with a point, as 1.0, because
  // their bits are read as floats.
  const ZglVector d = {as_float(args->value[1]), as_float(args->value[2]), as_float(args->value[3]), 0};
  zglLightDirection(studio_light(), n - 1, &d);
  initLight2();
}

}  // extern "C"

JsClass *js_class_named(const char *name) {
  for (s32 i = 0; name && i < numClass; ++i)
    if (classes[i].name && strcmp(classes[i].name, name) == 0) return &classes[i];
  return nullptr;
}

void js_register_light_class(void) {
  LightPool &lp = light_pool;
  if (!lp.ready) {
    lp.pool = {};
    lp.pool.base = lp.bytes;
    lp.pool.capacity = (s32)sizeof lp.bytes;
    lp.pool.items = lp.items;
    lp.pool.slots = (u16)(sizeof lp.items / sizeof lp.items[0]);
    lp.ready = true;
  }
  // Each call starts the pool afresh, so class pointers from an earlier call must not be used.
  RSRC_init(&lp.pool);
  // 16 entries of 12 bytes and 4 classes of 108 need 624 of the pool's 2048 bytes.
  JS_init(&lp.pool, 16, 4);
  JS_loadClass("light");
  JsClass *c = js_class_named("light");
  JS_classSetup(c, JS_classLight_getPeer);
  JS_classAddMethod(c, "setColor", JS_classLight_setColor);
  JS_classAddMethod(c, "setDirection2", JS_classLight_setDirection2);
}

// zorv/util/Window and zorv/util/Menu: the script object is the component
// slot itself, stamped with the class's instance word.
#include <cstdio>
#include <cstring>

#include "game1/script/natives/natives.h"
#include "game1/script/natives/twin.h"
#include "game1/script/vm_internal.h"
#include "platform/console/types.h"

namespace {

// The most queries taken from one array; it sizes the reference list, the text buffers and the
// pointer list alike.
constexpr u32 kStrings = 32;

// The reference is only compared with slot addresses until one matches, so a stale or made-up
// value is not read through. The kind check then keeps a menu from being used as a window. A zero
// reference matches no slot and gives null; a caller with fewer kinds repeats one.
TwComponent *component_of(u32 ref, u16 kind_a, u16 kind_b, u16 kind_c) {
  TwComponent *c = (TwComponent *)(uintptr_t)ref;
  for (TwComponent &slot : tcomponent) {
    if (&slot != c) continue;
    const s32 k = twin_kind(c);
    return k == kind_a || k == kind_b || k == kind_c ? c : nullptr;
  }
  return nullptr;
}
TwComponent *window_of(u32 ref) { return component_of(ref, TW_WINDOW, TW_FIELD_WINDOW, TW_SCENE_WINDOW); }
TwComponent *menu_of(u32 ref) { return component_of(ref, TW_MENU, TW_MENU, TW_MENU); }

// The characters of a String object, or null.
const char *string_bytes(u32 ref, s32 *length) {
  void *o = (void *)(uintptr_t)ref;
  if (!classString || !o || !JNI_isInstanceOf(o, classString) || !jvm_object_holds(o, 8)) return nullptr;
  const ScriptArray *a = (const ScriptArray *)(uintptr_t)((const u32 *)o)[1];
  ScriptClass *c = jvm_object_class(a);
  // The length is used as a byte count, one byte per character. No terminator is promised, so the
  // length has to travel with the pointer.
  if (!c || !is_array_class(c) || !jvm_elements_hold(a->elements, a->length)) return nullptr;
  *length = (s32)a->length;
  return (const char *)a->elements;
}

// The String references of a String array, at most `cap`; the count.
u32 string_array(u32 ref, u32 *out, u32 cap) {
  const ScriptArray *a = (const ScriptArray *)(uintptr_t)ref;
  ScriptClass *c = jvm_object_class(a);
  if (!c || !is_array_class(c) || is_primitive(c->component)) return 0;
  // The product is tested in 64 bits first: a length of 0x40000001 would wrap to 4 bytes in 32
  // bits and pass the second check.
  if ((u64)a->length * 4 > 0xFFFFFFFFu || !jvm_elements_hold(a->elements, a->length * 4)) return 0;
  const u32 n = a->length < cap ? a->length : cap;
  memcpy(out, a->elements, 4 * n);
  return n;
}

// A String's text as a zero-ended copy in `buf`.
const char *string_copy(u32 ref, char *buf, u32 cap) {
  s32 n = 0;
  const char *t = string_bytes(ref, &n);
  if (!t) return nullptr;
  // One byte is kept for the terminator, so 300 characters in a 256-byte buffer become 255 and a
  // zero.
  if ((u32)n >= cap) n = (s32)cap - 1;
  memcpy(buf, t, (size_t)n);
  buf[n] = 0;
  return buf;
}

// Writing the class's type block into the slot is what lets the bare component pass as a script
// object of that class.
void stamp(TwComponent *c, ScriptClass *cls) {
  if (c && cls && cls->type_block) c->class_word = (u32)(uintptr_t)cls->type_block;
}

void print(TwComponent *w, const char *text) {
  if (w) MSG_print2(w, text, -1);
}

}  // namespace

extern "C" {

// There is no receiver here: args[0] is the window type. Types other than 0 and 1 still give a
// stamped window, but neither init routine runs on it.
void Java_zorv_util_Window_create__I(ScriptThread *, u32 *args, u32 *result) {
  TwComponent *w = classJava_zorv_util_Window ? TWIN_create2(-1) : nullptr;
  if (w) {
    stamp(w, classJava_zorv_util_Window);
    if (args[0] == 0) TWIN_initCF(w);
    if (args[0] == 1) TWIN_initScene(w);
  }
  if (result) *result = (u32)(uintptr_t)w;
}

// Reading consumes the signal: it is set to 0, so a second call answers 0 until a new one arrives.
// A bad receiver answers 0 as well.
void Java_zorv_util_Window_getSignal__(ScriptThread *, u32 *args, u32 *result) {
  TwComponent *w = window_of(args[0]);
  s32 v = 0;
  if (w) {
    v = w->signal;
    w->signal = 0;
  }
  if (result) *result = (u32)v;
}

// The value is cut to 16 bits, so 0x10001 is stored as 1.
void Java_zorv_util_Window_signal__I(ScriptThread *, u32 *args, u32 *) {
  if (TwComponent *w = window_of(args[0])) w->signal = (s16)args[1];
}

// Control calls go in as "/[...]" command text through the same print routine as messages.
void Java_zorv_util_Window_clear__(ScriptThread *, u32 *args, u32 *) { print(window_of(args[0]), "/[clear()]"); }

void Java_zorv_util_Window_close__(ScriptThread *, u32 *args, u32 *) { print(window_of(args[0]), "/[close()]"); }

// The longest number, -2147483648, makes a command of 23 characters, well inside the buffer.
void Java_zorv_util_Window_waitkey__I(ScriptThread *, u32 *args, u32 *) {
  char buf[64];
  snprintf(buf, sizeof buf, "/[waitkey(%d)]", (s32)args[1]);
  print(window_of(args[0]), buf);
}

void Java_zorv_util_Window_wait__I(ScriptThread *, u32 *args, u32 *) {
  char buf[64];
  snprintf(buf, sizeof buf, "/[wait(%d)]", (s32)args[1]);
  print(window_of(args[0]), buf);
}

// Both commands travel in one string, with the key wait ahead of the close.
void Java_zorv_util_Window_closeWaitKey__(ScriptThread *, u32 *args, u32 *) {
  print(window_of(args[0]), "/[waitkey(0);close()]");
}

void Java_zorv_util_Window_print__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *) {
  TwComponent *w = window_of(args[0]);
  s32 n = 0;
  const char *t = string_bytes(args[1], &n);
  if (w && t) MSG_print2(w, t, n);
}

// At most 256 entries are printed, in array order. Entries that are no String are skipped, and the
// integer argument is not read.
void Java_zorv_util_Window_print__aLjava_lang_String_I(ScriptThread *, u32 *args, u32 *) {
  TwComponent *w = window_of(args[0]);
  if (!w) return;
  u32 refs[256];
  const u32 n = string_array(args[1], refs, 256);
  for (u32 i = 0; i < n; ++i) {
    s32 len = 0;
    if (const char *t = string_bytes(refs[i], &len)) MSG_print2(w, t, len);
  }
}

// The two size arguments are not read; the call just runs the init routine on the window.
void Java_zorv_util_Window_setSize__II(ScriptThread *, u32 *args, u32 *) {
  if (TwComponent *w = window_of(args[0])) TWIN_init2(w);
}

void Java_zorv_util_Window_setLocation__II(ScriptThread *, u32 *args, u32 *) {
  if (TwComponent *w = window_of(args[0])) {
    w->flags &= ~TW_NEAR_OWNER;
    // The words go through s32 first so that negative coordinates survive: 0xFFFFFFF6 becomes -10,
    // not 4294967286.
    w->x = (f32)(s32)args[1];
    w->y = (f32)(s32)args[2];
  }
}

void Java_zorv_util_Window_setName__Ljava_lang_String_(ScriptThread *, u32 *, u32 *) {}

void Java_zorv_util_Menu_create__(ScriptThread *, u32 *, u32 *result) {
  TwComponent *m = classJava_zorv_util_Menu ? TMENU_create(-1) : nullptr;
  stamp(m, classJava_zorv_util_Menu);
  if (result) *result = (u32)(uintptr_t)m;
}

void Java_zorv_util_Menu_addQuery__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *) {
  char buf[1024];
  TwComponent *m = menu_of(args[0]);
  if (const char *t = m ? string_copy(args[1], buf, sizeof buf) : nullptr) TMENU_addQuery(m, t);
}

void Java_zorv_util_Menu_addQuery__aLjava_lang_String_I(ScriptThread *, u32 *args, u32 *) {
  TwComponent *m = menu_of(args[0]);
  if (!m) return;
  u32 refs[kStrings];
  const u32 n = string_array(args[1], refs, kStrings);
  // Static storage keeps these 8 KB off the stack; the next call overwrites the texts.
  static char texts[kStrings][256];
  const char *list[kStrings];
  for (u32 i = 0; i < n; ++i) {
    list[i] = string_copy(refs[i], texts[i], sizeof texts[i]);
    // An unreadable entry becomes an empty text instead of being dropped, so the entries after it
    // keep their positions.
    if (!list[i]) {
      texts[i][0] = texts[i][1] = texts[i][2] = 0;
      list[i] = texts[i];
    }
  }
  TMENU_addQuery2(m, list, (s32)n);
}

void Java_zorv_util_Menu_addItem__Ljava_lang_String_(ScriptThread *, u32 *args, u32 *) {
  char buf[1024];
  TwComponent *m = menu_of(args[0]);
  if (const char *t = m ? string_copy(args[1], buf, sizeof buf) : nullptr) TMENU_addItem(m, t);
}

// Decision 255 and a bad receiver both answer -1; with any other decision the cursor's row is
// answered.
void Java_zorv_util_Menu_getSelected__(ScriptThread *, u32 *args, u32 *result) {
  TwComponent *m = menu_of(args[0]);
  s32 v = -1;
  if (m) v = m->menu.decision == 255 ? -1 : m->menu.cursor;
  if (result) *result = (u32)v;
}

void Java_zorv_util_Menu_setLocation__II(ScriptThread *, u32 *args, u32 *) {
  if (TwComponent *m = menu_of(args[0])) {
    m->x = (f32)(s32)args[1];
    m->y = (f32)(s32)args[2];
  }
}

void Java_zorv_util_Menu_setVisible__Z(ScriptThread *, u32 *, u32 *) {}

// The cursor is not moved here: the row is left as a request and the flag announces it. Asking for
// the current row posts nothing.
void Java_zorv_util_Menu_setCursor__I(ScriptThread *, u32 *args, u32 *) {
  TwComponent *m = menu_of(args[0]);
  if (!m || (s32)args[1] == m->menu.cursor) return;
  m->menu.requested = (s8)args[1];
  m->flags |= TW_CURSOR_REQUEST;
}

}  // extern "C"

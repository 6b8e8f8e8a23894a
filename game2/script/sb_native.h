// The second game's script natives: the registry of owners and their
// {name, function} rows, native ids, the argument and image-data accessors
// natives use, and the field and battle registration sets.
#pragma once
#include "game2/script/sb_thread.h"
#include "platform/console/types.h"

constexpr int SB_NATIVE_OWNERS = 1536;
constexpr int SB_NATIVE_METHODS = 2048;

using SbNativeFn = s32 (*)(SbThread *thread, s32 *block);

struct SbNativeMethod {
  const char *name;  // null ends a table
  SbNativeFn fn;
};

struct SbNativeOwner {
  const char *name;
  const SbNativeMethod *first;  // its first row in the flat table
  s32 count;
};

// Argument tags.
constexpr s32 SB_TAG_ABSENT = 0;
constexpr s32 SB_TAG_TEXT = 3;

extern "C" {
// 1 when registered, 0 when a limit was reached (earlier rows stay).
s32 sbNativeOwnerAdd(const char *name, const SbNativeMethod *table);
void sbResetNativeCounts(void);
// owner index << 16 | row index, or -1.
s32 sbFindNative(const char *owner, const char *name);
s32 VM_PLUGIN_CNT_GET(SbThread *thread);
// Value and tag of argument i (1-based). An index of 0 or past the count
// marks the thread's fault (it ends once the native returns) and answers 0.
s32 vmArgGet(SbThread *thread, s32 i);
s32 vmArgGetHigh(SbThread *thread, s32 i);
// 1 when i is past the count or argument i's tag has a low byte of 0.
s32 vmArgTagIsZero(SbThread *thread, s32 i);
// Global n of the thread's image. Outside it: the thread's fault, and a
// zeroed scratch block of 64 words in place of the global.
s32 *vmEntryGet(SbThread *thread, s32 n);
// Global (global n + m).
s32 *vmSubEntryGet(SbThread *thread, s32 n, s32 m);
// The text of a text key in the image's library, null for none.
const char *vmKeyedEntryGet(SbThread *thread, s32 key);
void wordCopyUnaligned(void *dst, const void *src);
// The field set (after sbInit, and again after a battle).
void scriptRegisterModules(void);
// Empties the registry and registers the battle set.
void runtimeInit(void);
}

// The function of a native id, null when the id names no registered row.
SbNativeFn sb_native_function(s32 id);
// The name of a native id's row, null for none.
const char *sb_native_name(s32 id);
s32 sb_native_owner_count(void);
s32 sb_native_method_count(void);
const SbNativeOwner *sb_native_owner(s32 index);
// Marks the thread's fault from inside a native (the first one stays).
void sb_native_fault(SbThread *thread, const char *cause);

/*
 * Keeps one registry of script natives: a flat table of rows in which an owner holds a run of
 * neighbours. Registration sets fill it, sbFindNative turns two names into an id, and
 * sb_native_function turns the id into a function pointer. Owner numbers follow registration
 * order, so an id holds only until the counts are reset. Natives read arguments and globals
 * through accessors; one that rejects its index records a fault on the thread and still returns
 * something usable, because the native runs on.
 */
#include "game2/script/sb_native.h"

#include <cstring>

#include "game2/cutscene/cfe_data.h"
#include "game2/field/camera_natives.h"
#include "game2/field/elevator.h"
#include "game2/field/enepc_natives.h"
#include "game2/field/ladder.h"
#include "game2/field/objx_natives.h"
#include "game2/menu/party_natives.h"
#include "game2/render/fade.h"
#include "game2/script/battle_natives.h"
#include "game2/script/math_natives.h"
#include "game2/script/pending_owners.h"
#include "game2/script/runtime_natives.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_interp.h"
#include "platform/console/log.h"

namespace {

struct SbNativeState {
  SbNativeOwner owners[SB_NATIVE_OWNERS];
  SbNativeMethod methods[SB_NATIVE_METHODS];
  s32 ownerCount;
  s32 methodCount;
  // One block for all threads, zeroed at each bad lookup in vmEntryGet, so values written there do
  // not last.
  s32 scratch[64];
};
SbNativeState s;

// The registration sets, in their order.
using SbRegisterFn = void (*)(void);
const SbRegisterFn kFieldSet[] = {
    objxRegisterNatives,  enepcRegisterNatives, runtimeRegisterNatives, ladderRegisterNatives,
    cameraRegisterNatives, mathRegisterNatives, menuRegisterNatives,    uwamonoRegisterNatives,
    [] { cfeRegisterPlugIn(); }, elvReset,             scriptRegisterNatives,  runtimeInitState,
    // The scene scripts' screen fades, after the set's own owners so that
    // theirs keep their numbers.
    fadeRegisterCommands,
};
const SbRegisterFn kBattleSet[] = {runtimeInitState, batRegisterNatives, mathRegisterNatives, cameraRegisterNatives};

// Stack index of argument i's value word, or -1 when i is not an argument.
s32 arg_word(SbThread *t, s32 i, const char *what) {
  const s32 n = VM_PLUGIN_CNT_GET(t);
  if (i <= 0 || i > n) {
    sb_native_fault(t, what);
    return -1;
  }
  // The top word is the count n; below it lie n pairs of value and tag, argument 1 deepest. With
  // top 10 and n 2 the count is at 9, argument 1 at 5 and 6, argument 2 at 7 and 8.
  return t->top - 2 * n + 2 * i - 3;
}

}  // namespace

SbNativeFn sb_native_function(s32 id) {
  const s32 owner = id >> 16, row = id & 0xFFFF;
  // The mask keeps row from being negative; the -1 of sbFindNative gives owner -1 and is refused
  // here.
  if (owner < 0 || owner >= s.ownerCount || row >= s.owners[owner].count) return nullptr;
  return s.owners[owner].first[row].fn;
}

const char *sb_native_name(s32 id) {
  const s32 owner = id >> 16, row = id & 0xFFFF;
  if (owner < 0 || owner >= s.ownerCount || row >= s.owners[owner].count) return nullptr;
  return s.owners[owner].first[row].name;
}

s32 sb_native_owner_count(void) { return s.ownerCount; }
s32 sb_native_method_count(void) { return s.methodCount; }
const SbNativeOwner *sb_native_owner(s32 index) {
  return index >= 0 && index < s.ownerCount ? &s.owners[index] : nullptr;
}

void sb_native_fault(SbThread *thread, const char *cause) {
  if (thread && !thread->fault) thread->fault = cause;
}

extern "C" {

s32 sbNativeOwnerAdd(const char *name, const SbNativeMethod *table) {
  if (s.ownerCount >= SB_NATIVE_OWNERS) {
    pc_log("sb: native owner %s not registered: %d owners already", name ? name : "(null)", SB_NATIVE_OWNERS);
    return 0;
  }
  SbNativeOwner *o = &s.owners[s.ownerCount];
  o->name = name;
  o->first = &s.methods[s.methodCount];
  o->count = 0;
  for (const SbNativeMethod *r = table; r && r->name; ++r) {
    if (s.methodCount >= SB_NATIVE_METHODS) {
      pc_log("sb: native owner %s not registered: %d native rows already", name ? name : "(null)",
             SB_NATIVE_METHODS);
      // The rows already copied stay counted, but ownerCount has not moved, so no id reaches them.
      return 0;
    }
    s.methods[s.methodCount++] = *r;
    ++o->count;
  }
  ++s.ownerCount;
  return 1;
}

void sbResetNativeCounts(void) {
  s.ownerCount = 0;
  s.methodCount = 0;
}

// The first match in registration order wins, and a later owner of the same name is still searched
// when an earlier one lacks the row. Owner 3, row 5 gives 0x30005.
s32 sbFindNative(const char *owner, const char *name) {
  if (!owner || !name) return -1;
  for (s32 i = 0; i < s.ownerCount; ++i) {
    const SbNativeOwner &o = s.owners[i];
    if (o.count <= 0 || !o.name || strcmp(o.name, owner) != 0) continue;
    for (s32 r = 0; r < o.count; ++r)
      if (strcmp(o.first[r].name, name) == 0) return i << 16 | r;
  }
  return -1;
}

s32 VM_PLUGIN_CNT_GET(SbThread *thread) {
  if (thread->top <= 0) return 0;
  return thread->stack[thread->top - 1];
}

s32 vmArgGet(SbThread *thread, s32 i) {
  const s32 w = arg_word(thread, i, "a native read an argument it was not given");
  return w < 0 ? 0 : thread->stack[w];
}

s32 vmArgGetHigh(SbThread *thread, s32 i) {
  const s32 w = arg_word(thread, i, "a native read the tag of an argument it was not given");
  return w < 0 ? 0 : thread->stack[w + 1];
}

s32 vmArgTagIsZero(SbThread *thread, s32 i) {
  // An index past the count answers before arg_word could record a fault, so a native may ask
  // about an optional argument; 0 or below still faults.
  if (i > VM_PLUGIN_CNT_GET(thread)) return 1;
  const s32 w = arg_word(thread, i, "a native asked of argument 0");
  return w < 0 ? 1 : (thread->stack[w + 1] & 0xFF) == 0;
}

s32 *vmEntryGet(SbThread *thread, s32 n) {
  if (n < 0 || (u32)n >= thread->globalCount) {
    // A word to read and write that is no one's: the thread ends once the
    // native returns, and a native that did not look still touches nothing.
    sb_native_fault(thread, "a native named a global outside the image");
    memset(s.scratch, 0, sizeof s.scratch);
    return s.scratch;
  }
  return &thread->globals[n];
}

s32 *vmSubEntryGet(SbThread *thread, s32 n, s32 m) {
  const s32 *table = vmEntryGet(thread, n);
  // The global's value is itself an index: if global 10 holds 200 and m is 4, this is global 204.
  // The sum is unsigned, so it wraps instead of overflowing, and vmEntryGet checks the result.
  return vmEntryGet(thread, (s32)((u32)*table + (u32)m));
}

const char *vmKeyedEntryGet(SbThread *thread, s32 key) { return sb_image_text(thread->image, (u32)key); }

void wordCopyUnaligned(void *dst, const void *src) { memcpy(dst, src, 4); }

// Adds to whatever is registered already; mapSceneScriptLoad runs sbInit first, which zeroes the
// counts.
void scriptRegisterModules(void) {
  for (SbRegisterFn f : kFieldSet) f();
}

void runtimeInit(void) {
  sbResetNativeCounts();
  for (SbRegisterFn f : kBattleSet) f();
}

}  // extern "C"

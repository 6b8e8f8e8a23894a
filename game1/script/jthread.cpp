// Script threads: heap records holding their frames and operand stacks, kept
// in one list and stepped once a frame by the step function of their kind.
// A thread suspended in a native waits for its condition or its owner.
#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

// A Window or Menu object is a component slot whose state is this u16.
constexpr u32 kComponentStateOffset = 12;
constexpr u16 kComponentClosed = 2;
constexpr u8 kPeerBusy = 0x02;

struct ThreadState {
  JvmDebugPrint debug_print = nullptr;
  int (*event_running)(void) = nullptr;
  bool window_target_logged = false;
};
ThreadState ts;

// Ends a wait. The OR comes last, so the thread is left resuming even though the callers also list
// JTHREAD_RESUMING among the flags to lose.
void wake(ScriptThread *t, u32 lose) { t->flags = (t->flags & ~lose) | JTHREAD_RESUMING; }

// The peer record of a Chr or Unit object, or null. Scripts can write the
// field, so only a record of the class's own table counts.
const u8 *peer_record(ScriptClass *cls, void *target) {
  // f->value serves as the field's byte offset in the object, so the object must reach four bytes
  // past it before the word is read.
  ScriptField *f = lookupClassField(cls, jvm_name_peer(), 0);
  if (!f || !jvm_object_holds(target, f->value + 4)) return nullptr;
  u32 rec;
  memcpy(&rec, (const u8 *)target + f->value, 4);
  const bool unit = cls == classJava_zorv_Unit;
  const uintptr_t base = unit ? (uintptr_t)MapUnit : (uintptr_t)actor;
  const uintptr_t bytes = unit ? sizeof MapUnit : sizeof actor, each = unit ? sizeof(sMapUnit) : sizeof(sActor);
  // Being inside the table is not enough: an address 4 bytes into a record leaves a remainder of 4
  // and is refused, so a caller gets only the start of a record.
  if (rec < base || rec - base >= bytes || (rec - base) % each) return nullptr;
  return (const u8 *)(uintptr_t)rec;
}

void call_on_target(ScriptThread *t, void *object) {
  u32 word = (u32)(uintptr_t)object, scratch = 0;
  JNI_callMethod(t, t->method, &word, &scratch);
}

// A busy peer holds the thread back; without a valid peer record nothing does. A yield lasts only
// until the next step that gets past these checks, because it is turned into a resume before the
// call.
void step_peer_thread(ScriptThread *t, ScriptClass *cls) {
  if (!t->target) return;
  const u8 *rec = peer_record(cls, t->target);
  if (rec && (*rec & kPeerBusy)) return;
  if (!(t->flags & JTHREAD_RUNNING) || !t->method) return;
  if (t->flags & JTHREAD_YIELDED) t->flags = (t->flags & ~JTHREAD_YIELDED) | JTHREAD_RESUMING;
  call_on_target(t, t->target);
  if (t->flags & JTHREAD_FINISHED) t->flags &= ~JTHREAD_RUNNING;
}

}  // namespace

extern "C" {

// The list runs from jthreadTop to jthreadCurrent. The latter is the newest thread, the place
// where JNI_createThread appends, and not the thread being run.
ScriptThread *jthreadTop, *jthreadCurrent, *initVMThread;
void (*jthreadResetFunc)(void);

const char *const tiAlgName[6] = {"JTHREAD_ALG_SYSTEM", "JTHREAD_ALG_CHR",     "JTHREAD_ALG_STAGE",
                                  "JTHREAD_ALG_SCENE",  "JTHREAD_ALG_DEFAULT", "JTHREAD_ALG_UNIT"};
const JThreadSymbol tiSymbol[6] = {
    {JTHREAD_defaultUnit, "JTHREAD_defaultUnit"},   {JTHREAD_defaultChr, "JTHREAD_defaultChr"},
    {JTHREAD_defaultScene, "JTHREAD_defaultScene"}, {JTHREAD_defaultStage, "JTHREAD_defaultStage"},
    {JTHREAD_default, "JTHREAD_default"},           {nullptr, nullptr},
};

// The walk has no count, so a table must end with a row whose fn is null, as tiSymbol does.
const JThreadSymbol *JTHREAD_getSymbol(const JThreadSymbol *table, JThreadStep fn) {
  for (const JThreadSymbol *r = table; r->fn; r++)
    if (r->fn == fn) return r;
  return nullptr;
}

ScriptThread *JNI_createThread(int kind, int frames, int words) {
  // One block holds the record, then frames + 1 frames, then the operand words. The limits keep
  // both capacities within their u16 fields; the extra frame is not counted in frame_capacity.
  if (frames < 0 || frames > 0xFFFE || words < 0 || words > 0xFFFF) return nullptr;
  const u32 bytes = (u32)sizeof(ScriptThread) + (u32)(frames + 1) * sizeof(ScriptFrame) + (u32)words * 4;
  ScriptThread *t = (ScriptThread *)xmalloc(bytes, HEAP_TAG_THREAD);
  if (!t) {
    pc_log("script: no heap for a script thread of %d frames and %d words", frames, words);
    return nullptr;
  }
  t->frames = (ScriptFrame *)(t + 1);
  t->stack_area = (u32 *)(t->frames + frames + 1);
  t->kind = (u8)kind;
  t->frame_capacity = (u16)frames;
  t->stack_capacity = (u16)words;
  t->previous = jthreadCurrent;
  if (jthreadCurrent) {
    jthreadCurrent->next = t;
  } else {
    jthreadTop = t;
  }
  jthreadCurrent = t;
  return t;
}

u32 vmDebugMask;

// Gives the oldest match, since the list is in creation order. A stage thread is found by its
// ScriptStageRecord, not by the stage object.
ScriptThread *JTHREAD_get(void *owner) {
  for (ScriptThread *t = jthreadTop; t; t = t->next)
    if (t->target == owner) return t;
  return nullptr;
}

// One poll of the wait, made by JNI_callMethod before it runs the thread. Kinds 1 to 3 leave
// JTHREAD_YIELDED as it is, so a yield must be ended separately; 4, 6 and 7 clear it as well. The
// default case ends no wait.
void JTHREAD_waitFor(ScriptThread *t) {
  constexpr u32 lose_short = JTHREAD_RESUMING | JTHREAD_WAITING;
  constexpr u32 lose_all = JTHREAD_YIELDED | JTHREAD_RESUMING | JTHREAD_WAITING;
  switch (t->wait_kind & 15) {
    case 1:
      // wait_target is the counter here: starting at 0 with a wait_value of 3, the third poll
      // wakes the thread.
      if ((s32)++t->wait_target >= (s32)t->wait_value) wake(t, lose_short);
      break;
    case 2: {
      ScriptThread *w = (ScriptThread *)(uintptr_t)t->wait_target;
      // The record is tested against the heap before its flags are read; if it is no longer there,
      // the wait ends.
      if (!jvm_heap_holds(w, sizeof(ScriptThread))) {
        wake(t, lose_short);
      } else if (w->flags & JTHREAD_FINISHED) {
        // The waiter that sees the finish uses it up.
        w->flags &= ~JTHREAD_FINISHED;
        wake(t, lose_short);
      }
      break;
    }
    case 3: {
      const u8 *w = (const u8 *)(uintptr_t)t->wait_target;
      // The state word ends at byte 14, so the object must hold 12 + 2 bytes.
      if (!jvm_object_holds(w, kComponentStateOffset + 2)) {
        if (!ts.window_target_logged) {
          ts.window_target_logged = true;
          pc_log("script: a thread waits for a window that is no component; the wait ends");
        }
        wake(t, lose_short);
        break;
      }
      u16 state;
      memcpy(&state, w + kComponentStateOffset, 2);
      if (state == kComponentClosed) wake(t, lose_short);
      break;
    }
    case 4:
    case 6: {
      const u8 *rec = (const u8 *)(uintptr_t)t->wait_target;
      // A null record counts as not busy and ends the wait.
      if (!rec || !(*rec & kPeerBusy)) wake(t, lose_all);
      break;
    }
    case 7:
      if (!ts.event_running || !ts.event_running()) wake(t, lose_all);
      break;
    default: break;
  }
}

void JTHREAD_cntl(void) {
  for (ScriptThread *t = jthreadTop; t; t = t->next) {
    if (!(t->flags & JTHREAD_RUNNING) || t->kind == JTHREAD_ALG_SYSTEM) continue;
    if (t->step) t->step(t);
    // A reset may drop the very list being walked, so the pass ends here and t is not read again.
    // The threads after it miss this step.
    if (jthreadResetFunc) {
      JNI_catchException();
      return;
    }
  }
  // Reached when no step left a reset pending, or when no thread was stepped; this still serves a
  // request made before the pass.
  JNI_catchException();
}

void JTHREAD_default(ScriptThread *t) {
  if (!t->target || !t->method) return;
  call_on_target(t, t->target);
  if (t->flags & JTHREAD_FINISHED) t->flags &= ~JTHREAD_RUNNING;
}

void JTHREAD_defaultScene(ScriptThread *t) { JTHREAD_default(t); }
void JTHREAD_defaultChr(ScriptThread *t) { step_peer_thread(t, classJava_zorv_Chr); }
void JTHREAD_defaultUnit(ScriptThread *t) { step_peer_thread(t, classJava_zorv_Unit); }

// The target is a record that points to the stage, so the receiver is rec->stage. JTHREAD_RUNNING
// is kept on a finish, unlike in JTHREAD_default, so the next pass calls the method again.
void JTHREAD_defaultStage(ScriptThread *t) {
  const ScriptStageRecord *rec = (const ScriptStageRecord *)t->target;
  if (!rec || !rec->stage || !t->method) return;
  ScriptClass *c = jvm_object_class(rec->stage);
  if (!c) return;
  if (ts.debug_print) {
    char cls[128], name[128];
    // The names are counted strings, so they are copied to get a terminator, cut to 127
    // characters.
    snprintf(cls, sizeof cls, "%.*s", name_len(c->name), name_text(c->name));
    snprintf(name, sizeof name, "%.*s", name_len(t->method->name), name_text(t->method->name));
    ts.debug_print(0, 8, "%s.%s", cls, name);
  }
  call_on_target(t, rec->stage);
}

}  // extern "C"

// jthreadCurrent must already be back at its value from the push: its next link is written without
// a test against limit. The other two pointers are dropped when they lie at or above limit.
void jvm_threads_trim(void *limit) {
  const auto gone = [limit](const void *p) { return p && (const u8 *)p >= (const u8 *)limit; };
  // The thread that was last at the push is last again: nothing after it.
  if (jthreadCurrent) {
    jthreadCurrent->next = nullptr;
  } else {
    jthreadTop = nullptr;
  }
  if (gone(jthreadTop)) jthreadTop = nullptr;
  if (gone(initVMThread)) initVMThread = nullptr;
}

// Only forgets the threads; their heap blocks are not freed here.
void jvm_threads_reset(void) { jthreadTop = jthreadCurrent = initVMThread = nullptr; }

void jvm_set_debug_print(JvmDebugPrint fn) { ts.debug_print = fn; }
// With no function set, a wait of kind 7 ends at its first poll.
void jvm_set_event_running(int (*fn)(void)) { ts.event_running = fn; }

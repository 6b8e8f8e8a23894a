/*
 * Keeps a fixed pool of script thread records in which record i owns stack i, slot row i and queue
 * i. A null image marks a record free; sbThreadStart takes the lowest free one, and lookups go by
 * image and entry pc. Messages pass through a ring per thread. A raised key is noted by
 * sbSlotJumpRequest and delivered later by sbSlotJump. sbInit also empties the native registry, so
 * natives must be registered after it.
 */
#include "game2/script/sb_thread.h"

#include <cstring>

#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "platform/console/log.h"

namespace {

struct SbThreadState {
  SbThread threads[SB_THREADS];
  s32 stacks[SB_THREADS][SB_STACK_WORDS];
  SbSlot slots[SB_THREADS][SB_SLOTS];
  SbQueue queues[SB_THREADS];
};
SbThreadState s;

void queue_clear(SbQueue *q) {
  memset(q, 0, sizeof *q);
  q->first = 0;
  q->last = SB_QUEUE_MESSAGES - 1;
}

// The ring's next index after i.
s32 queue_next(const SbQueue *q, s32 i) { return i >= q->last ? q->first : i + 1; }

// The index moves before the entry is used, here and in queue_pop. From a cleared queue the first
// message therefore lands in entry 1 and the sixteenth in entry 0; a seventeenth is refused with
// null.
SbMessage *queue_push(SbQueue *q) {
  if (q->count >= q->last - q->first + 1) return nullptr;
  ++q->count;
  q->write = queue_next(q, q->write);
  return &q->entries[q->write];
}

// The pointer leads into the ring itself: if the queue was full, the next push writes over the
// entry just popped, so read it first.
SbMessage *queue_pop(SbQueue *q) {
  if (q->count <= 0) return nullptr;
  --q->count;
  q->read = queue_next(q, q->read);
  return &q->entries[q->read];
}

}  // namespace

void sb_thread_free(SbThread *t) {
  t->image = nullptr;
  t->stateFlags = 0;
  t->fault = nullptr;
  ++t->serial;
}

extern "C" {

SbThread *sbThreadTableGet(void) { return s.threads; }
s32 *sbStackGet(s32 n) { return n >= 0 && n < SB_THREADS ? s.stacks[n] : nullptr; }
SbSlot *sbSlotTableGet(s32 n) { return n >= 0 && n < SB_THREADS ? s.slots[n] : nullptr; }
SbQueue *sbQueueGet(s32 n) { return n >= 0 && n < SB_THREADS ? &s.queues[n] : nullptr; }

void sbInit(void) {
  sbFlagsClear(0xFFFFFFFFu);
  for (int i = 0; i < SB_THREADS; ++i) {
    // The serial is carried across the memset; starting again from 0 could make a new thread look
    // like an old one.
    const u32 serial = s.threads[i].serial + 1;
    memset(&s.threads[i], 0, sizeof s.threads[i]);
    s.threads[i].serial = serial;
    queue_clear(&s.queues[i]);
  }
  memset(s.stacks, 0, sizeof s.stacks);
  memset(s.slots, 0, sizeof s.slots);
  sbResetNativeCounts();
}

s32 sbThreadStart(SbImage *image, s32 entry_pc) {
  const SbImageView *v = sb_image_view(image);
  if (!v) {
    pc_log("sb: thread at pc %d of image %p not started: the image is not linked", entry_pc, (void *)image);
    return 0;
  }
  if (entry_pc < 0 || entry_pc >= v->codeUnits) {
    pc_log("sb: thread at pc %d of image %p not started: outside its %d code units", entry_pc, (void *)image,
           v->codeUnits);
    return 0;
  }
  for (int i = 0; i < SB_THREADS; ++i) {
    SbThread *t = &s.threads[i];
    if (t->image) continue;
    const u32 serial = t->serial + 1;
    memset(t, 0, sizeof *t);
    t->serial = serial;
    t->pc = t->entryPc = entry_pc;
    t->frameBase = 3;
    t->image = image;
    t->stack = s.stacks[i];
    t->stackCapacity = SB_STACK_WORDS;
    t->slots = s.slots[i];
    // The size must come from the array: t->slots is a pointer, and its own size would clear only
    // part of the row.
    memset(t->slots, 0, sizeof s.slots[i]);
    t->queue = &s.queues[i];
    queue_clear(t->queue);
    t->code = v->code;
    t->codeUnits = v->codeUnits;
    t->globals = v->globals;
    t->globalCount = v->globalCount;
    t->decoded = v->decoded;
    return 1;
  }
  return 0;
}

SbThread *sbFindThread(const SbImage *image, s32 entry_pc) {
  // Free records have a null image and released ones keep their entry pc, so a null image could
  // otherwise match one of them.
  if (!image) return nullptr;
  for (SbThread &t : s.threads)
    if (t.image == image && t.entryPc == entry_pc) return &t;
  return nullptr;
}

s32 sbThreadRelease(const SbImage *image, s32 entry_pc) {
  SbThread *t = sbFindThread(image, entry_pc);
  if (!t) return 0;
  sb_thread_free(t);
  return 1;
}

s32 sbThreadsRelease(const SbImage *image) {
  s32 any = 0;
  if (!image) return 0;
  for (SbThread &t : s.threads)
    if (t.image == image) {
      sb_thread_free(&t);
      any = 1;
    }
  return any;
}

s32 sbThreadSuspend(const SbImage *image, s32 entry_pc) {
  SbThread *t = sbFindThread(image, entry_pc);
  if (!t) return 0;
  t->stateFlags |= SB_THREAD_SUSPENDED;
  return 1;
}

s32 sbThreadResume(const SbImage *image, s32 entry_pc) {
  SbThread *t = sbFindThread(image, entry_pc);
  if (!t) return 0;
  t->stateFlags &= ~SB_THREAD_SUSPENDED;
  return 1;
}

// Each record of the image, by its identity: with two records on one entry
// pc the lower one is reached twice.
void sbThreadsSuspend(const SbImage *image) {
  if (!image) return;
  for (SbThread &t : s.threads)
    if (t.image == image) sbThreadSuspend(image, t.entryPc);
}

void sbThreadsResume(const SbImage *image) {
  if (!image) return;
  for (SbThread &t : s.threads)
    if (t.image == image) sbThreadResume(image, t.entryPc);
}

s32 sbThreadEnqueue(const SbImage *image, s32 entry_pc, const SbMessage *message, const SbThread *sender) {
  SbThread *t = sbFindThread(image, entry_pc);
  if (!t || !message) return 0;
  SbMessage *m = queue_push(t->queue);
  if (!m) return 0;
  memcpy(m, message, sizeof *m);
  // Set after the copy, which would otherwise put back the sender found in the caller's message.
  m->sender = sender ? sender->entryPc : -1;
  return 1;
}

s32 sbThreadEnqueueByName(const SbImage *image, const char *name, const SbMessage *message) {
  const s32 pc = sbNameTableFind(image, name);
  if (pc < 0) return 0;
  return sbThreadEnqueue(image, pc, message, nullptr);
}

SbMessage *sbThreadDequeue(const SbImage *image, s32 entry_pc) {
  SbThread *t = sbFindThread(image, entry_pc);
  return t ? queue_pop(t->queue) : nullptr;
}

void sbQueueReset(SbThread *thread) {
  if (thread && thread->queue) queue_clear(thread->queue);
}

s32 sbQueueCountGet(const SbThread *thread) { return thread && thread->queue ? thread->queue->count : 0; }

// n is a place in the ring, not an age: after one push to a cleared queue the message is entry 1.
// An entry is returned whether or not it is still waiting.
SbMessage *sbQueueEntryGet(SbThread *thread, s32 n) {
  if (!thread || !thread->queue || n < 0 || n >= SB_QUEUE_MESSAGES) return nullptr;
  return &thread->queue->entries[n];
}

s32 sbSlotStore(SbThread *thread, const SbSlot *slot) {
  if (!thread || !slot || slot->key == 0) return 0;
  SbSlot *free_slot = nullptr;
  for (int i = 0; i < SB_SLOTS; ++i) {
    SbSlot *x = &thread->slots[i];
    if (x->key == slot->key) {
      *x = *slot;
      return 1;
    }
    // The free slot is only remembered, since the same key may sit further on: with slot 2 free
    // and the key in slot 5, slot 5 is replaced and no second copy arises.
    if (!free_slot && x->key == 0) free_slot = x;
  }
  if (!free_slot) return 0;
  *free_slot = *slot;
  return 1;
}

s32 sbSlotRemove(SbThread *thread, s32 key) {
  SbSlot *x = sbSlotFind(thread, key);
  if (!x) return 0;
  x->key = 0;
  return 1;
}

SbSlot *sbSlotFind(SbThread *thread, s32 key) {
  if (!thread || key == 0) return nullptr;
  for (int i = 0; i < SB_SLOTS; ++i)
    if (thread->slots[i].key == key) return &thread->slots[i];
  return nullptr;
}

// Only notes the key and the pc at which it was raised; pc does not move until sbSlotJump. A
// second request before that replaces the first.
void sbSlotJumpRequest(SbThread *thread, s32 key) {
  if (!thread) return;
  thread->pendingKey = key;
  thread->raisePc = thread->pc;
}

s32 sbSlotJump(SbThread *thread) {
  if (!thread->pendingKey) return 0;
  const SbSlot *x = sbSlotFind(thread, thread->pendingKey);
  if (!x) {
    // The thread reaches sbFatal with pc back at the place where the key was raised.
    thread->pc = thread->raisePc;
    sbFatal(thread, thread->pendingKey == SB_KEY_DIVIDE_BY_ZERO ? "key 1 (division by zero) raised with no slot"
                    : thread->pendingKey == SB_KEY_BAD_ARGUMENTS ? "key 2 (a native's arguments) raised with no slot"
                                                                 : "a key raised with no slot");
    return -1;
  }
  const s32 raise = thread->raisePc;
  // Cleared before the range test, so a key raised outside the slot's range is dropped, not kept
  // for later.
  thread->pendingKey = 0;
  thread->raisePc = 0;
  // Both ends count. With firstPc 10 and lastPc 20, a raise at 20 goes to the handler; one at 21
  // leaves pc alone and answers 0.
  if (x->firstPc <= raise && raise <= x->lastPc) {
    thread->pc = x->handlerPc;
    return 1;
  }
  return 0;
}

void sbSlotJumpUnhandledKey(void) {}

}  // extern "C"

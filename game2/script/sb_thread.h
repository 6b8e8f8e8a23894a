// The second game's script threads: 80 fixed records, each with its own
// 128-word stack, eight handler slots and a queue of 16 messages. A thread
// is named by its image and entry pc; lookups by that identity reach the
// lowest record that matches. Main game thread only.
#pragma once
#include <cstddef>

#include "game2/script/sb_image.h"
#include "platform/console/types.h"

constexpr int SB_THREADS = 80;
constexpr int SB_STACK_WORDS = 128;
constexpr int SB_SLOTS = 8;
constexpr int SB_QUEUE_MESSAGES = 16;
constexpr u32 SB_THREAD_SUSPENDED = 0x80000000u;  // state flags bit 31
constexpr s32 SB_KEY_DIVIDE_BY_ZERO = 1;
constexpr s32 SB_KEY_BAD_ARGUMENTS = 2;

struct SbMessage {
  s32 event;
  s32 sender;  // entry pc of the sending thread, -1 from host code
  s32 value[2];
};
static_assert(sizeof(SbMessage) == 16);

struct SbSlot {
  s32 key;  // 0: free
  s32 handlerPc;
  s32 firstPc;
  s32 lastPc;
};
static_assert(sizeof(SbSlot) == 16);

struct SbQueue {
  s32 first;  // 0
  s32 last;   // 15
  s32 read;
  s32 write;
  s32 count;
  SbMessage entries[SB_QUEUE_MESSAGES];
};
static_assert(sizeof(SbQueue) == 20 + 16 * 16);

struct SbThread {
  s32 pc;
  s32 top;
  s32 frameBase;
  s32 pendingKey;
  s32 raisePc;
  SbImage *image;  // null: free record
  s32 entryPc;
  s32 *stack;
  s32 stackCapacity;
  SbSlot *slots;
  SbQueue *queue;
  u32 stateFlags;  // bit 31 suspended; 1 the instruction at pc blocked
  s32 waitCounter;
  // The image as linked (bounds of code and globals), copied at start.
  const u8 *code;
  s32 codeUnits;
  s32 *globals;
  u32 globalCount;
  const SbDecoded *decoded;
  // A fault found inside a native (its argument reads), ended after it returns.
  const char *fault;
  // Counts starts and releases of the record: a native that ends its own
  // thread (or starts another in its record) is seen by it.
  u32 serial;
};
static_assert(offsetof(SbThread, image) == 20 && offsetof(SbThread, waitCounter) == 48);

extern "C" {
void sbInit(void);
s32 sbThreadStart(SbImage *image, s32 entry_pc);
SbThread *sbFindThread(const SbImage *image, s32 entry_pc);
s32 sbThreadRelease(const SbImage *image, s32 entry_pc);
s32 sbThreadsRelease(const SbImage *image);
s32 sbThreadSuspend(const SbImage *image, s32 entry_pc);
s32 sbThreadResume(const SbImage *image, s32 entry_pc);
void sbThreadsSuspend(const SbImage *image);
void sbThreadsResume(const SbImage *image);
s32 sbThreadEnqueue(const SbImage *image, s32 entry_pc, const SbMessage *message, const SbThread *sender);
s32 sbThreadEnqueueByName(const SbImage *image, const char *name, const SbMessage *message);
SbMessage *sbThreadDequeue(const SbImage *image, s32 entry_pc);
void sbQueueReset(SbThread *thread);
s32 sbQueueCountGet(const SbThread *thread);
// Entry n (0-15) of the thread's queue; null outside.
SbMessage *sbQueueEntryGet(SbThread *thread, s32 n);
s32 sbSlotStore(SbThread *thread, const SbSlot *slot);
s32 sbSlotRemove(SbThread *thread, s32 key);
SbSlot *sbSlotFind(SbThread *thread, s32 key);
void sbSlotJumpRequest(SbThread *thread, s32 key);
// Delivers the pending key: 1 when pc moved to a handler, 0 otherwise;
// a key no slot holds ends the thread (sbFatal) and answers -1.
s32 sbSlotJump(SbThread *thread);
void sbSlotJumpUnhandledKey(void);
SbThread *sbThreadTableGet(void);
// Row n (0-79), null outside.
s32 *sbStackGet(s32 n);
SbSlot *sbSlotTableGet(s32 n);
SbQueue *sbQueueGet(s32 n);
}

// Frees this record (whatever its identity shares with a lower one).
void sb_thread_free(SbThread *thread);

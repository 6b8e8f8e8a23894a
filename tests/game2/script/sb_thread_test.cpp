/*
 * Drives the script thread table directly, from starting records to ending them. Each case links a
 * small assembled script, starts threads named by image and entry pc, then acts on them through
 * that identity and reads the raw records back. Messages pass through a record's queue, and raised
 * keys pass through its slots when a frame is run. The table, queues and slots are shared by the
 * whole engine, so the record numbers expected here rely on each test beginning with an empty
 * table.
 */
#include "game2/script/sb_thread.h"

#include <gtest/gtest.h>

#include "game2/script/sb_fixture.h"
#include "support/capture.h"

namespace {

using zt::SbLoaded;

class SbThreads : public zt::SbMachine {
 protected:
  // Both entries loop on a yield, so their threads stay live until something releases them. The
  // two entry pcs differ, which lets a test tell the identities apart.
  SbLoaded &image() { return linked(".entry a a\n.entry b b\n a: yield\n jmp a\n b: yield\n jmp b\n"); }
};

SbMessage msg(s32 event, s32 sender = 0, s32 v0 = 0, s32 v1 = 0) { return {event, sender, {v0, v1}}; }

TEST_F(SbThreads, EightyRecordsThenOneFreed) {
  SbLoaded &l = image();
  // The starts share one entry on purpose: an identity may occupy several records, and nothing
  // merges them.
  for (s32 i = 0; i < SB_THREADS; ++i) ASSERT_EQ(sbThreadStart(l.image(), l.pc("a")), 1) << i;
  EXPECT_EQ(sbThreadStart(l.image(), l.pc("b")), 0);
  EXPECT_EQ(sbStartImage(l.image()), 0);
  // Records 0-79 all on entry a: a release by identity frees record 0.
  EXPECT_EQ(sbThreadRelease(l.image(), l.pc("a")), 1);
  EXPECT_FALSE(sbThreadTableGet()[0].image);
  // Record 0 is the only free one, so this start must reuse it and leave nothing of entry a behind
  // in its fields.
  ASSERT_EQ(sbThreadStart(l.image(), l.pc("b")), 1);
  const SbThread &t = sbThreadTableGet()[0];
  EXPECT_EQ(t.entryPc, l.pc("b"));
  EXPECT_EQ(t.pc, l.pc("b"));
  EXPECT_EQ(t.frameBase, 3);
  // Stack, slots and queue belong to the record's index, not to the thread, so a reused record
  // gets the same storage again.
  EXPECT_EQ(t.stack, sbStackGet(0));
  EXPECT_EQ(t.slots, sbSlotTableGet(0));
  EXPECT_EQ(t.queue, sbQueueGet(0));
  EXPECT_EQ(t.stackCapacity, 128);
  // The answer is 1 although 80 records were live: it says that something was released, not how
  // many. The second call finds nothing and gives 0.
  EXPECT_EQ(sbThreadsRelease(l.image()), 1);
  EXPECT_EQ(sbThreadsRelease(l.image()), 0);
}

TEST_F(SbThreads, EntryOutsideTheCodeIsNotStarted) {
  SbLoaded &l = image();
  zt::StderrCapture cap;
  EXPECT_EQ(sbThreadStart(l.image(), 5000), 0);
  EXPECT_EQ(sbThreadStart(l.image(), -1), 0);
  // One message for each refusal, 5000 being past the code and -1 before it.
  EXPECT_EQ(zt::times_said(cap.take(), "not started: outside its"), 2u);
  EXPECT_FALSE(sbThreadTableGet()[0].image);
}

TEST_F(SbThreads, SixteenMessagesInOrderTheSeventeenthRefused) {
  SbLoaded &l = image();
  ASSERT_EQ(sbThreadStart(l.image(), l.pc("a")), 1);
  for (s32 i = 0; i < 16; ++i) {
    const SbMessage m = msg(100 + i, 1234, i, -i);
    ASSERT_EQ(sbThreadEnqueue(l.image(), l.pc("a"), &m, nullptr), 1) << i;
  }
  // The first message went to entry 1 of a fresh queue.
  EXPECT_EQ(sbQueueEntryGet(&sbThreadTableGet()[0], 1)->event, 100);
  const SbMessage extra = msg(999);
  // A full queue refuses the new message instead of overwriting the oldest; the count stays at 16.
  EXPECT_EQ(sbThreadEnqueue(l.image(), l.pc("a"), &extra, nullptr), 0);
  EXPECT_EQ(sbQueueCountGet(&sbThreadTableGet()[0]), 16);
  const SbMessage *first = sbThreadDequeue(l.image(), l.pc("a"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->event, 100);
  EXPECT_EQ(first->sender, -1);  // host code sent it, whatever it put there
  EXPECT_EQ(first->value[0], 0);
  // One dequeue makes room for exactly one message, which must come out last, after 101 to 115.
  EXPECT_EQ(sbThreadEnqueue(l.image(), l.pc("a"), &extra, nullptr), 1);
  for (s32 i = 1; i < 16; ++i) EXPECT_EQ(sbThreadDequeue(l.image(), l.pc("a"))->event, 100 + i);
  EXPECT_EQ(sbThreadDequeue(l.image(), l.pc("a"))->event, 999);
  EXPECT_EQ(sbThreadDequeue(l.image(), l.pc("a")), nullptr);
  EXPECT_EQ(sbThreadEnqueue(l.image(), l.pc("b"), &extra, nullptr), 0);  // no such thread
}

TEST_F(SbThreads, SendersAreNamedByEntryAndByName) {
  SbLoaded &l = image();
  ASSERT_EQ(sbThreadStart(l.image(), l.pc("a")), 1);
  ASSERT_EQ(sbThreadStart(l.image(), l.pc("b")), 1);
  const SbMessage m = msg(7, 55);
  // The last argument is the sending thread's record. Its entry pc replaces the 55 written in the
  // message.
  ASSERT_EQ(sbThreadEnqueue(l.image(), l.pc("b"), &m, &sbThreadTableGet()[0]), 1);
  EXPECT_EQ(sbThreadDequeue(l.image(), l.pc("b"))->sender, l.pc("a"));
  EXPECT_EQ(sbThreadEnqueueByName(l.image(), "b", &m), 1);
  EXPECT_EQ(sbThreadDequeue(l.image(), l.pc("b"))->sender, -1);
  EXPECT_EQ(sbThreadEnqueueByName(l.image(), "nobody", &m), 0);
}

TEST_F(SbThreads, OneIdentityTwoRecordsReachesTheLowerOne) {
  SbLoaded &l = image();
  const s32 a = l.pc("a");
  ASSERT_EQ(sbThreadStart(l.image(), a), 1);
  ASSERT_EQ(sbThreadStart(l.image(), a), 1);
  SbThread *t = sbThreadTableGet();
  EXPECT_EQ(sbFindThread(l.image(), a), &t[0]);
  sbThreadsSuspend(l.image());  // each record by its identity: record 0 twice
  EXPECT_EQ(t[0].stateFlags, SB_THREAD_SUSPENDED);
  EXPECT_EQ(t[1].stateFlags, 0u);
  const SbMessage m = msg(3);
  EXPECT_EQ(sbThreadEnqueue(l.image(), a, &m, nullptr), 1);
  EXPECT_EQ(sbQueueCountGet(&t[0]), 1);
  EXPECT_EQ(sbQueueCountGet(&t[1]), 0);
  EXPECT_EQ(sbThreadResume(l.image(), a), 1);
  EXPECT_EQ(t[0].stateFlags, 0u);
  EXPECT_EQ(sbThreadSuspend(l.image(), a), 1);
  EXPECT_EQ(t[1].stateFlags, 0u);
  // A suspended thread's queue can still be read: record 0 was suspended again just above.
  EXPECT_EQ(sbThreadDequeue(l.image(), a)->event, 3);
  // Release also stops at the lowest match, so the second record with this identity lives on.
  EXPECT_EQ(sbThreadRelease(l.image(), a), 1);
  EXPECT_FALSE(t[0].image);
  EXPECT_TRUE(t[1].image);
  EXPECT_EQ(sbThreadSuspend(l.image(), l.pc("b")), 0);
}

TEST_F(SbThreads, SuspendedThreadsSitOutTheirTurns) {
  // Each pass adds 1 to global 0 and yields; the frame after that reaches end, and the next one
  // begins again at the top.
  SbLoaded &l = linked(".globals 1\n push 0\n incg\n yield\n end\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  sbRunAll();
  sbThreadsSuspend(l.image());
  sbRunAll();
  sbRunAll();
  // Two frames passed while suspended, and the count did not move.
  EXPECT_EQ(*l.global(0), 1);
  sbThreadsResume(l.image());
  sbRunAll();
  sbRunAll();
  // The first frame after resuming runs end, the second counts again, so 1 becomes 2.
  EXPECT_EQ(*l.global(0), 2);
}

TEST_F(SbThreads, SlotsStoreReplaceAndFill) {
  SbLoaded &l = image();
  ASSERT_EQ(sbStartImage(l.image()), 1);
  SbThread *t = &sbThreadTableGet()[0];
  // Keys start at 1 because a pendingKey of 0 means that nothing is raised.
  for (s32 k = 1; k <= SB_SLOTS; ++k) {
    const SbSlot s = {k, 0, 0, 0};
    ASSERT_EQ(sbSlotStore(t, &s), 1);
  }
  // A slot is its key, the handler's pc and the first and last pc it covers.
  const SbSlot ninth = {9, 0, 0, 0}, again = {3, 2, 0, 1};
  EXPECT_EQ(sbSlotStore(t, &ninth), 0);
  EXPECT_EQ(sbSlotStore(t, &again), 1);  // same key: replaced
  EXPECT_EQ(sbSlotFind(t, 3)->handlerPc, 2);
  EXPECT_EQ(sbSlotRemove(t, 3), 1);
  EXPECT_EQ(sbSlotFind(t, 3), nullptr);
  // Removing key 3 freed a place, so the ninth key now fits.
  EXPECT_EQ(sbSlotStore(t, &ninth), 1);
  EXPECT_EQ(sbSlotRemove(t, 3), 0);
}

// Delivery of a raised key: inside the slot's range a jump, outside dropped,
// with no slot the thread's end (logged), the others untouched.
TEST_F(SbThreads, RaisedKeysJumpDropOrEndTheThread) {
  SbLoaded &l = linked(".entry other other\n.globals 2\n top: yield\n jmp top\n handler: push 1\n incg\n end\n"
                       " other: push 0\n incg\n yield\n jmp other\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  ASSERT_EQ(sbThreadStart(l.image(), l.pc("other")), 1);
  SbThread *t = &sbThreadTableGet()[0];
  const SbSlot slot = {5, l.pc("handler"), 0, 0};
  ASSERT_EQ(sbSlotStore(t, &slot), 1);
  sbSlotJumpRequest(t, 5);  // raised at pc 0: inside [0, 0]
  sbRunAll();
  EXPECT_EQ(*l.global(1), 1);
  EXPECT_EQ(t->pendingKey, 0);
  t->pc = l.pc("top") + 1;  // the jmp
  sbSlotJumpRequest(t, 5);  // outside the range: dropped, no jump
  sbRunAll();
  EXPECT_EQ(*l.global(1), 1);
  EXPECT_EQ(t->pendingKey, 0);
  zt::StderrCapture cap;
  // Key 6 has no slot. Two frames follow, to show that the end is logged once and not repeated.
  sbSlotJumpRequest(t, 6);
  sbRunAll();
  sbRunAll();
  const std::string said = cap.take();
  EXPECT_EQ(zt::times_said(said, "a key raised with no slot"), 1u) << said;
  EXPECT_FALSE(t->image);
  EXPECT_EQ(*l.global(0), 4);  // the other thread ran every frame
}

}  // namespace

// The worker ring between one producer and several consumers: order, a full
// ring, sleeping consumers, waits for earlier commands, the wrap of the
// 32-bit counts, and the page rules that pick what a command waits for.
#include "platform/gs/gs_ring.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/gs/gs.h"

namespace {

// A consumer as the ring's protocol has it: waits for work, reads every
// command in order, waits for wait_seq, publishes every 32 and when caught up.
struct Consumer {
  int id;
  u32 p;
  u32 count;       // commands to consume
  int slow_every;  // yield after this many (0: never)
  std::atomic<int> *order_errors;
  std::atomic<int> *wait_errors;
  std::atomic<u32> *done_marks;  // per sequence number mod 65536: workers done

  void run() {
    u32 consumed = 0;
    while (consumed < count) {
      u32 r = gs_ring_wait(p);
      while (p != r && consumed < count) {
        const GsCommand &c = gs_ring_for_tests()[p & GS_RING_MASK];
        u32 seq = p + 1;
        if (c.payload[0] != seq) order_errors->fetch_add(1);
        if (c.wait_seq) {
          gs_ring_publish(id, p);
          gs_wait_all_for_tests(c.wait_seq);
          if (done_marks[c.wait_seq & 0xFFFF].load() < (u32)gs_workers()) wait_errors->fetch_add(1);
        }
        done_marks[seq & 0xFFFF].fetch_add(1);
        ++p;
        ++consumed;
        if ((p & 31) == 0 || p == r) gs_ring_publish(id, p);
        if (slow_every && consumed % slow_every == 0) sched_yield();
      }
    }
    gs_ring_publish(id, p);
  }
};

struct Interleaving {
  const char *name;
  u32 start;        // ring count at the start
  int consumers;
  u32 commands;
  int producer_pause_every;  // the producer rests, so consumers fall asleep
  int consumer_slow_every;
  int wait_every;   // a command waits for the one `wait_back` before it
  u32 wait_back;
};

void run_interleaving(const Interleaving &t) {
  gs_ring_reset(t.start);
  gs_set_workers_for_tests(t.consumers);
  std::atomic<int> order_errors{0}, wait_errors{0};
  static std::atomic<u32> marks[65536];
  for (auto &m : marks) m.store(0);
  // Commands before the start count as done by everyone.
  for (u32 k = 0; k < 8192; ++k) marks[(t.start - k) & 0xFFFF].store((u32)t.consumers);
  std::vector<Consumer> cs;
  for (int i = 0; i < t.consumers; ++i)
    cs.push_back({i, t.start, t.commands, t.consumer_slow_every, &order_errors, &wait_errors, marks});
  std::vector<std::thread> threads;
  for (auto &c : cs) threads.emplace_back([&c] { c.run(); });
  for (u32 i = 0; i < t.commands; ++i) {
    GsCommand *c = gs_cmd_alloc_for_tests();
    u32 seq = gs_ring_written_for_tests() + 1;
    c->kind = GS_CMD_DRAW;
    c->payload[0] = seq;
    c->wait_seq = t.wait_every && i % t.wait_every == 0 && i >= t.wait_back ? seq - t.wait_back : 0;
    gs_cmd_submit_for_tests();
    if (t.producer_pause_every && i % t.producer_pause_every == 0) {
      gs_wake_workers_for_tests();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
  gs_flush_workers();
  for (auto &th : threads) th.join();
  EXPECT_EQ(order_errors.load(), 0) << t.name;
  EXPECT_EQ(wait_errors.load(), 0) << t.name;
  EXPECT_EQ(gs_ring_written_for_tests(), t.start + t.commands) << t.name;
  for (int i = 0; i < t.consumers; ++i) EXPECT_EQ(gs_ring_consumed_for_tests(i), t.start + t.commands) << t.name;
  gs_set_workers_for_tests(0);
}

TEST(GsRing, ProducerAndConsumerInterleavings) {
  static const Interleaving cases[] = {
      {"one consumer, twice round the ring", 0, 1, 20000, 0, 0, 0, 0},
      {"three consumers, one slow", 0, 3, 20000, 0, 7, 0, 0},
      {"consumers fall asleep between bursts", 100, 2, 3000, 200, 0, 0, 0},
      {"waits for the command before", 0, 3, 12000, 0, 13, 5, 1},
      {"waits far back", 0, 4, 12000, 0, 0, 3, 5000},
      {"32-bit counts wrap", 0xFFFFFFFFu - 7000, 3, 16000, 0, 5, 4, 3},
      {"wrap while consumers sleep", 0xFFFFFF00u, 2, 2000, 100, 0, 10, 2},
  };
  for (const auto &t : cases) run_interleaving(t);
}

TEST(GsRing, FullRingBlocksTheProducerUntilOneIsConsumed) {
  gs_ring_reset(0xFFFFF000u);
  gs_set_workers_for_tests(1);
  for (int i = 0; i < 8191; ++i) {
    gs_cmd_alloc_for_tests();
    gs_cmd_submit_for_tests();
  }
  std::atomic<bool> got{false};
  std::thread producer([&] {
    gs_cmd_alloc_for_tests();
    got.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(got.load());
  gs_ring_publish(0, 0xFFFFF001u);
  producer.join();
  EXPECT_TRUE(got.load());
  gs_set_workers_for_tests(0);
}

TEST(GsRing, WithoutWorkersNothingWaits) {
  gs_ring_reset(5);
  gs_set_workers_for_tests(0);
  for (int i = 0; i < 3 * 8192; ++i) EXPECT_EQ(gs_cmd_alloc_for_tests(), &gs_ring_for_tests()[5]);
  gs_flush_workers();
  EXPECT_EQ(gs_ring_written_for_tests(), 5u);
}

// Page rules, with the producer alone (no consumer needs to run: nothing
// here fills the ring).
struct DepStep {
  enum Op { WRITE, READ } op;
  int first, last;
  u32 key;        // WRITE: 0 a transfer, else a draw's layout key
  int wait_on;    // expected wait: index of an earlier step, -1 none
};

TEST(GsRing, PageRulesPickTheCommandToWaitFor) {
  const u32 k32 = gs_layout_key(10, 0, 0x00), k16 = gs_layout_key(10, 0, 0x02);
  struct Case {
    const char *name;
    std::vector<DepStep> steps;
  };
  const Case cases[] = {
      {"same layout twice", {{DepStep::WRITE, 0, 9, k32, -1}, {DepStep::WRITE, 0, 9, k32, -1}}},
      {"other layout waits", {{DepStep::WRITE, 0, 9, k32, -1}, {DepStep::WRITE, 3, 4, k16, 0}}},
      {"draw after transfer waits", {{DepStep::WRITE, 5, 5, 0, -1}, {DepStep::WRITE, 0, 9, k32, 0}}},
      {"reader waits for the draw, not the transfer",
       {{DepStep::WRITE, 20, 21, k32, -1}, {DepStep::WRITE, 21, 22, 0, 0}, {DepStep::READ, 21, 21, 0, 0}}},
      {"writer waits for the reader",
       {{DepStep::WRITE, 30, 30, k32, -1}, {DepStep::READ, 30, 30, 0, 0}, {DepStep::WRITE, 30, 30, k32, 1}}},
      {"transfer waits for the draw", {{DepStep::WRITE, 40, 41, k32, -1}, {DepStep::WRITE, 41, 41, 0, 0}}},
      {"no overlap, no wait", {{DepStep::WRITE, 0, 9, k32, -1}, {DepStep::WRITE, 10, 19, k16, -1}}},
  };
  for (const auto &c : cases) {
    gs_ring_reset(0xFFFFFFF0u);  // sequence numbers cross zero on the way
    gs_set_workers_for_tests(1);
    std::vector<u32> seqs;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const DepStep &s = c.steps[i];
      gs_cmd_alloc_for_tests();
      u32 slot = gs_ring_written_for_tests();
      u32 a = s.op == DepStep::WRITE ? gs_dep_write_for_tests(0, s.first, s.last, s.key, slot)
                                     : gs_dep_read_for_tests(s.first, s.last, slot);
      u32 want = s.wait_on < 0 ? 0 : seqs[(size_t)s.wait_on];
      EXPECT_EQ(a, want) << c.name << " step " << i;
      seqs.push_back(slot + 1);
      gs_cmd_submit_for_tests();
      gs_ring_publish(0, gs_ring_written_for_tests());
    }
    gs_set_workers_for_tests(0);
  }
}

TEST(GsRing, OldNumbersAreSweptAndNeverWaitedFor) {
  // Start just before a multiple of 2^20 so the sweep runs.
  gs_ring_reset(0x00500000u - 9000);
  gs_set_workers_for_tests(1);
  gs_cmd_alloc_for_tests();
  u32 old = gs_ring_written_for_tests() + 1;
  gs_dep_write_for_tests(0, 7, 7, gs_layout_key(1, 7 * 32, 0), gs_ring_written_for_tests());
  gs_cmd_submit_for_tests();
  for (int i = 0; i < 9000 - 1; ++i) {
    gs_cmd_alloc_for_tests();
    gs_cmd_submit_for_tests();
    gs_ring_publish(0, gs_ring_written_for_tests());
  }
  EXPECT_EQ(gs_ring_written_for_tests() & 0xFFFFF, 0u);
  EXPECT_EQ(gs_page_writer_for_tests(7), 0u) << "entry " << old << " was not swept";
  // A new reader of that page waits for nothing.
  gs_cmd_alloc_for_tests();
  EXPECT_EQ(gs_dep_read_for_tests(7, 7, gs_ring_written_for_tests()), 0u);
  // Without the sweep a number 8,191 or more behind still does not count.
  EXPECT_FALSE(gs_seq_live_for_tests(gs_ring_written_for_tests() - 8191, gs_ring_written_for_tests()));
  EXPECT_TRUE(gs_seq_live_for_tests(gs_ring_written_for_tests() - 8190, gs_ring_written_for_tests()));
  EXPECT_FALSE(gs_seq_live_for_tests(gs_ring_written_for_tests() + 1, gs_ring_written_for_tests()));
  EXPECT_FALSE(gs_seq_live_for_tests(0, gs_ring_written_for_tests()));
  gs_set_workers_for_tests(0);
}

double thread_cpu_ms() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

// Palette loads share snapshots: each load gets the next one, numbered, and a
// snapshot is handed out again only once every lane has run the load after
// the one that last used it (until then a load gets none: each lane loads
// its own).
TEST(GsRing, APaletteSnapshotIsHandedOutAgainOnlyWhenNoLaneCanStillUseIt) {
  gs_ring_reset(0xFFFFFF00u);  // the positions cross zero
  gs_set_workers_for_tests(2);
  auto load = [] {
    const u32 slot = gs_ring_written_for_tests();
    GsCommand *c = gs_cmd_alloc_for_tests();
    c->kind = GS_CMD_CLUT;
    gs_clut_snapshot_for_tests(c, slot);
    const std::pair<u32, u32> got{c->payload[0], c->payload[1]};
    gs_cmd_submit_for_tests();
    return got;
  };
  std::vector<u32> numbers;
  for (u32 i = 0; i < GS_PAL_SNAPS; ++i) {
    const auto [number, snap] = load();
    EXPECT_NE(number, 0u) << i;
    EXPECT_EQ(snap, i) << i;
    numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end()) << "numbers repeat";
  const u32 start = 0xFFFFFF00u;
  // Snapshot 0 belongs to the first load; the lanes leave it at the second
  // (slot start + 1), which neither lane has run.
  EXPECT_EQ(load().first, 0u);
  gs_ring_publish(0, start + 2);
  EXPECT_EQ(load().first, 0u) << "lane 1 may still use it";
  gs_ring_publish(1, start + 1);
  EXPECT_EQ(load().first, 0u) << "lane 1 is at the second load, not past it";
  gs_ring_publish(1, start + 2);
  const auto [number, snap] = load();
  EXPECT_NE(number, 0u);
  EXPECT_EQ(snap, 0u);
  // Snapshot 1 is left at the third load (slot start + 2).
  EXPECT_EQ(load().first, 0u) << "no lane has run the third load";
  gs_ring_publish(0, start + 3);
  gs_ring_publish(1, start + 3);
  const auto [number1, snap1] = load();
  EXPECT_NE(number1, 0u);
  EXPECT_EQ(snap1, 1u);
  EXPECT_EQ(load().first, 0u) << "snapshot 2 is left at the fourth load";
  gs_set_workers_for_tests(0);
}

// Waiters sleep: a flush, a worker's wait for the others and a producer on
// a full ring each return once the last position they need is published,
// and burn almost no processor time in a wait of a few hundred ms.
TEST(GsRing, WaitersSleepUntilThePositionsTheyNeedArePublished) {
  gs_ring_reset(0xFFFFFFF0u);  // the targets cross zero
  gs_set_workers_for_tests(3);
  for (int i = 0; i < 40; ++i) {
    gs_cmd_alloc_for_tests();
    gs_cmd_submit_for_tests();
  }
  const u32 end = gs_ring_written_for_tests();
  std::atomic<int> flushed{0}, met{0};
  double flush_cpu = 0, meet_cpu = 0;
  std::thread flusher([&] {
    const double c0 = thread_cpu_ms();
    gs_flush_workers();
    flush_cpu = thread_cpu_ms() - c0;
    flushed.store(1);
  });
  // Worker 2 waits for all three to reach the end.
  std::thread worker2([&] {
    gs_ring_publish(2, end);
    const double c0 = thread_cpu_ms();
    gs_wait_all_for_tests(end);
    meet_cpu = thread_cpu_ms() - c0;
    met.store(1);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  gs_ring_publish(0, end - 8);  // short of the end: nobody may return
  gs_ring_publish(0, end);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(flushed.load(), 0);
  EXPECT_EQ(met.load(), 0);
  gs_ring_publish(1, end);
  flusher.join();
  worker2.join();
  EXPECT_EQ(flushed.load(), 1);
  EXPECT_EQ(met.load(), 1);
  EXPECT_LT(flush_cpu, 25.0) << "the flush spun while it waited";
  EXPECT_LT(meet_cpu, 25.0) << "the worker spun while it waited";

  // A full ring: the producer sleeps until the slowest worker frees a slot.
  for (int i = 0; i < 8191; ++i) {
    gs_cmd_alloc_for_tests();
    gs_cmd_submit_for_tests();
  }
  for (int w = 0; w < 2; ++w) gs_ring_publish(w, gs_ring_written_for_tests());
  std::atomic<int> got{0};
  double alloc_cpu = 0;
  std::thread producer([&] {
    const double c0 = thread_cpu_ms();
    gs_cmd_alloc_for_tests();
    alloc_cpu = thread_cpu_ms() - c0;
    got.store(1);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(got.load(), 0);
  gs_ring_publish(2, end + 1);
  producer.join();
  EXPECT_EQ(got.load(), 1);
  EXPECT_LT(alloc_cpu, 25.0) << "the producer spun on a full ring";
  gs_set_workers_for_tests(0);
}

}  // namespace

// The GIF tag parser, fed inline and through the GIF queue and its thread:
// packets built here, split, interleaved across paths and across the end of
// the queue.
#include "platform/gs/gif_queue.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/gs/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/soft/soft.h"
#include "support/capture.h"
#include "support/gif_packet.h"

namespace {

// The register state the checks read and the set-ups write.
GsState &gs = gs_state_for_tests();

using zt::GifPacket;

// The thread, once started in a test, stays running while the queue is
// turned off and on.
void use_gif_thread(bool on) {
  if (on) ASSERT_EQ(gif_thread_start(), 1);
  gif_threaded = on ? 1 : 0;
}

void send(int path, const GifPacket &p) { gif_transfer(path, p.data(), p.size()); }

// Until the GIF thread has parsed all that was queued.
void settle() {
  if (!gif_threaded) return;
  while (gif_queue_read_for_tests() != gif_queue_written_for_tests()) sched_yield();
}

class GifParse : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    use_gif_thread(false);
    gs_set_workers_for_tests(0);
    gs_soft_init();
    gs_regs_reset();
    use_gif_thread(GetParam());
  }
  void TearDown() override {
    settle();
    use_gif_thread(false);
  }
};

TEST_P(GifParse, PackedAdWritesRegistersInOrder) {
  GifPacket p;
  p.ad_writes({{GS_REG_TEXA, 0x11}, {GS_REG_FOGCOL, 0x22}, {GS_REG_TEXA, 0x33}});
  send(3, p);
  settle();
  EXPECT_EQ(gs.r_texa, 0x33u);
  EXPECT_EQ(gs.r_fogcol, 0x22u);
  EXPECT_EQ(gs.gif[3].active, 0u);
  EXPECT_EQ(gs.gif[3].eop, 1u);
}

TEST_P(GifParse, TagWithNloopZeroIsConsumedAndPreStillWritesPrim) {
  GifPacket p;
  p.tag(0, false, zt::GIF_PACKED, 1, 0xE, true, 0x1A3);  // nothing follows this tag
  p.ad_writes({{GS_REG_TEXA, 0x44}});                     // so this is read as a tag
  send(2, p);
  settle();
  EXPECT_EQ(gs.r_prim, 0x1A3u);
  EXPECT_EQ(gs.r_texa, 0x44u);
  EXPECT_EQ(gs.gif[2].active, 0u);
}

TEST_P(GifParse, PackedPacketSplitOverTwoTransfersIsOnePacket) {
  GifPacket p;
  p.ad_writes({{GS_REG_TEXA, 1}, {GS_REG_FOGCOL, 2}, {GS_REG_TEXCLUT, 3}, {GS_REG_DTHE, 1}});
  gif_transfer(3, p.data(), 2);  // the tag and the first write
  settle();
  EXPECT_EQ(gs.gif[3].active, 1u);
  EXPECT_EQ(gs.gif[3].nloop, 3u);
  gif_transfer(3, &p.q[2], 3);
  settle();
  EXPECT_EQ(gs.r_texa, 1u);
  EXPECT_EQ(gs.r_fogcol, 2u);
  EXPECT_EQ(gs.r_texclut, 3u);
  EXPECT_EQ(gs.r_dthe, 1u);
  EXPECT_EQ(gs.gif[3].active, 0u);
}

TEST_P(GifParse, ReglistWithAnOddRegisterCountIgnoresTheLastHalf) {
  struct Case {
    u32 nloop, nreg;
    u64 regs;
    u32 qwords;  // (nloop x nreg + 1) / 2
  };
  // Descriptors: 6 TEX0_1 (the small values load no palette), 8 CLAMP_1,
  // 9 CLAMP_2, 0xE skipped.
  static const Case cases[] = {
      {1, 3, 0x986, 2},    // TEX0_1, CLAMP_1, CLAMP_2
      {3, 1, 0x8, 2},      // CLAMP_1 three times
      {1, 5, 0xE8E8E, 3},  // A+D descriptors are skipped but counted
  };
  for (const auto &c : cases) {
    gs_regs_reset();
    GifPacket p;
    p.tag(c.nloop, true, zt::GIF_REGLIST, c.nreg, c.regs);
    u64 n = 1;
    for (u32 i = 0; i < c.qwords; ++i, n += 2) p.add({n, n + 1});
    // If the unused half were taken as data, the next quadword would be
    // data too instead of the tag of this packet.
    p.ad_writes({{GS_REG_TEXA, 0x77}});
    send(3, p);
    settle();
    EXPECT_EQ(gs.r_texa, 0x77u) << "nloop " << c.nloop << " nreg " << c.nreg;
    EXPECT_EQ(gs.gif[3].active, 0u);
    // The last value written to CLAMP_1 is the last used 64-bit word that
    // named it.
    u32 total = c.nloop * c.nreg;
    u64 last_clamp = 0;
    for (u32 k = 0; k < total; ++k)
      if (((c.regs >> ((k % c.nreg) * 4)) & 0xF) == 0x8) last_clamp = k + 1;
    EXPECT_EQ(gs.ctx[0][GS_CLAMP], last_clamp) << "nloop " << c.nloop << " nreg " << c.nreg;
  }
}

TEST_P(GifParse, ImageDataIsSkippedAsDataNotParsedAsTags) {
  GifPacket p;
  p.tag(40, false, zt::GIF_IMAGE, 0, 0);
  // Image data that would write TEXA if it were read as A+D packets.
  for (int i = 0; i < 40; ++i) p.add(i % 2 ? zt::ad(GS_REG_TEXA, 0xBAD) : zt::gif_tag(1, false, 0, 1, 0xE));
  p.ad_writes({{GS_REG_FOGCOL, 0x5151}});
  // In two transfers cut inside the image.
  gif_transfer(3, p.data(), 17);
  gif_transfer(3, &p.q[17], p.size() - 17);
  settle();
  EXPECT_EQ(gs.r_texa, 0u);
  EXPECT_EQ(gs.r_fogcol, 0x5151u);
  EXPECT_EQ(gs.gif[3].active, 0u);
}

TEST_P(GifParse, PathsKeepTheirOwnPacketsInStreamOrder) {
  GifPacket p3;
  p3.ad_writes({{GS_REG_TEXA, 1}, {GS_REG_TEXA, 3}});
  GifPacket p1;
  p1.ad_writes({{GS_REG_TEXA, 2}, {GS_REG_FOGCOL, 9}});
  gif_transfer(3, p3.data(), 2);  // tag and TEXA = 1; one write still due
  send(1, p1);                    // a whole path-1 packet in between
  settle();
  EXPECT_EQ(gs.r_texa, 2u);
  EXPECT_EQ(gs.gif[3].active, 1u);
  gif_transfer(3, &p3.q[2], 1);  // continues path 3's packet
  settle();
  EXPECT_EQ(gs.r_texa, 3u);
  EXPECT_EQ(gs.r_fogcol, 9u);
  EXPECT_EQ(gs.cur_path, 3);
}

TEST_P(GifParse, PathResetBehindDataActsAfterThatData) {
  GifPacket p;
  p.ad_writes({{GS_REG_TEXA, 5}, {GS_REG_TEXA, 6}});
  gif_transfer(2, p.data(), 2);  // leaves path 2 inside its packet
  gif_reset_paths();
  // After the reset this quadword is a tag (NLOOP 1, A+D), not a write.
  GifPacket q;
  q.ad_writes({{GS_REG_FOGCOL, 0x66}});
  send(2, q);
  settle();
  EXPECT_EQ(gs.r_texa, 5u);
  EXPECT_EQ(gs.r_fogcol, 0x66u);
  EXPECT_EQ(gs.gif[2].active, 0u);
}

INSTANTIATE_TEST_SUITE_P(InlineAndThreaded, GifParse, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "GifThread" : "Inline"; });

class GifQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    use_gif_thread(false);
    gs_set_workers_for_tests(0);
    gs_soft_init();
    gs_regs_reset();
    use_gif_thread(true);
  }
  void TearDown() override {
    settle();
    use_gif_thread(false);
  }

  // Queues padding until the write position is `before_end` entries before
  // the end of the ring.
  void advance_to_end(u32 before_end) {
    static std::vector<zt::Qword> nops;
    if (nops.empty()) {
      nops.assign(GQ_RECORD_MAX, zt::Qword{0, 0});
      nops[0] = zt::gif_tag(GQ_RECORD_MAX - 1, true, zt::GIF_PACKED, 1, 0xF);
    }
    for (;;) {
      u32 left = GQ_ENTRIES - (gif_queue_written_for_tests() & GQ_MASK);
      u32 need = (left - before_end) & GQ_MASK;
      if (need == 0) return;
      if (need == 1) {
        gif_reset_paths();
        continue;
      }
      u32 k = need - 1 < GQ_RECORD_MAX ? need - 1 : GQ_RECORD_MAX;
      nops[0] = zt::gif_tag(k - 1, true, zt::GIF_PACKED, 1, 0xF);
      gif_transfer(3, nops.data(), k);
    }
  }
};

TEST_F(GifQueue, LongTransferIsQueuedAsRecordsOfAtMost4096) {
  std::vector<zt::Qword> big(10000, zt::Qword{0, 0});
  big[0] = zt::gif_tag(9997, false, zt::GIF_PACKED, 1, 0xF);
  big[9998] = zt::gif_tag(1, true, zt::GIF_PACKED, 1, 0xE);
  big[9999] = zt::ad(GS_REG_TEXA, 77);
  u32 w0 = gif_queue_written_for_tests();
  gif_transfer(3, big.data(), 10000);
  EXPECT_EQ(gif_queue_written_for_tests() - w0, 10000u + 3u);  // three headers: 4,096, 4,096, 1,808
  settle();
  EXPECT_EQ(gs.r_texa, 77u);
}

TEST_F(GifQueue, PackedAndImageDataAcrossTheEndOfTheQueue) {
  for (u32 before_end : {1u, 2u, 60u}) {
    advance_to_end(before_end);
    settle();
    gs_regs_reset();
    GifPacket p;
    p.tag(100, false, zt::GIF_IMAGE, 0, 0);
    for (int i = 0; i < 100; ++i) p.add(zt::gif_tag(1, false, 0, 1, 0xE));
    std::vector<std::pair<u32, u64>> writes;
    for (u32 i = 0; i < 50; ++i) writes.push_back({i % 2 ? GS_REG_TEXA : GS_REG_FOGCOL, 1000 + i});
    p.ad_writes(writes);
    send(3, p);
    settle();
    EXPECT_EQ(gs.r_fogcol, 1048u) << before_end;
    EXPECT_EQ(gs.r_texa, 1049u) << before_end;
    EXPECT_EQ(gs.gif[3].active, 0u) << before_end;
  }
}

TEST_F(GifQueue, FlushWaitsForTheGifThread) {
  GifPacket p;
  std::vector<std::pair<u32, u64>> writes;
  for (u32 i = 0; i < 3000; ++i) writes.push_back({GS_REG_TEXA, i});
  p.ad_writes(writes);
  for (int k = 0; k < 20; ++k) send(3, p);
  gs_flush();
  EXPECT_EQ(gif_queue_read_for_tests(), gif_queue_written_for_tests());
  EXPECT_EQ(gs.r_texa, 2999u);
}

// A read-out asked for behind drawing shows that drawing once it is settled,
// however far behind the GIF thread runs: each picture is the one of its
// place in the stream, and the newest taken is the newest asked for.
TEST_F(GifQueue, AnAskedReadOutHoldsThePictureOfItsPlaceInTheStream) {
  gs_trx_reset();
  const u64 dispfb = 2 | 1ull << 9;  // fbp 2, fbw 1, PSMCT32
  const u64 display = 3ull << 23 | (u64)(8 * 4 - 1) << 32 | 3ull << 44;  // 8 x 4
  u32 last = 0;
  for (u32 k = 1; k <= 20; ++k) {
    GifPacket p;
    std::vector<std::pair<u32, u64>> busy;
    for (u32 i = 0; i < 3000; ++i) busy.push_back({GS_REG_TEXA, i});
    p.ad_writes(busy, false);
    p.ad_writes({{GS_REG_BITBLTBUF, (u64)64 << 32 | 1ull << 48},
                 {GS_REG_TRXPOS, 0},
                 {GS_REG_TRXREG, 8 | 4ull << 32},
                 {GS_REG_TRXDIR, 0}},
                false);
    p.tag(8, true, zt::GIF_IMAGE, 0, 0);
    for (int i = 0; i < 8; ++i) p.add(zt::Qword{k | (u64)k << 32, k | (u64)k << 32});
    send(3, p);
    last = gs_capture_request(1, dispfb, display);
    ASSERT_NE(last, 0u);
  }
  ASSERT_TRUE(gs_capture_settle(60000));
  EXPECT_FALSE(gs_capture_waiting());
  const u32 *px;
  int w, h;
  u32 seq = 0;
  ASSERT_EQ(gs_capture_take(&px, &w, &h, &seq), 1);
  EXPECT_EQ(seq, last);
  ASSERT_EQ(w, 8);
  ASSERT_EQ(h, 4);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(px[i], 0xFF000000u | 20u) << i;
  settle();
  gs_trx_reset();
}

TEST(GifTrace, Path3TransfersAreLoggedWhileDrawsAreTraced) {
  gif_threaded = 0;
  gs_set_workers_for_tests(0);
  gs_soft_init();
  gs_regs_reset();
  GifPacket p;
  p.ad_writes({{GS_REG_TEXA, 0x12}, {GS_REG_TEXA, 0x13}});
  zt::StderrCapture cap;
  gs_trace_draws.store(1);
  gif_transfer(3, p.data(), 2);
  gs_trace_draws.store(0);
  gif_reset_paths();
  u32 trace = pc_trace;
  pc_trace = 1;
  gif_transfer(3, p.data(), 2);  // ends with one write of the packet still due
  pc_trace = trace;
  std::string err = cap.take();
  EXPECT_NE(err.find("gif path3: 2 qwords, state active 0 nloop 0 flg 0 | first "), std::string::npos) << err;
  EXPECT_NE(err.find("gif path3: transfer of 2 qwords ends inside a packet (nloop"), std::string::npos) << err;
  gs_regs_reset();
}

}  // namespace

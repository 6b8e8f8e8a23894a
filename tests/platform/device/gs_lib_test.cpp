#include "platform/device/gs_lib.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/dma.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_readout.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/soft/soft.h"
#include "platform/io/window.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gs_scene.h"
#include "support/live_gs.h"

namespace {

u64 preg(u32 addr) { return *(volatile u64 *)(uintptr_t)addr; }

class GsLib : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    pc_gparam = {1, 2, 0, 2};
    __atomic_store_n(&pc_gif_reset_request, 0u, __ATOMIC_RELAXED);
  }
};

struct ResetCase {
  int mode, inter, omode, ffmode;
  u64 smode2;
};

TEST_F(GsLib, ResetGraphStoresModesAndSmode2OnlyForModeZero) {
  static const ResetCase cases[] = {{0, 1, 2, 1, 3}, {0, 1, 2, 0, 1}, {0, 0, 3, 1, 2}, {0, 0, 2, 0, 2}};
  for (const ResetCase &c : cases) {
    __atomic_store_n(&pc_gif_reset_request, 0u, __ATOMIC_RELAXED);
    EXPECT_EQ(sceGsResetGraph(c.mode, c.inter, c.omode, c.ffmode), 0);
    EXPECT_EQ(preg(0x12000020), c.smode2) << c.inter << c.ffmode;
    EXPECT_EQ(pc_gparam.interlace, c.inter);
    EXPECT_EQ(pc_gparam.omode, c.omode);
    EXPECT_EQ(pc_gparam.ffmode, c.ffmode);
    EXPECT_EQ(pc_gif_reset_request, 1u);
  }
  *(volatile u64 *)(uintptr_t)0x12000020 = 0x77;
  __atomic_store_n(&pc_gif_reset_request, 0u, __ATOMIC_RELAXED);
  GsGParam before = pc_gparam;
  EXPECT_EQ(sceGsResetGraph(1, 1, 3, 1), 0);
  EXPECT_EQ(preg(0x12000020), 0x77u) << "mode 1 changes nothing but the path reset";
  EXPECT_EQ(memcmp(&before, &pc_gparam, sizeof before), 0);
  EXPECT_EQ(pc_gif_reset_request, 1u);
  EXPECT_EQ(sceGsGetGParam(), &pc_gparam);
}

struct DispCase {
  s16 inter, omode, ffmode;
  int psm, w, h, dx, dy;
  u32 fbw, dx_out, dy_out, magh, dw, dh;
};

TEST_F(GsLib, DefaultDisplayEnvironments) {
  static const DispCase cases[] = {
      {1, 2, 1, 0, 640, 224, 0, 0, 10, 636, 50, 3, 2559, 447},
      {1, 2, 1, 2, 512, 224, 0, 0, 8, 636, 50, 4, 2559, 447},
      {0, 2, 0, 0, 640, 448, 4, 3, 10, 636 + 16, 28, 3, 2559, 447},
      {1, 3, 0, 1, 640, 256, 0, 0, 10, 656, 72, 3, 2559, 255},
      {0, 3, 0, 0, 320, 256, 2, 1, 5, 656 + 16, 37, 7, 2559, 255},
  };
  for (const DispCase &c : cases) {
    pc_gparam = {c.inter, c.omode, c.ffmode, 2};
    GsDispEnv e;
    memset(&e, 0xEE, sizeof e);
    sceGsSetDefDispEnv(&e, c.psm, c.w, c.h, c.dx, c.dy);
    EXPECT_EQ(e.pmode, 0x66u);
    EXPECT_EQ(e.smode2, (u64)(!c.inter ? 2 : c.ffmode ? 3 : 1));
    EXPECT_EQ(e.dispfb, (u64)c.fbw << 9 | (u64)c.psm << 15) << c.w;
    EXPECT_EQ(e.display & 0xFFF, c.dx_out) << c.w;
    EXPECT_EQ((e.display >> 12) & 0x7FF, c.dy_out) << c.w;
    EXPECT_EQ((e.display >> 23) & 0xF, c.magh) << c.w;
    EXPECT_EQ((e.display >> 27) & 3, 0u);
    EXPECT_EQ((e.display >> 32) & 0xFFF, c.dw) << c.w;
    EXPECT_EQ((e.display >> 44) & 0x7FF, c.dh) << c.w;
    EXPECT_EQ(e.bgcolor, 0u);
  }
  pc_gparam = {0, 7, 0, 2};
  GsDispEnv e;
  e.display = 0x1234;
  zt::StdoutCapture out;
  sceGsSetDefDispEnv(&e, 0, 640, 448, 0, 0);
  EXPECT_EQ(out.take(), "sceGsSetDefDispEnv: unsupported video mode\n");
  EXPECT_EQ(e.display, 0x1234u);
}

TEST_F(GsLib, PutDispEnvWritesCircuitTwo) {
  GsDispEnv e = {0x66, 3, 0x1400, 0x1BF9FF0018C27C, 0x102030};
  EXPECT_EQ(sceGsPutDispEnv(&e), &e);
  EXPECT_EQ(preg(0x12000000), e.pmode);
  EXPECT_EQ(preg(0x12000020), e.smode2);
  EXPECT_EQ(preg(0x12000090), e.dispfb);
  EXPECT_EQ(preg(0x120000A0), e.display);
  EXPECT_EQ(preg(0x120000E0), e.bgcolor);
}

TEST_F(GsLib, DrawEnvironmentStartsNloopPlusOneQuadwords) {
  u32 *packet = zt::words_at(0x00300000);
  packet[0] = 0x8008;  // NLOOP 8, EOP
  dma_reg_write(DMA_CHAN_BASE[2], 0);
  EXPECT_EQ(sceGsPutDrawEnv(packet), 0);
  EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[2] + DMA_QWC), 9u);
  EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[2] + DMA_MADR), 0x00300000u);
  EXPECT_EQ(dma_reg_read(DMA_CHAN_BASE[2]), 0x101u);
  EXPECT_EQ(sceGsSyncPath(1, 0), 1) << "busy";
  dma_reg_write(DMA_CHAN_BASE[2], 0);
  EXPECT_EQ(sceGsSyncPath(1, 0), 0);
  EXPECT_EQ(sceGsSyncPath(0, 0), 0);
}

TEST_F(GsLib, StoreImageRefusesRequestsWithoutTheMarkAndUnknownFormats) {
  GsStoreImage sp;
  sceGsSetDefStoreImage(&sp, 0, 1, 0, 0, 0, 1, 1);
  EXPECT_EQ(memcmp(&sp.mark, "ROTS", 4), 0);
  sp.mark = 0;
  EXPECT_EQ(sceGsExecStoreImage(&sp, zt::words_at(0x00300000)), -1);
}

// With the device thread and the GS running: images go up by DMA and come
// back through the store call.
class GsLibLive : public GsLib {
 protected:
  void SetUp() override {
    GsLib::SetUp();
    zt::live_gs_start();
  }
};

TEST_F(GsLibLive, ImagesLoadedComeBackInEachFormat) {
  struct FormatCase {
    u32 psm, bytes;  // bytes per pixel of the download
  };
  // The depth formats come back as stored: words, three bytes, halves.
  static const FormatCase cases[] = {{0x00, 4}, {0x01, 3}, {0x02, 2}, {0x0A, 2}, {0x13, 1},
                                     {0x30, 4}, {0x31, 3}, {0x32, 2}, {0x3A, 2}};
  const u32 W = 24, H = 10;
  for (const FormatCase &c : cases) {
    // An upload of W x H pixels in the format at block 64, buffer width 1.
    const u32 upload_bpp = c.bytes * 8;
    std::vector<u8> image(W * H * upload_bpp / 8);
    for (size_t i = 0; i < image.size(); ++i) image[i] = (u8)(i * 7 + c.psm);
    GsLoadImage *lp = (GsLoadImage *)zt::words_at(0x00300000);
    ASSERT_EQ(sceGsSetDefLoadImage(lp, 64, 1, c.psm, 3, 2, W, H), 6);
    u8 *img = (u8 *)zt::words_at(0x00310000);
    memcpy(img, image.data(), image.size());
    EXPECT_EQ(sceGsExecLoadImage(lp, img), 0);
    EXPECT_EQ(sceGsSyncPath(0, 0), 0);

    GsStoreImage sp;
    sceGsSetDefStoreImage(&sp, 64, 1, (int)c.psm, 3, 2, W, H);
    u8 *out = (u8 *)zt::words_at(0x00320000);
    memset(out, 0xCC, W * H * 4 + 16);
    ASSERT_EQ(sceGsExecStoreImage(&sp, out), 0);
    for (u32 p = 0; p < W * H; ++p) {
      const u8 *in = image.data() + p * upload_bpp / 8;
      const u8 *back = out + p * c.bytes;
      for (u32 b = 0; b < c.bytes; ++b) ASSERT_EQ(back[b], in[b]) << "psm " << c.psm << " pixel " << p << " byte " << b;
    }
    EXPECT_EQ(out[W * H * c.bytes], 0xCC) << "nothing written past the image";
  }
}

TEST_F(GsLibLive, StoreImageOfPsmt4LogsOnce) {
  GsStoreImage sp;
  sceGsSetDefStoreImage(&sp, 0, 1, 0x14, 0, 0, 4, 4);
  zt::StderrCapture cap;
  EXPECT_EQ(sceGsExecStoreImage(&sp, zt::words_at(0x00320000)), -1);
  EXPECT_EQ(sceGsExecStoreImage(&sp, zt::words_at(0x00320000)), -1);
  std::string err = cap.take();
  const std::string line = "[pc] sceGsExecStoreImage: psm 14 not handled\n";
  EXPECT_EQ(err.find(line), err.rfind(line)) << err;
  EXPECT_NE(err.find(line), std::string::npos) << err;
}

TEST_F(GsLibLive, SyncVWaitsForTheNextBlankAndGivesItsField) {
  // Each call returns the field (count & 1) of the blank it waited for, so
  // calls one blank apart alternate. A loaded host may let a blank pass
  // between two calls; the field is then checked only where the count shows
  // which blank a call waited for, and calls go on until enough did (the
  // cap only guards against a hang: 2,400 blanks are 40 s).
  constexpr int WANT = 30, CAP = 2400;
  int one_apart = 0, calls = 0;
  for (; one_apart < WANT && calls < CAP; ++calls) {
    const u32 before = pc_vsync_counter();
    const int field = sceGsSyncV(0);
    const u32 after = pc_vsync_counter();
    ASSERT_GT(after, before) << "call " << calls << " returned without a new vertical blank";
    if (after == before + 1) {
      ++one_apart;
      EXPECT_EQ(field, (int)(after & 1)) << "call " << calls;
    }
  }
  EXPECT_EQ(one_apart, WANT) << "of " << calls << " calls";
}

// The drawing environment of a w x h frame at `fbp` (64 wide, the depth
// test passing all), a sprite of one colour over all of it, and a packet
// put in console memory.
zt::GifPacket frame_env(u32 fbp, u32 w, u32 h) {
  zt::GifPacket env;
  env.ad_writes({{zt::R_FRAME_1, zt::frame_reg(fbp, 1, 0)},
                 {zt::R_ZBUF_1, zt::zbuf_reg(300, 0, true)},
                 {zt::R_SCISSOR_1, zt::scissor_reg(0, w - 1, 0, h - 1)},
                 {zt::R_XYOFFSET_1, 0},
                 {zt::R_TEST_1, zt::test_reg(1)},
                 {0x1A, 1}});  // PRMODECONT
  return env;
}
zt::GifPacket frame_sprite(u32 rgba, u32 w, u32 h) {
  zt::GifPacket p;
  p.ad_writes({{zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false)},
               {zt::R_RGBAQ, rgba},
               {zt::R_XYZ2, zt::xyz2_reg(0, 0, 0)},
               {zt::R_XYZ2, zt::xyz2_reg(w, h, 0)}});
  return p;
}
void put_packet(u32 at, const zt::GifPacket &p) { memcpy(zt::words_at(at), p.data(), 16 * (size_t)p.size()); }

// A frame as the engine sends it, many times over: its environment and its
// clear by GIF DMA, then its packet by VIF1 (started as soon as the clear
// is, the clear starting as soon as the environment has ended), a read-out
// of the display asked at once, and the next frame's clear right after
// that. The read-out holds the frame's sprite: every transfer started
// before it and none started after (on a loaded host the DMA thread lags,
// the order it keeps must not). The store afterwards sees the last clear.
TEST_F(GsLibLive, ReadOutsAndStoresSeeEveryTransferStartedBeforeThemAndNoneAfter) {
  constexpr u32 FBP = 200, W = 64, H = 32, ROUNDS = 300;
  constexpr u32 ENV_AT = 0x00340000, CLEAR_AT = 0x00341000, VIF_AT = 0x00342000;
  const zt::GifPacket env = frame_env(FBP, W, H);
  auto sprite = [](u32 rgba) { return frame_sprite(rgba, W, H); };
  auto put = put_packet;
  put(ENV_AT, env);
  const zt::GifPacket clear = sprite(zt::rgbaq_reg(0, 0, 0, 0x80));
  put(CLEAR_AT, clear);
  auto start_vif1 = [](u32 at, u32 qwc) {
    ASSERT_TRUE(pc_dma_wait_channel(1, 5000));
    dma_reg_write(DMA_CHAN_BASE[1] + DMA_QWC, qwc);
    dma_reg_write(DMA_CHAN_BASE[1] + DMA_MADR, at);
    dma_reg_write(DMA_CHAN_BASE[1], CHCR_STR | CHCR_DIR);
  };
  const u64 dispfb = (u64)FBP | 1ull << 9;  // PSMCT32, width 64
  const u64 display = (u64)(W - 1) << 32 | (u64)(H - 1) << 44;
  u32 late = 0, unsettled = 0, not_cleared = 0;
  zt::StderrCapture cap;
  for (u32 i = 0; i < ROUNDS; ++i) {
    const u32 r = 1 + i % 250, g = (i * 7) & 0xFF, b = 0x40;
    const zt::GifPacket drawn = sprite(zt::rgbaq_reg(r, g, b, 0x80));
    u32 *v = zt::words_at(VIF_AT);
    v[0] = v[1] = v[2] = 0;
    v[3] = 0x50000000u | drawn.size();  // DIRECT
    memcpy(v + 4, drawn.data(), 16 * (size_t)drawn.size());
    ASSERT_EQ(gif_dma_normal(ENV_AT, env.size()), 0);
    ASSERT_EQ(gif_dma_normal(CLEAR_AT, clear.size()), 0);
    start_vif1(VIF_AT, 1 + drawn.size());
    const u32 seq = gs_capture_request(1, dispfb, display);
    ASSERT_EQ(gif_dma_normal(CLEAR_AT, clear.size()), 0);  // the next frame's
    if (!gs_capture_settle(5000)) {
      ++unsettled;
      continue;
    }
    u32 wrong = 0, first = 0;
    pthread_mutex_lock(&gs_ro_lock);
    const bool ours = gs_ro.ro_ready >= 0 && gs_ro.ro_ready_seq == seq && gs_ro.ro_w[gs_ro.ro_ready] == W &&
                      gs_ro.ro_h[gs_ro.ro_ready] == H;
    if (ours) {
      const u32 *px = gs_ro.ro_buf[gs_ro.ro_ready];
      for (u32 k = 0; k < W * H; ++k)
        if ((px[k] & 0xFFFFFF) != (r | g << 8 | b << 16) && wrong++ == 0) first = px[k];
    }
    pthread_mutex_unlock(&gs_ro_lock);
    ASSERT_TRUE(ours) << "round " << i << ": the published read-out is not the one asked for";
    if (wrong && late++ < 4)
      ADD_FAILURE() << "round " << i << ": " << wrong << " pixels not the sprite's, first " << std::hex << first;
    GsStoreImage sp;
    sceGsSetDefStoreImage(&sp, FBP * 32, 1, 0, 0, 0, W, H);
    u32 *out = zt::words_at(0x00350000);
    ASSERT_EQ(sceGsExecStoreImage(&sp, out), 0);
    for (u32 k = 0; k < W * H; ++k)
      if (out[k] != 0x80000000u) {
        ++not_cleared;
        break;
      }
  }
  EXPECT_EQ(late, 0u) << "read-outs missing a transfer started before them or holding one started after";
  EXPECT_EQ(unsettled, 0u);
  EXPECT_EQ(not_cleared, 0u) << "stores that missed the last clear";
  const std::string err = cap.take();
  EXPECT_EQ(err.find("sync timed out"), std::string::npos) << "a store read GS memory unsettled:\n" << err;
}

// A transfer started, and a read-out asked, between the DMA thread's look at
// the running channels and its serving of the requests (as a loaded host
// preempts it there): the transfer is still to come, not one the game
// stopped, and the read-out holds it.
std::atomic<int> ask_in_pass{0};
std::atomic<u32> asked_in_pass{0};
u64 pass_dispfb, pass_display;
u32 pass_sprite_at, pass_sprite_qwc;
void start_and_ask_in_pass(void) {
  if (ask_in_pass.exchange(0) != 1) return;
  if (gif_dma_normal(pass_sprite_at, pass_sprite_qwc) != 0) return;
  asked_in_pass.store(gs_capture_request(1, pass_dispfb, pass_display));
}

TEST_F(GsLibLive, AReadOutAskedAsAPassLooksAtTheChannelsHoldsTheTransferStartedBeforeIt) {
  constexpr u32 FBP = 200, W = 64, H = 32, ENV_AT = 0x00340000, CLEAR_AT = 0x00341000, SPRITE_AT = 0x00342000;
  const zt::GifPacket env = frame_env(FBP, W, H), clear = frame_sprite(zt::rgbaq_reg(0, 0, 0, 0x80), W, H),
                      drawn = frame_sprite(zt::rgbaq_reg(0x30, 0x60, 0x90, 0x80), W, H);
  put_packet(ENV_AT, env);
  put_packet(CLEAR_AT, clear);
  put_packet(SPRITE_AT, drawn);
  ASSERT_EQ(gif_dma_normal(ENV_AT, env.size()), 0);
  ASSERT_EQ(gif_dma_normal(CLEAR_AT, clear.size()), 0);
  ASSERT_EQ(sceGsSyncPath(0, 0), 0);
  pass_dispfb = (u64)FBP | 1ull << 9;  // PSMCT32, width 64
  pass_display = (u64)(W - 1) << 32 | (u64)(H - 1) << 44;
  pass_sprite_at = SPRITE_AT;
  pass_sprite_qwc = drawn.size();
  asked_in_pass.store(0);
  ask_in_pass.store(1);
  pc_device_set_pass_hook_for_tests(start_and_ask_in_pass);
  for (int i = 0; i < 200000 && asked_in_pass.load() == 0; ++i) usleep(50);  // a hang guard only
  pc_device_set_pass_hook_for_tests(nullptr);
  const u32 seq = asked_in_pass.load();
  ASSERT_NE(seq, 0u) << "the pass started the sprite and asked for the read-out";
  ASSERT_TRUE(gs_capture_settle(5000));
  pthread_mutex_lock(&gs_ro_lock);
  const bool ours = gs_ro.ro_ready >= 0 && gs_ro.ro_ready_seq == seq && gs_ro.ro_w[gs_ro.ro_ready] == W &&
                    gs_ro.ro_h[gs_ro.ro_ready] == H;
  u32 sprite_px = 0;
  if (ours)
    for (u32 k = 0; k < W * H; ++k) sprite_px += (gs_ro.ro_buf[gs_ro.ro_ready][k] & 0xFFFFFF) == 0x906030;
  pthread_mutex_unlock(&gs_ro_lock);
  ASSERT_TRUE(ours) << "the published read-out is the one asked for";
  EXPECT_EQ(sprite_px, W * H) << "the read-out holds the sprite started before it was asked";
}

}  // namespace

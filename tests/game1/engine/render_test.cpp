// The render step. Environments and pacing are checked as data; the
// picture is read back from GS memory with the device thread and the GS
// running in this process.
#include "game1/engine/render.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/render_internal.h"
#include "game1/nml/nml_internal.h"
#include "platform/core/core.h"
#include "platform/device/device.h"
#include "platform/device/gs_lib.h"
#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"
#include "platform/io/window.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"

namespace {

typedef std::vector<u32> Words;

// A GS page holds 64 by 32 pixels at 32 bits, so one 512 by 448 buffer takes 8 x 14 = 112 pages.
// The page numbers 112, 224, 336 and 448 in these tests are multiples of that, and the 8 in the
// frame and display words is the width in units of 64 pixels.
constexpr u32 W = 512, H = 448;

// Reads a 64-bit GS register at its console address, so the console windows must be mapped first.
// The volatile read keeps repeated checks of one register from being folded into a single load.
u64 preg(u32 addr) { return *(volatile u64 *)(uintptr_t)addr; }

// Red is the low byte and alpha the top one: rgba(0x20, 0x50, 0xA0) is 0x80A05020. The channels
// are not masked, so a value above 255 would spill into the next one.
u32 rgba(u32 r, u32 g, u32 b, u32 a = 0x80) { return r | g << 8 | b << 16 | a << 24; }

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here also keeps the test body from running, which matters because the bodies
    // dereference console addresses directly.
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    zglRenderInit();
    // No device-thread blanks behind the tests' own.
    sceGsSyncVCallback(nullptr);
    // The flag is a global that the sixty-frame test leaves at 1, so it is put back before every
    // test.
    FLAG_FRAME_60 = 0;
  }
};

TEST_F(Render, LayoutAndEnvironmentsOfThe512Row) {
  EXPECT_EQ(sRender.width, 512);
  EXPECT_EQ(sRender.height, 448);
  EXPECT_EQ(sRender.zpsm, 0x31);
  EXPECT_EQ(sRender.z_page, 0);
  EXPECT_EQ(sRender.disp_page, 112);
  EXPECT_EQ(sRender.draw_page, 224);
  EXPECT_EQ(sRender.spare_page, 336);
  EXPECT_EQ(sRender.tex_page, 448);
  EXPECT_EQ(sRender.disp_next, 112);
  EXPECT_EQ(sRender.draw_next, 224);
  EXPECT_EQ(ScanLineInterpolate, 1);

  // 15 A+D writes: both contexts, then the shared registers.
  const u64 regs[15][2] = {
      {0x4C, 224 | 8u << 16},
      {0x4E, 0 | 1u << 24},
      {0x18, 28672 | (u64)29184 << 32},
      {0x40, 511u << 16 | (u64)447 << 48},
      {0x47, 0x50000},
      {0x4D, 224 | 8u << 16},
      {0x4F, 0 | 1u << 24},
      {0x19, 28672 | (u64)29184 << 32},
      {0x41, 511u << 16 | (u64)447 << 48},
      {0x48, 0x50000},
      {0x1A, 1},
      {0x3B, 0x80 | 0x80ull << 32},
      {0x46, 1},
      {0x45, 0},
      {0x44, 0x6071243571603524ull},
  };
  // GIF tag: 15 loops, end of packet at bit 15 and one register per loop at bit 60. The register
  // descriptor 0xE means address plus data, so each quadword carries its own register number in
  // the high half.
  EXPECT_EQ(DrawEnv.tag.lo, 15 | 1ull << 15 | 1ull << 60);
  EXPECT_EQ(DrawEnv.tag.hi, 0xEu);
  // In the offset rows 28672 is 1792 x 16 and 29184 is 1824 x 16, in sixteenths of a pixel. 1792 +
  // 256 and 1824 + 224 are both 2048, so the picture is centred in the GS coordinate space.
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(DrawEnv.ad[i].hi, regs[i][0]) << i;
    EXPECT_EQ(DrawEnv.ad[i].lo, regs[i][1]) << i;
  }

  // One sprite over the screen, colour and depth, black with alpha 0x80.
  EXPECT_EQ(ClearEnv.tag.lo, 1 | 1ull << 15 | 1ull << 46 | 6ull << 47 | 5ull << 60);
  // The descriptors are read from the low nibble up: E, 1, 5, 5, E, which is a test write, the
  // colour, two corners and a second test write. The last one puts the normal depth test back
  // after the sprite.
  EXPECT_EQ(ClearEnv.tag.hi, 0xE551Eu);
  EXPECT_EQ(ClearEnv.test.lo, 0x30003u);
  EXPECT_EQ(ClearEnv.rgbaq.lo, 0u);
  EXPECT_EQ(ClearEnv.rgbaq.hi, 0x80ull << 32);
  EXPECT_EQ(ClearEnv.xyz[0].lo, 28672 | (u64)29184 << 32);
  // The far corner is 2304 x 16 and 2272 x 16, exactly 512 and 448 pixels from the near one.
  EXPECT_EQ(ClearEnv.xyz[1].lo, 36864 | (u64)36352 << 32);
  EXPECT_EQ(ClearEnv.test_back.lo, 0x50000u);
  zglRenderClearDepth();
  EXPECT_EQ(ClearEnv.test.lo, 0x32001u) << "alpha test never, failing pixels write Z only";
  zglRenderClearColor(rgba(1, 2, 3, 4));
  // In the packed colour form every channel has its own 32-bit word, so red and green land in the
  // low half and blue and alpha in the high half.
  EXPECT_EQ(ClearEnv.rgbaq.lo, 1 | 2ull << 32);
  EXPECT_EQ(ClearEnv.rgbaq.hi, 3 | 4ull << 32);
  zglRenderClearFrame();
  EXPECT_EQ(ClearEnv.test.lo, 0x30003u);

  // Both circuits on the display buffer; the display off until switched on.
  EXPECT_EQ(DispEnv.lib.pmode & 3, 0u);
  EXPECT_EQ(DispEnv.lib.dispfb, 112 | 8u << 9);
  EXPECT_EQ(DispEnv.dispfb1, DispEnv.lib.dispfb);
  EXPECT_EQ(DispEnv.display1, DispEnv.lib.display);
  zglRenderDispOn();
  // Switching on enables circuit 2 alone. Circuit 1 is added by zglRenderDispEnvMove, depending on
  // ScanLineInterpolate.
  EXPECT_EQ(DispEnv.lib.pmode & 3, 2u);
  zglRenderDispOff();
  EXPECT_EQ(DispEnv.lib.pmode & 3, 0u);
}

TEST_F(Render, DisplayEnvironmentByScanLineMode) {
  zglRenderDispOn();
  // The page is changed by hand while DispEnv still holds 112, so reading back 224 shows that the
  // move takes the page from sRender.
  sRender.disp_page = 224;
  const u64 display2 = DispEnv.lib.display;
  const u64 dy = (display2 >> 12) & 0x7FF;
  ScanLineInterpolate = 1;
  zglRenderDispEnvMove();
  EXPECT_EQ(preg(0x12000090) & 0x1FF, 224u) << "DISPFB2 on the display page";
  EXPECT_EQ(preg(0x12000070), preg(0x12000090)) << "circuit 1 on the same page";
  EXPECT_EQ((preg(0x12000080) >> 12) & 0x7FF, dy - 1) << "one line higher";
  EXPECT_EQ(preg(0x12000080) & ~(0x7FFull << 12), display2 & ~(0x7FFull << 12));
  EXPECT_EQ(preg(0x12000000) & 0xFF03, 0x8003u) << "both circuits, blended at 0x80";
  EXPECT_EQ(*zt::words_at(0x12001000), 0x10u);
  ScanLineInterpolate = 0;
  zglRenderDispEnvMove();
  EXPECT_EQ(preg(0x12000000) & 3, 2u) << "circuit 1 off";
  // The DY wraps in 11 bits.
  DispEnv.lib.display &= ~(0x7FFull << 12);
  ScanLineInterpolate = 1;
  zglRenderDispEnvMove();
  // 0 - 1 has to stay inside the 11-bit field; a borrow beyond it would change the neighbouring
  // fields of the register.
  EXPECT_EQ((preg(0x12000080) >> 12) & 0x7FF, 0x7FFu);
}

TEST_F(Render, FadeSetPacksClampedFloats) {
  struct Case {
    f32 r, g, b, amount;
    u32 want;
  };
  static const Case cases[] = {
      {1.0f, 0.5f, 0.0f, 1.0f, 255 | 127u << 8 | 128u << 24},
      {2.0f, -1.0f, 0.25f, 0.5f, 255 | 0u << 8 | 63u << 16 | 64u << 24},
      {__builtin_nanf(""), 0.0f, 0.0f, 0.0f, 0},
  };
  for (const Case &c : cases) {
    // Colours scale to 255 and the amount to 128, both cut down to whole numbers: 0.5 gives 127 as
    // a colour but 64 as an amount, and 0.25 gives 63. Out-of-range values are clamped first, and
    // NaN becomes 0.
    zglRenderGlobalFadeSet(c.r, c.g, c.b, c.amount);
    EXPECT_EQ(s_nGblFade, c.want) << c.r;
  }
  zglRenderGlobalFadeInit();
  EXPECT_EQ(s_nGblFade >> 24, 0u);
  EXPECT_EQ(s_nGblFadeInit, 1);
}

TEST_F(Render, SwapRotatesTheBuffersAndCountsDroppedFrames) {
  sRender.frame_dropped = 1;
  sRender.packet_full = 1;
  sRender.overrun = 1;
  // The swap turns the frame's dropped flag into one count and clears the three per-frame flags,
  // so the second swap below leaves the count at 1.
  zglRenderSwapBase();
  EXPECT_EQ(sRender.disp_page, 224);
  EXPECT_EQ(sRender.draw_page, 112);
  EXPECT_EQ(sRender.disp_next, 224);
  EXPECT_EQ(sRender.draw_next, 112);
  EXPECT_EQ(sRender.dropped_frames, 1u);
  EXPECT_EQ(sRender.frame_dropped | sRender.packet_full | sRender.overrun, 0u);
  zglRenderSwapBase();
  EXPECT_EQ(sRender.disp_page, 112);
  EXPECT_EQ(sRender.draw_page, 224);
  EXPECT_EQ(sRender.dropped_frames, 1u);
}

TEST_F(Render, VerticalBlankCallbackCountsAndChecksTheBusyBitsOnTheSecond) {
  u32 *gif_stat = zt::words_at(0x10003020), *vif1_stat = zt::words_at(0x10003C00);
  struct Case {
    u32 gif, vif1, overrun;
  };
  static const Case cases[] = {{0, 0, 0}, {0x400, 0, 1}, {0x800, 0, 1}, {0, 2, 1}, {0x3FF, 0xFC, 0}};
  // Bits 10 and 11 of the GIF status and bit 1 of the VIF1 status count as busy. The last case
  // sets neighbouring bits, 0x3FF and 0xFC, and must not report an overrun.
  for (const Case &c : cases) {
    VSyncCount = 0;
    sRender.overrun = 0;
    *gif_stat = c.gif;
    *vif1_stat = c.vif1;
    zglRenderVSyncCallback();
    EXPECT_EQ(sRender.overrun, 0u) << "not on the first blank";
    zglRenderVSyncCallback();
    EXPECT_EQ(sRender.overrun, c.overrun) << c.gif << " " << c.vif1;
    // Cleared by hand so that the third blank is judged on its own and not on what the second one
    // left.
    sRender.overrun = 0;
    zglRenderVSyncCallback();
    EXPECT_EQ(sRender.overrun, 0u) << "nor on the third";
    EXPECT_EQ(VSyncCount, 3u);
  }
  *gif_stat = *vif1_stat = 0;
}

// A vertical-blank source the test steps by hand.
u32 blank;
// Stands in for the wait on a blank: it advances one blank and returns 1 after an odd one and 0
// after an even one, the parity that the pacing looks at.
int fake_sync(int) {
  zglRenderVSyncCallback();
  ++blank;
  return blank & 1;
}
void elapse(int n) {
  for (int i = 0; i < n; ++i) {
    zglRenderVSyncCallback();
    ++blank;
  }
}

TEST_F(Render, ThirtyFramePacingStartsOnAnEvenBlankAtLeastTwoAfterTheLast) {
  struct Case {
    int work_blanks;  // blanks the rest of the frame took
    u32 end_blank;    // where the pacing lets the step go on
    u32 dropped;
  };
  static const Case cases[] = {{0, 2, 0}, {1, 4, 0}, {0, 6, 0}, {2, 10, 1}, {3, 14, 1}, {1, 16, 0}, {4, 22, 1}};
  blank = 0;
  VSyncCount = 0;
  // The blank count runs on from case to case. In the fourth, the frame starts at 6 and works
  // until 8; the pacing still waits for a new blank, 9 is odd, so it ends at 10. That is four
  // blanks instead of two, hence a dropped frame.
  for (const Case &c : cases) {
    sRender.frame_dropped = 0;
    elapse(c.work_blanks);
    zgl_render_pace(fake_sync);
    EXPECT_EQ(blank, c.end_blank) << c.work_blanks;
    EXPECT_EQ(sRender.frame_dropped, c.dropped) << c.work_blanks;
    EXPECT_EQ(VSyncCount, 0u);
  }
  // A frame that began after an odd blank (the first one may): the next
  // even blank is one on, so the step waits for the even one after it.
  for (int work : {0, 1}) {
    blank = 1;
    VSyncCount = 0;
    // With work 0 the even blank 2 falls inside the pacing, with work 1 it passes before it.
    // Either way only one blank has been counted by then, and the step goes on at 4.
    elapse(work);
    zgl_render_pace(fake_sync);
    EXPECT_EQ(blank, 4u) << work;
    zgl_render_pace(fake_sync);
    EXPECT_EQ(blank, 6u) << work;
  }
}

TEST_F(Render, SixtyFramePacingWaitsOneBlank) {
  FLAG_FRAME_60 = 1;
  blank = 0;
  VSyncCount = 0;
  for (u32 i = 1; i <= 5; ++i) {
    zgl_render_pace(fake_sync);
    EXPECT_EQ(blank, i);
  }
  EXPECT_EQ(sRender.frame_dropped, 0u);
}

// With the device thread and the GS: steps, and the pictures they leave.
class RenderLive : public Render {
 protected:
  void SetUp() override {
    // The mapping must exist before the GS starts. The base SetUp comes after that and removes the
    // blank callback, so the real callback is installed last.
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    Render::SetUp();
    sceGsSyncVCallback(zglRenderVSyncCallback);
    for (int i = 0; i < 2; ++i) step();  // every buffer holds a frame
  }
  void step() {
    // The sync waits until the packet's transfers have ended; without it a test could read a
    // half-drawn picture.
    zgl_render_step();
    sceGsSyncPath(0, 0);
  }
  void fill(u32 page, u32 colour) { zt::live_gs_fill(page, W, H, colour); }
  // The picture of a page: every pixel's colour counted.
  u32 only_colour(u32 page) { return zt::live_gs_only_colour(page, W, H); }
};

TEST_F(RenderLive, ColourClearFromTheSecondStepOnUntilSwitchedOff) {
  const u32 old = rgba(9, 9, 9), clear = rgba(0x20, 0x50, 0xA0);
  // With the environment's clear limited to depth, any colour clear seen below must come from the
  // head of the packet.
  zglRenderClearDepth();  // the environment's clear leaves the colour alone
  zglRenderClearColor(clear);
  fill(112, old);
  fill(224, old);
  zglRenderClearOn();
  step();
  EXPECT_EQ(sRender.draw_page, 112);
  EXPECT_EQ(only_colour(112), old & 0xFFFFFF) << "no clear in the first step";
  EXPECT_EQ(*pSendPacket->pk.start, 0x10000000u) << "the head kept empty";
  step();
  // DMA tag 3 is a reference and 6 its quadword count: the GIF tag of ClearEnv and its five
  // registers. The empty head, 0x10000000, is a continue tag with a count of 0.
  EXPECT_EQ(*pSendPacket->pk.start, 0x30000006u) << "the head refers to the clear sprite";
  EXPECT_EQ(only_colour(224), clear & 0xFFFFFF);
  step();
  EXPECT_EQ(only_colour(112), clear & 0xFFFFFF);
  fill(112, old);
  fill(224, old);
  zglRenderClearOff();
  step();
  step();
  EXPECT_EQ(only_colour(224), old & 0xFFFFFF);
  EXPECT_EQ(only_colour(112), old & 0xFFFFFF);
}

TEST_F(RenderLive, FadeZeroAddsNothingAndFullFadeCoversThePicture) {
  zglRenderClearColor(rgba(0, 0, 0x40));
  zglRenderGlobalFadeSet(1.0f, 0.0f, 0.0f, 0.0f);
  step();
  EXPECT_EQ(only_colour(sRender.draw_page), 0x400000u);
  // The positions count 32-bit words, so 8 words are two quadwords. A fade amount of 0 therefore
  // costs nothing in the packet.
  EXPECT_EQ(pSendPacket->pk.pos - pSendPacket->pk.start, 8) << "head and END only";
  zglRenderGlobalFadeSet(0.0f, 1.0f, 0.0f, 1.0f);
  step();
  EXPECT_EQ(only_colour(sRender.draw_page), 0x00FF00u);
  zglRenderGlobalFadeSet(0.0f, 1.0f, 0.0f, 0.5f);
  step();
  u32 half = only_colour(sRender.draw_page);
  EXPECT_EQ(half & 0xFF, 0u);
  // Amount 0.5 is alpha 64 of 128, so half of green 255 is mixed with half of blue 0x40, giving
  // about 0x7F and 0x20. The tolerance of 1 covers the rounding.
  EXPECT_NEAR((half >> 8) & 0xFF, 0x7F, 1) << std::hex << half;
  EXPECT_NEAR(half >> 16, 0x20, 1) << std::hex << half;
}

u32 callback_runs;
void red_square(ZglPacket *p) {
  ++callback_runs;
  // A whole-screen red sprite.
  alignas(16) static const u64 screen[] = {
      4 | 1ull << 15 | 1ull << 60, 0xE, 6, 0x00, 0x800000FF, 0x01, 28672 | (u64)29184 << 16, 0x05,
      36864 | (u64)36352 << 16, 0x05,
  };
  // Five quadwords: the tag and four register writes, for primitive, colour and two corners.
  // Written to the register directly, Y sits at bit 16 and not at bit 32 as in ClearEnv.
  zglPrimAddGifTagDirect(p, screen, 5);
}

TEST_F(RenderLive, SkipLeavesOnlyTheEnvironmentsButTextStillFlushes) {
  zglRenderClearColor(rgba(0x11, 0x22, 0x33));
  sRender.callback[3] = red_square;
  callback_runs = 0;
  step();
  EXPECT_EQ(callback_runs, 1u);
  EXPECT_EQ(only_colour(sRender.draw_page), 0x0000FFu) << "the callback's sprite";

  zglRenderGlobalFadeSet(0.0f, 0.0f, 1.0f, 1.0f);
  ScanLineInterpolate = 2;
  zglRenderClearOn();
  // This step arms the colour clear, which starts one step after it is switched on. Fade, line
  // blend, callback and clear would then all be due in the next step, so their absence there is
  // the work of skip.
  step();
  sRender.skip = 1;
  // The trace makes stub calls write to stderr, which lets the searches below prove that a
  // function was not called.
  pc_trace = 1;  // every stub call is told
  nmlModelSetTransparency(0.5f);
  const u16 font_flags = FS.flags;
  const u8 font_loaded = FS.loaded;
  FS.flags = ZGL_FONT_PRINT;
  FS.loaded = 255;  // no font: the flush only empties the queue
  ASSERT_NE(zglFontPrint(8, 8, 0, "A"), nullptr);
  zt::StderrCapture cap;
  step();
  FS.flags = font_flags;
  FS.loaded = font_loaded;
  std::string err = cap.take();
  pc_trace = 0;
  EXPECT_EQ(callback_runs, 2u) << "no callbacks while skipping";
  EXPECT_EQ(only_colour(sRender.draw_page), 0x332211u) << "the environment's clear only";
  EXPECT_EQ(pSendPacket->pk.pos - pSendPacket->pk.start, 8) << "head and END only";
  EXPECT_EQ(*pSendPacket->pk.start, 0x10000000u) << "no colour clear while skipping";
  EXPECT_EQ(FS.write, fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS) << "the text queue was flushed";
  EXPECT_EQ(nml::s_inLayout.transparency, 1.0f) << "the draw list is reset without drawing";
  EXPECT_EQ(err.find("[pc stub] nml: nmlModelFlush\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("sefDrawEffect3D"), std::string::npos) << err;
  EXPECT_EQ(err.find("nmlModelIsBackBufferRequest"), std::string::npos) << err;

  sRender.skip = 0;
  step();
  EXPECT_EQ(callback_runs, 3u);
  EXPECT_EQ(only_colour(sRender.draw_page), 0xFF0000u) << "the fade over the callback's sprite";
  sRender.callback[3] = nullptr;
  ScanLineInterpolate = 1;
}

TEST_F(RenderLive, LineBlendTexturesTheBufferThePacketDrawsInto) {
  ScanLineInterpolate = 2;
  // Noted before the step, because the step swaps the buffers and the names then change places.
  const u16 target = sRender.disp_next;
  step();
  ScanLineInterpolate = 1;
  // Head, the blend's CNT and 13 quadwords, END.
  const u32 *w = pSendPacket->pk.start;
  ASSERT_EQ(pSendPacket->pk.pos - w, 4 + 4 + 13 * 4 + 4);
  EXPECT_EQ(w[4], 0x1000000Du);
  // The last word of the DMA tag's quadword is a VIF code that passes 13 quadwords straight to the
  // GIF; it must agree with the tag's own count.
  EXPECT_EQ(w[7], 0x5100000Du);
  const u64 *q = (const u64 *)(w + 8);
  EXPECT_EQ(q[2 * 2 + 1], 0x06u) << "TEX0_1";
  // Texture addresses count blocks of 256 bytes, 32 to a page.
  EXPECT_EQ(q[2 * 2] & 0x3FFF, target * 32u) << "on the buffer this packet draws into";
  EXPECT_EQ((q[2 * 2] >> 26) & 0xFF, 9u | 9u << 4) << "512 x 512";
  // 0x64 selects (source - destination) x fixed + destination. With 0x40 out of 0x80 that is an
  // even mix of the two.
  EXPECT_EQ(q[5 * 2], 0x40ull << 32 | 0x64) << "ALPHA_1: fixed 0x40";
  EXPECT_EQ(q[8 * 2], 16ull << 16) << "UV (0, 1)";
  EXPECT_EQ(q[10 * 2], 8192 | 7184ull << 16) << "UV (512, 449)";
}

TEST_F(RenderLive, FrameCopiesBetweenTheBuffers) {
  const u16 disp_next = sRender.disp_next, draw_next = sRender.draw_next;
  fill(disp_next, rgba(1, 2, 3));
  fill(draw_next, rgba(4, 5, 6));
  zglRenderCopyDisp2Draw();
  sceGsSyncPath(0, 0);
  EXPECT_EQ(only_colour(draw_next), 0x030201u) << "at once, display-next into draw-next";
  // Into the frame packet: draw-next into the spare buffer when the packet runs.
  fill(draw_next, rgba(7, 8, 9));
  // Emptied first, so the colour found afterwards can only come from the copy.
  fill(sRender.spare_page, 0);
  zglRenderDrawFlipPk(zglPacketGetCurrent());
  step();
  EXPECT_EQ(only_colour(sRender.spare_page), 0x090807u);
}

TEST_F(RenderLive, StepsCountFramesAndTakeTwoBlanksEach) {
  const u32 frames = FrameCount;
  const u32 start = pc_vsync_counter();
  for (int i = 0; i < 6; ++i) step();
  EXPECT_EQ(FrameCount, frames + 6);
  EXPECT_EQ(LoopCount, frames + 6);
  // A loaded machine may make steps late, never early (one blank of
  // observation slack at the start).
  EXPECT_GE(pc_vsync_counter() - start, 2u * 6 - 1);
}

}  // namespace

// The HUD of a fixture battle (two party units, a foe, a stock of three)
// drawn by the software GS over one frame, compared with the picture its
// own GS list paints: every texel of the fixture texture is one colour, so
// each primitive covers its rectangle (or line) in that colour modulated by
// its vertex colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "game1/battle/battle_load.h"
#include "game1/battle/calc_rig.h"
#include "game1/battle/presentation/cmd_menu.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/presentation/hud_stat.h"
#include "game1/engine/camera.h"
#include "game1/engine/studio.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "platform/gs/gs_mem.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/game1_render.h"
#include "support/gif_told.h"
#include "support/live_gs.h"
#include "support/nml_rig.h"
#include "support/vif_chain.h"
#include "support/ztx.h"

namespace {

using zt_calc::CalcUnit;

constexpr u32 CLEAR = 0x80102030;
constexpr u32 TEXEL = 0x80A06040;  // ABGR, alpha 0x80
constexpr u32 W = 512, H = 448;

std::vector<u32> words_sent;
void draw_pass(ZglPacket *) {
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = p->pk.pos;
  objExec2();
  words_sent = zt::vif_chain_direct(from, p->pk.pos);
}

u32 modulate(const u32 *rgba) {
  u32 out = 0x80000000u;
  for (int lane = 0; lane < 3; ++lane) {
    const u32 t = TEXEL >> (8 * lane) & 0xFF;
    out |= std::min<u32>(255, t * rgba[lane] >> 7) << (8 * lane);
  }
  return out;
}

// The picture the primitives paint, in their order.
std::vector<u32> painted(const zt::GifTold &t) {
  std::vector<u32> px(W * H, CLEAR);
  auto put = [&](s32 x, s32 y, u32 c) {
    if (x >= 0 && y >= 0 && x < (s32)W && y < (s32)H) px[y * W + x] = c;
  };
  for (const zt::GifPrim &p : t.prims) {
    const u32 kind = p.prim & 7;
    if (kind == 1) {  // lines: one pixel along the longer axis
      for (size_t i = 0; i + 1 < p.v.size(); i += 2) {
        const s32 x0 = ((s32)p.v[i].x - 0x7000) / 16, y0 = ((s32)p.v[i].y - 0x7200) / 16;
        const s32 x1 = ((s32)p.v[i + 1].x - 0x7000) / 16, y1 = ((s32)p.v[i + 1].y - 0x7200) / 16;
        const s32 n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (s32 k = 0; k < n; ++k)
          put(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n, 0x80000000u | p.v[i].rgba[0] | p.v[i].rgba[1] << 8 |
                                                                   p.v[i].rgba[2] << 16);
      }
      continue;
    }
    const size_t per = kind == 6 ? 2 : 4;
    for (size_t i = 0; i + per - 1 < p.v.size(); i += per) {
      u32 x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
      for (size_t k = i; k < i + per; ++k) {
        x0 = std::min(x0, p.v[k].x), y0 = std::min(y0, p.v[k].y);
        x1 = std::max(x1, p.v[k].x), y1 = std::max(y1, p.v[k].y);
      }
      const bool textured = (p.prim & 0x10) != 0;
      const u32 c = textured ? modulate(p.v[i].rgba)
                             : 0x80000000u | p.v[i].rgba[0] | p.v[i].rgba[1] << 8 | p.v[i].rgba[2] << 16;
      for (u32 y = (y0 - 0x7200 + 15) / 16; y < (y1 - 0x7200 + 15) / 16; ++y)
        for (u32 x = (x0 - 0x7000 + 15) / 16; x < (x1 - 0x7000 + 15) / 16; ++x) put((s32)x, (s32)y, c);
    }
  }
  return px;
}

class HudFrame : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    // Earlier model tests may leave the renderer's model state (a back
    // buffer request skips the frame callbacks).
    ASSERT_TRUE(zt::nml_rig_reset());
    CalcRig::SetUp();
    load();
    objInit();
    zglPacketInit();
    zt::game1_render_start(CLEAR);
    // The command menu's image 13 shares block 0x3800 with image 0: file 0
    // carries its palette too, file 1 only the palette (the files lie
    // 40 KiB apart).
    one_colour(0, 0, {1, 3, 5, 7, 9, 10, 14});
    one_colour(1, -1, {14});
    zglStudioChange(0);
    zglStudioGetCamera(&cam_, 0);
    saved_cam_ = *cam_;
    // Clip space straight through, 512 x 448 about GS 2048.
    memset(&cam_->world_to_clip, 0, sizeof(ZglMatrix));
    for (int i = 0; i < 4; ++i) (&cam_->world_to_clip.m[0][0])[i * 5] = 1.0f;
    cam_->screen_scale = {256, 224, -1000, 0};
    cam_->screen_offset = {2048, 2048, 2000, 0};
    saved_cb_ = sRender.callback[6];
    sRender.callback[6] = draw_pass;
  }
  // Texels of index 1 over a texture file's images, every palette one
  // colour: the palettes lie inside the image pages and overwrite some
  // texels, which then index the same colour.
  static void one_colour(s32 file, s32 image, std::initializer_list<s32> palettes) {
    const u32 area = (u32)sRender.tex_page * 2048;
    const std::vector<u8> texels(1024 * 256, 1);
    std::vector<zt::ZtxImageDesc> images;
    if (image >= 0) images.push_back(zt::ztx_indexed(zt::ZTX_PSMT8, area, dataXtxAdrGet(image), 16, 1024, 256, texels));
    for (s32 pal : palettes) images.push_back(zt::ztx_palette(area, dataXtxAdrGet(pal) * 64, std::vector<u32>(256, TEXEL)));
    zt::write_ztx(dataXtxFileGet(file)->address, images);
  }
  // The frame drawn, compared with the picture the sent primitives paint.
  zt::FrameDiff compare(zt::GifTold *told) {
    zt::game1_render_step();
    *told = zt::gif_told(words_sent);
    const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
    got = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, 0, 0, W, H);
    for (u32 &p : got) p |= 0x80000000u;  // the frame's alpha is not compared
    want = painted(*told);
    const std::vector<u32> background(W * H, CLEAR);
    return zt::frame_compare(want, got, W, H, 2, &background);
  }
  std::vector<u32> got, want;
  sCamera *cam_ = nullptr;
  sCamera saved_cam_{};
  void TearDown() override {
    *cam_ = saved_cam_;
    menuCloseBat();
    menuStatDispRemove();
    sRender.callback[6] = saved_cb_;
    zt::game1_render_stop();
    memset((void *)(uintptr_t)dataXtxFileGet(0)->address, 0, 64);
    memset((void *)(uintptr_t)dataXtxFileGet(1)->address, 0, 64);
    CalcRig::TearDown();
  }
  ZglRenderCallback saved_cb_ = nullptr;
};

TEST_F(HudFrame, TheHudOfTwoUnitsAndAStockOfThreeIsDrawnAsItsPrimitivesSay) {
  CalcUnit a, b, foe;
  a.make(1, false, 1);
  b.make(2, false, 3);
  foe.make(40, true, 2);
  place(a), place(b), place(foe);
  sActStock *s = actStockGet();
  s->entry[0] = a.u(), s->entry[1] = foe.u(), s->entry[2] = b.u();
  s->size = 3;
  s->pick = 1;
  tgtUnitSet(foe.u());
  hud_timer_start_for_tests(2);
  menuStatDispCreate();
  hud_timer_start_for_tests(-1);
  menuStockStart();
  for (int i = 0; i < 120; ++i) objExec();  // the panel rises, the icons grow
  zt::GifTold told;
  const zt::FrameDiff d = compare(&told);
  ASSERT_GT(told.prims.size(), 6u);
  // The map alone covers 128 x 128; the drum, icons and markers add more.
  EXPECT_GT(d.covered, 128u * 128u + 3u * 20u * 24u);
  EXPECT_TRUE(d.within(0.02)) << zt::frame_report(d);
  // The panel stands at (376, 300): the map's top-left piece starts there.
  EXPECT_EQ(got[300 * W + 380], want[300 * W + 380]);
  EXPECT_NE(got[300 * W + 380], CLEAR);

  // Without its texture file the HUD draws nothing at all.
  memset((void *)(uintptr_t)dataXtxFileGet(0)->address, 0, 64);
  zt::game1_render_step();
  EXPECT_TRUE(zt::gif_told(words_sent).prims.empty());
}

TEST_F(HudFrame, TheCommandMenuUnfoldsInFourStepsAsItsPrimitivesSay) {
  CalcUnit a;
  a.make(1, false, 1);  // not in the unit table: no status window
  menuStatDispCreate();  // its first object uploads file 0
  menuOpenBat(a.u());
  std::vector<s32> bottoms;
  for (int step = 0; step < 5; ++step) {
    zt::GifTold told;
    const zt::FrameDiff d = compare(&told);
    SCOPED_TRACE(step);
    ASSERT_FALSE(told.prims.empty());
    EXPECT_GE(d.covered, 142u * 32u) << "at least one plate";
    EXPECT_TRUE(d.within(0.02)) << zt::frame_report(d);
    // The lowest plate's bottom edge: row 4's, sliding down the curve.
    s32 bottom = 0;
    for (u32 y = 0; y < H; ++y)
      if (got[y * W + 30] != CLEAR) bottom = (s32)y;
    bottoms.push_back(bottom);
  }
  EXPECT_EQ(bottoms.front(), 292 + 31) << "folded: every row at the top";
  EXPECT_EQ(bottoms[4], 292 + 112 + 31) << "unfolded: row 4 at its offset";
  EXPECT_LT(bottoms[1], bottoms[4]);
}

TEST_F(HudFrame, ADamageNumberIsDrawnAsItsPrimitivesSay) {
  CalcUnit foe;
  foe.make(40, true, 1);
  foe.work.pos = {0.0f, 0.0f, 0.0f, 1.0f};  // the screen's centre
  ASSERT_NE(objDmgNumCreate(foe.u(), 305, 0x102), nullptr);
  for (int i = 0; i < 25; ++i) objExec();  // the bounce and the label have settled
  zt::GifTold told;
  const zt::FrameDiff d = compare(&told);
  ASSERT_EQ(told.prims.size(), 1u) << "one sprite block";
  EXPECT_EQ(told.prims[0].v.size(), 8u) << "three digits and the critical label";
  EXPECT_GE(d.covered, 3u * 15u * 22u);
  EXPECT_TRUE(d.within(0.02)) << zt::frame_report(d);
  // Green digits (kind 2) centred on the unit's point.
  EXPECT_EQ(told.prims[0].v[0].x, (u32)(0x7000 + 16 * (256 - 22)));
  EXPECT_EQ(got[(224 + 10) * W + 250] & 0xFF, 0u) << "no red in green digits";
  EXPECT_NE(got[(224 + 10) * W + 250], CLEAR);
}

}  // namespace

// The target cursor drawn by the software GS over a fixture unit: the arrow
// over its screen point and the ground marker under it, compared with a
// picture painted from the primitives it sent.
#include "game1/battle/battle_man.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game1/battle/battle_load.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/calc_rig.h"
#include "game1/engine/camera.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "platform/gs/gs_mem.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/game1_render.h"
#include "support/gif_told.h"
#include "support/live_gs.h"
#include "support/vif_chain.h"
#include "support/ztx.h"

namespace {

using zt_calc::CalcUnit;

constexpr u32 CLEAR = 0x80102030;
constexpr u32 ARROW = 0x8020C0E0, MARKER = 0x8040A020;  // ABGR with alpha 0x80
constexpr u32 W = 512, H = 448;

std::vector<u32> words_sent;
void draw_pass(ZglPacket *) {
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = p->pk.pos;
  objExec2();
  words_sent = zt::vif_chain_direct(from, p->pk.pos);
}

class CursorDraw : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    CalcRig::SetUp();
    load();
    objInit();
    objEnCurCreate(0, 0, 0);
    cur_hide(1);
    foe.make(40, true, 1);
    place(foe);
    *manWorkGet() = {};
    tgtUnitSet(nullptr);  // no target: the plain colour and the enemies' arrow
    zglStudioChange(0);
    zglStudioGetCamera(&cam_, 0);
    saved_ = *cam_;
    // An oblique view: x across, y up, z into the screen and up by half.
    memset(&cam_->world_to_clip, 0, sizeof(ZglMatrix));
    cam_->world_to_clip.m[0][0] = 1.0f;
    cam_->world_to_clip.m[1][1] = 0.4f;
    cam_->world_to_clip.m[2][1] = 0.5f;
    cam_->world_to_clip.m[2][2] = 0.5f;
    cam_->world_to_clip.m[3][3] = 1.0f;
    cam_->screen_scale = {256, -224, -1000, 0};
    cam_->screen_offset = {2048, 2048, 2000, 0};
    zglPacketInit();
    zt::game1_render_start(CLEAR);
    // The cursor texture: an arrow cell in index 1, the marker's corner in 2.
    const u32 area = (u32)sRender.tex_page * 2048;
    std::vector<u8> top(1024 * 64, 0), bottom(1024 * 64, 0);
    for (u32 v = 0; v < 64; ++v)
      for (u32 u = 0; u < 1024; ++u) {
        if (u < 128) top[u + 1024 * v] = 1;
        if (u >= 768) bottom[u + 1024 * v] = 2;
      }
    std::vector<u32> palette(256, MARKER);
    palette[1] = ARROW;
    const u32 tex = dataXtxAdrGet(16), pal = dataXtxAdrGet(15);
    zt::write_ztx(dataXtxFileGet(2)->address,
                  {zt::ztx_palette(area, pal * 64, palette), zt::ztx_indexed(zt::ZTX_PSMT8, area, tex, 16, 1024, 64, top),
                   zt::ztx_indexed(zt::ZTX_PSMT8, area, tex + 3 * 8 * 32, 16, 1024, 64, bottom)});
    saved_cb_ = sRender.callback[6];
    sRender.callback[6] = draw_pass;
  }
  void TearDown() override {
    sRender.callback[6] = saved_cb_;
    zt::game1_render_stop();
    *cam_ = saved_;
    CalcRig::TearDown();
  }
  CalcUnit foe;
  sCamera *cam_ = nullptr;
  sCamera saved_{};
  ZglRenderCallback saved_cb_ = nullptr;
};

// The picture the sent primitives paint: each one's rectangle of pixels in
// the colour its texels hold.
std::vector<u32> painted(const zt::GifTold &t) {
  std::vector<u32> px(W * H, CLEAR);
  for (const zt::GifPrim &p : t.prims) {
    u32 x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
    for (const zt::GifVertex &v : p.v) {
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    const u32 colour = (p.prim & 7) == 6 ? ARROW : MARKER;  // the sprite is the arrow
    for (u32 y = (y0 - 0x7200 + 15) / 16; y < (y1 - 0x7200 + 15) / 16 && y < H; ++y)
      for (u32 x = (x0 - 0x7000 + 15) / 16; x < (x1 - 0x7000 + 15) / 16 && x < W; ++x) px[y * W + x] = colour;
  }
  return px;
}

TEST_F(CursorDraw, TheArrowAndTheMarkerAreWhereTheirPrimitivesSayInTheirTexelsColours) {
  battle_frame_count_set_for_tests(0);
  sObjWork *t = nullptr;
  ASSERT_EQ(curEnProcInit(&t, 1), 1);
  curEnProc(&t);  // jumps there while hidden
  cur_hide(0);
  for (int i = 0; i < 4; ++i) {
    objCur(pTaskEnCur);
    curEnProc(&t);
  }
  sObjWork *c = obj_task(pTaskEnCur)->work;
  ASSERT_EQ(c->cmd[0][0], CUR_CMD_FOLLOW);
  EXPECT_EQ(c->posOfs.y, 1.0f) << "a small unit's height";

  zt::game1_render_step();
  const zt::GifTold told = zt::gif_told(words_sent);
  ASSERT_EQ(told.prims.size(), 2u);
  EXPECT_EQ(told.prims[0].prim & 7, 6u) << "the arrow's sprite first";
  EXPECT_EQ(told.prims[1].v.size(), 4u) << "then the marker's quad";
  // The arrow: 36 x 50 above the unit's projected point (256, 224 - 0.4 x 224).
  EXPECT_EQ(told.prims[0].v[0].x, (u32)(0x7000 + 16 * (256 - 18)));
  EXPECT_EQ(told.prims[0].v[1].y, (u32)(0x7200 + 16 * 134));

  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  std::vector<u32> got = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, 0, 0, W, H);
  const std::vector<u32> want = painted(told);
  const std::vector<u32> background(W * H, CLEAR);
  for (u32 &p : got) p |= 0x80000000u;  // the frame's alpha is not compared
  const zt::FrameDiff d = zt::frame_compare(want, got, W, H, 2, &background);
  EXPECT_GT(d.covered, 36u * 50u + 256u * 100u);
  EXPECT_TRUE(d.within(0.02)) << zt::frame_report(d);

  // Hidden, nothing is drawn.
  cur_hide(1);
  zt::game1_render_step();
  EXPECT_TRUE(zt::gif_told(words_sent).prims.empty());
}

}  // namespace

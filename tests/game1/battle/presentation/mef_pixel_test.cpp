// Move effects drawn by the software GS: a frame of the effect equals the
// picture a plain painter makes of the strips its GS list holds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/battle/presentation/mef_internal.h"
#include "game1/effect/sef.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "mef_rig.h"
#include "platform/gs/gs_mem.h"
#include "support/frame_compare.h"
#include "support/game1_font.h"
#include "support/game1_render.h"
#include "support/gif_paint.h"
#include "support/gif_told.h"
#include "support/nml_pixels.h"
#include "support/vif_chain.h"

namespace {

constexpr u32 CLEAR = 0x80102030;
constexpr u32 W = 512, H = 448;
constexpr u32 TEXEL = 0x80306090;  // ABGR of the smoke picture
constexpr s32 CAPTURE_SLOT = 7;

// The effect objects' passes as one frame callback; the move effects'
// strips of the frame's packet kept.
std::vector<zt::GifPrim> prims;
void passes(ZglPacket *) {
  MEfObjExec1st();
  MEfObjExec2nd();
  const ZglPacket *p = zglPacketGetCurrent();
  prims.clear();
  for (const zt::GifPrim &g : zt::gif_told(zt::vif_chain_direct(p->pk.start, p->pk.pos, true)).prims)
    if (g.prim == MEF_PRIM_SPRITE || g.prim == MEF_PRIM_RIBBON || g.prim == MEF_PRIM_LINES) prims.push_back(g);
}

class MefPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(zt::nml_pixels_reset(), nullptr);
    zt::nml_rig_camera(0, {0, 1, 10, 1});
    memset(actor, 0, sizeof actor);
    MEfObjInit();
    MEfObjEnabled(1);
    zglRandSeedInit();
    // No font: each frame's text pass would send its texture over the
    // smoke's picture (a game set-up earlier in the process loads one).
    zt::game1_font_unload();
    zt::game1_render_start(CLEAR);
    // The frame holds the move effect alone, run by this test's callback:
    // callbacks a battle left are set aside, and the effect system's own
    // passes (which run the objects too) stay off.
    for (int i = 0; i < 8; ++i) saved_[i] = sRender.callback[i], sRender.callback[i] = nullptr;
    savedInitialize_ = _initialize;
    _initialize = 0;
    sRender.callback[CAPTURE_SLOT] = passes;
  }
  void TearDown() override {
    for (int i = 0; i < 8; ++i) sRender.callback[i] = saved_[i];
    _initialize = savedInitialize_;
    zt::game1_render_stop();
    MEfObjInit();
    mefObjSysFlags = 0;
    memset(actor, 0, sizeof actor);
  }
  // A 32 x 32 picture of one colour in the texture area; its TEX0.
  static u64 smoke_picture() {
    const u32 tbp = (u32)sRender.tex_page * 32;
    for (u32 y = 0; y < 32; ++y)
      for (u32 x = 0; x < 32; ++x) gs_pixel_write(PSMCT32, tbp, 1, x, y, TEXEL);
    return zgs::tex0(tbp, 1, PSMCT32, 5, 5, 1, 0, 0, 0, 0);
  }
  // The drawn frame against the painting of this frame's strips.
  static void compare(const char *what) {
    SCOPED_TRACE(what);
    const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
    std::vector<u32> got = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, 0, 0, W, H);
    for (u32 &px : got) px = (px & 0xFFFFFFu) | 0x80000000u;  // the frame's alpha is not compared
    zt::GifPaint how;
    how.clear = CLEAR;
    how.texel = TEXEL;
    const std::vector<u32> want = zt::gif_paint(prims, how);
    const std::vector<u32> background(W * H, CLEAR);
    const zt::FrameDiff d = zt::frame_compare(want, got, W, H, 2, &background);
    EXPECT_GT(d.covered, 200u) << "the effect covers pixels";
    EXPECT_LT(d.covered, W * H / 3) << "and not the whole frame";
    EXPECT_TRUE(d.within(0.01)) << zt::frame_report(d);
  }
  ZglRenderCallback saved_[8] = {};
  s16 savedInitialize_ = 0;
};

TEST_F(MefPixels, OneSmokeMissilesFlightAtThreeFramesIsItsGsList) {
  sActor *weapon = &actor[1], *target = &actor[2];
  for (sActor *a : {weapon, target}) {
    a->id = 1;
    a->scale = {1, 1, 1, 1};
  }
  weapon->position = {-3, 0, 0, 1};
  target->position = {3, 0, -1, 1};
  MEfParams p;
  memset(&p, 0, sizeof p);
  p.type = MEF_MSP00;
  p.weapon = weapon;
  p.srcPoint = -2;
  p.srcOffset = {0, 0, 0, 1};
  p.target = target;
  p.tgtPoint = -2;
  p.tex0[0] = p.tex0[1] = smoke_picture();
  ASSERT_EQ(MEfCreate(&p), 1);
  size_t most = 0;
  for (int f = 1; f <= 16; ++f) {
    zt::game1_render_step();
    most = std::max(most, prims.size());
    if (f == 4) compare("frame 4");
    if (f == 9) compare("frame 9");
    if (f == 16) compare("frame 16");
  }
  EXPECT_GE(most, 20u) << "puffs of many steps";
}

// The untextured ribbons: a stream's spiral and the beams' fan, each at one
// frame.
TEST_F(MefPixels, OneFrameOfAStreamAndOfTheBeamsIsItsGsList) {
  struct Case {
    const char *what;
    s32 type;
    ZglVector at;
    f32 yaw;
    int frame;
  };
  static const Case cases[] = {
      {"DORA", MEF_DORA, {-3, 0, 0, 1}, MEF_PI / 2.0f, 10},
      {"EAD00", MEF_EAD00, {0, 0, 0, 1}, MEF_PI, 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MEfObjInit();
    MEfObjEnabled(1);
    sActor *weapon = &actor[1];
    weapon->id = 1;
    weapon->scale = {1, 1, 1, 1};
    weapon->position = c.at;
    weapon->rotation[1] = c.yaw;
    MEfParams p;
    memset(&p, 0, sizeof p);
    p.type = c.type;
    p.actor = p.weapon = weapon;
    p.srcPoint = -2;
    p.srcOffset = {0, 0, 0, 1};
    ASSERT_EQ(MEfCreate(&p), 1);
    for (int f = 1; f <= c.frame; ++f) zt::game1_render_step();
    EXPECT_GE(prims.size(), 4u);
    compare(c.what);
    for (int f = 0; f < 80; ++f) zt::game1_render_step();  // to the effect's end
  }
}

}  // namespace

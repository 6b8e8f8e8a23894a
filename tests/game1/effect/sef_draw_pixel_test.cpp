// A fixture effect of one emitter run and drawn by the software GS, in its
// battle form and in its field form: the frame equals a picture painted from
// the quads its GS list holds, each in its texel's colour times its vertex
// colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game1/effect/effect_fixture.h"
#include "game1/effect/sef_draw.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "platform/gs/gs_mem.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/game1_render.h"
#include "support/gif_told.h"
#include "support/nml_pixels.h"
#include "support/nml_rig.h"
#include "support/vif_chain.h"

namespace {

using namespace zt_effect;

constexpr u32 CLEAR = 0x80102030;
constexpr u32 W = 512, H = 448;
constexpr u8 TEXEL[4] = {0xC0, 0x60, 0x30, 0x80};  // R, G, B, A of every texel
constexpr s32 CAPTURE_SLOT = 7;
constexpr u32 QUAD_PRIM = 0x54;

// The effect's quads of the frame's packet, read as the frame ends (with
// the uploads' pixels, so that their image tags are read past).
std::vector<zt::GifPrim> quads;
void capture(ZglPacket *) {
  const ZglPacket *p = zglPacketGetCurrent();
  quads.clear();
  for (const zt::GifPrim &g : zt::gif_told(zt::vif_chain_direct(p->pk.start, p->pk.pos, true)).prims)
    if (g.prim == QUAD_PRIM) quads.push_back(g);
}

// An effect file with one 64 x 64 picture of one colour, and script data
// whose one line opens a fountain of textured particles.
std::string picture_file() {
  zt::EffectChunkDesc image = zt::effect_image("px_dot", 2, 64, 64, 8);
  image.payload.assign(image.payload.size(), '\0');
  zt::EffectChunkDesc palette = zt::effect_palette("px_dot", 3, 8);
  for (size_t i = 0; i < palette.payload.size(); ++i) palette.payload[i] = (char)TEXEL[i % 4];
  return zt::effect_file({image, palette});
}
// Pictures of the battle file are selected by their id, of a field file
// with 0x1000 added.
zt::EffectScriptData fountain_script(u16 selector, u16 *table) {
  zt::EffectScriptData d = script_data();
  zt::EffectEmitterDesc e = zt::effect_fountain(1, 3, 30);
  // One frame: picture 2, palette 3, stay.
  e.tracks[9] = {1024, (u16)(selector | 2), (u16)(selector | 3), 0xFFFF, 0, 0, 0, 0};
  const u16 emitters = zt::effect_emitter(d, e);
  const u16 timetable = d.add(zt::effect_timetable({{0, 0, emitters}}));
  *table = d.add(zt::effect_table({{0, timetable}}));
  return d;
}

// The picture the quads paint: each one's rectangle of pixels (its corners
// at whole-pixel GS rule bounds) in the texel colour times its colour.
std::vector<u32> painted(const std::vector<zt::GifPrim> &prims) {
  std::vector<u32> px(W * H, CLEAR);
  for (const zt::GifPrim &p : prims) {
    u32 x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
    for (const zt::GifVertex &v : p.v)
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    u32 c = 0x80000000u;
    for (int k = 0; k < 3; ++k) c |= std::min<u32>(255u, TEXEL[k] * p.v[0].rgba[k] / 128u) << (8 * k);
    for (u32 y = (y0 - 0x7200 + 15) / 16; y < (y1 - 0x7200 + 15) / 16 && y < H; ++y)
      for (u32 x = (x0 - 0x7000 + 15) / 16; x < (x1 - 0x7000 + 15) / 16 && x < W; ++x) px[y * W + x] = c;
  }
  return px;
}

class EffectPixels : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(zt::nml_pixels_reset(), nullptr);
    zt::nml_rig_camera(0, {0, 1.5f, 8, 1});
    reset_schedulers();
    memset(_srsMemRes.loaded, 0xFF, sizeof _srsMemRes.loaded);
    zt::game1_render_start(CLEAR);
    saved_ = sRender.callback[CAPTURE_SLOT];
    sRender.callback[CAPTURE_SLOT] = capture;
  }
  void TearDown() override {
    sRender.callback[CAPTURE_SLOT] = saved_;
    zt::game1_render_stop();
    memset(_srsMemRes.loaded, 0xFF, sizeof _srsMemRes.loaded);
  }
  ZglRenderCallback saved_ = nullptr;
};

TEST_P(EffectPixels, OneEmittersFrameMatchesTheQuadsOfItsGsList) {
  const bool field = GetParam();
  // The battle file's mapper, or a field slot holding the effect.
  const s16 eftNo = field ? 1001 : 2001;
  const s32 mapper = field ? SRS_FIELD_SLOT : SRS_SLOT_BATTLE;
  if (field) _srsMemRes.loaded[mapper] = eftNo;
  ASSERT_EQ(map_file(mapper, picture_file()), EFFECT_CHUNK_END);
  u16 table = 0;
  const PlacedScript p = place(fountain_script(field ? 0x1000 : 0, &table));
  const EffectRequest r = request_of(eftNo);
  const s32 i = sefCreateScheduler(p.table(table), &r, nullptr, p.script, -1);
  ASSERT_GE(i, 0);
  // The field form is drawn in the effect's own frame (flag 0x2); as the
  // effect follows no object its step would end it, so the flag is given
  // for the drawing only.
  EffectScheduler &s = _scheduler[i];
  for (int f = 0; f < 24; ++f) {
    s.flags &= ~SEF_F_FOLLOW;
    sefExecScheduler();
    if (field) s.flags |= SEF_F_FOLLOW;
    zt::game1_render_step();
  }
  ASSERT_GE(quads.size(), 6u) << "a particle every third frame";
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  std::vector<u32> got = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, 0, 0, W, H);
  for (u32 &px : got) px = (px & 0xFFFFFFu) | 0x80000000u;  // the frame's alpha is not compared
  const std::vector<u32> want = painted(quads);
  const std::vector<u32> background(W * H, CLEAR);
  const zt::FrameDiff d = zt::frame_compare(want, got, W, H, 2, &background);
  EXPECT_GT(d.covered, 6u * 16u * 16u) << "the quads cover pixels";
  EXPECT_LT(d.covered, W * H / 4) << "and not the whole frame";
  EXPECT_TRUE(d.within(0.03)) << zt::frame_report(d);
}

INSTANTIATE_TEST_SUITE_P(BattleAndField, EffectPixels, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Field" : "Battle"; });

}  // namespace

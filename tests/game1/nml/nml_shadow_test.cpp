/*
 * Enters small rigid models with a shadow mode set, then reads back what the renderer made of
 * them: layouts and their shadow matrices, projection records, GS packet quadwords, and the bytes
 * a pass adds to the chain. The place, shadow mode and direction are set before nmlModelEntry,
 * which files a layout in nml::s_apModelLayout; the render passes then work from those layouts and
 * the groups that hold them. All of this is global state shared between tests, so the fixture
 * resets the rig before each one, and helpers that run several scenes reset it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/engine/packet.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/nml/nml_transform.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/nml_vu1.h"

namespace {

constexpr u32 MODEL_AT = 0x00400000;

class NmlShadow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
  }
  sCamera *cam = nullptr;
};

TEST_F(NmlShadow, DropMatrixFlattensOntoTheGroundAlongTheShadowDirection) {
  struct Case {
    bool height_set;
    f32 h;
    bool vec_set;
  };
  // With no height set the shadow falls at the place's own y, which is why the second case expects
  // 2. The last case sets no direction and must fall back on the light.
  const Case cases[] = {{true, 0.5f, true}, {false, 2.0f, true}, {true, -1.0f, false}};
  for (const Case &c : cases) {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_rig_camera(0, {0, 0, 20, 1});
    ZglMatrix place;
    zglMatrixUnit(&place);
    place.m[3][1] = 2.0f;
    nmlModelSetPlace(&place);
    nmlModelSetTexMap(0x10001, 64, 1.0f);
    if (c.height_set) nmlModelSetShadowHeight(c.h);
    const ZglVector dir = {0.6f, -0.7f, -0.3f, 0};
    if (c.vec_set) nmlModelSetShadowVec(&dir);
    // Without a shadow direction the first light's x and z.
    ZglMatrix colour, light;
    zglMatrixUnit(&colour);
    memset(&light, 0, sizeof light);
    // A light's direction runs down a column, so the first light's x, y and z are m[0][0], m[1][0]
    // and m[2][0].
    light.m[0][0] = 0.3f, light.m[1][0] = -0.9f, light.m[2][0] = 0.2f;
    nmlModelSetLight(&colour, &light);
    nmlModelEntry((LexModel *)(uintptr_t)zt::write_lex(MODEL_AT, zt::rigid_model(1)).model);
    ASSERT_EQ(nml::s_nModel, 1);
    const ZglMatrix &m = nml::s_apModelLayout[0]->shadow;
    const f32 sx = c.vec_set ? 0.6f : 0.3f, sz = c.vec_set ? -0.3f : 0.2f;
    // The first point lies off the shadow plane and slides along the direction. With h 0.5 and the
    // direction set, (1, 3, 2) is 2.5 above the plane, so x becomes 1 - 2.5 * 0.6 / 1.5 = 0 and z
    // becomes 2 + 2.5 * 0.3 / 1.5 = 2.5. The second point is already at height h, so its x and z
    // must stay put. The direction's y takes no part.
    for (const ZglVector &p : {ZglVector{1, 3, 2, 1}, ZglVector{-0.5f, c.h, 4, 1}}) {
      ZglVector q;
      zglVectorMulMat(&q, &m, &p);
      EXPECT_NEAR(q.y, c.h + 0.005f, 1e-5) << c.h;
      EXPECT_NEAR(q.x, p.x - (p.y - c.h) * sx / 1.5f, 1e-5);
      EXPECT_NEAR(q.z, p.z - (p.y - c.h) * sz / 1.5f, 1e-5);
    }
  }
}

TEST_F(NmlShadow, CircleTextureAndItsPaletteAtRatio30) {
  const u8 *t = (const u8 *)&s_aCircleShadow[2];
  EXPECT_EQ(gif_tag_nloop(s_aCircleShadow[1].lo), 256u);
  EXPECT_EQ(gif_tag_flg(s_aCircleShadow[1].lo), (u32)GIF_FLG_IMAGE);
  // DIRECT counts the GIF tag as well as the image: 1 + 256 quadwords, and 256 * 16 bytes make the
  // 64 x 64 texels of one byte each.
  EXPECT_EQ(s_aCircleShadow[0].hi >> 32, (u64)vif_code(VIF_CMD_DIRECT, 0, 257));
  struct Texel {
    int x, y;
    u8 v;
  };
  // Values fall with the distance from (32, 32): 14 at the centre and one texel off, 7 at 16
  // texels, 0 at 31 texels and in the corner.
  const Texel texels[] = {{32, 32, 14}, {33, 32, 14}, {32, 48, 7}, {0, 0, 0}, {63, 32, 0}, {32, 1, 0}};
  for (const Texel &c : texels) EXPECT_EQ(t[c.y * 64 + c.x], c.v) << c.x << "," << c.y;
  set_circle_shadow_ratio(30);
  const u32 *clut = (const u32 *)&pc_circleShadowClutBlock[2];
  EXPECT_EQ(gif_tag_nloop(pc_circleShadowClutBlock[1].lo), 64u);
  struct Entry {
    int word;
    u32 alpha;
  };
  // The GS keeps palette entries 8-15 of each 32 at words 16-23, so word 16 is index 8 and word 23
  // is index 15. The alphas fit 128 - index * ratio / 16, rounded down: index 15 at ratio 30 gives
  // 128 - 28.125, so 99.
  const Entry entries[] = {{0, 128}, {1, 126}, {7, 114}, {16, 113}, {23, 99}};
  for (const Entry &e : entries) EXPECT_EQ(clut[e.word], e.alpha << 24) << e.word;
  EXPECT_EQ(clut[8], 0u) << "words 8-15 belong to no entry";
  // At 200 index 15 would come to 128 - 187.5, below zero, and must not wrap to a large alpha.
  set_circle_shadow_ratio(200);
  EXPECT_EQ(clut[23], 0u) << "held at 0";
  set_circle_shadow_ratio(30);
}

TEST_F(NmlShadow, AProjectionRecordCompletesForEachFormat) {
  struct Case {
    s16 psm;
    u64 tex0;
    f32 size;
  };
  // The low word holds the texture's block, tex_base * 32 = 320. Formats 19 and 20 are indexed, so
  // they also carry a palette block, 320 + 128 = 448, in the field that starts at bit 37.
  const Case cases[] = {
      {0, (u64)0x20000006u << 32 | (u64)(10u * 32 + 0x64020000u), 512},
      {19, (u64)((((10u << 5) + 128) << 5) + 0x20000006u) << 32 | (u64)((10u << 5) + 0x69340000u), 1024},
      {20, (u64)((((10u << 5) + 128) << 5) + 0x20000006u) << 32 | (u64)((10u << 5) + 0x69440000u), 1024},
  };
  for (const Case &c : cases) {
    alignas(16) NmlProReal q = {};
    zglMatrixUnit(&q.projector);
    q.region[0] = 4, q.region[1] = 8, q.region[2] = 64, q.region[3] = 32;
    q.psm = c.psm;
    q.tex_base = 10;
    q.palette_offset = 128;
    q.u_scale = q.v_scale = 1.0f;
    nmlModelSetProreal(&q);
    EXPECT_EQ(q.tex0, c.tex0) << c.psm;
    // The u terms divide by the format's width, so uv[1] is 0.125 for format 0 and 0.0625 for the
    // indexed ones. The v term divides by 512 in all three cases and is negative, so v runs the
    // other way.
    EXPECT_FLOAT_EQ(q.uv[1], 64.0f / c.size);
    EXPECT_FLOAT_EQ(q.uv[0], 4.0f / c.size + 32.0f / c.size);
    EXPECT_FLOAT_EQ(q.uv[3], -32.0f / 512.0f);
    EXPECT_NEAR(q.direction.z, 1.0f, 1e-6);
    EXPECT_TRUE(nml::s_inLayout.flags & NML_F_PROJECTION);
  }
}

TEST_F(NmlShadow, TheDropCircleIsOneTexturedQuadOnTheGround) {
  alignas(16) static NmlLayout l;
  memset(&l, 0, sizeof l);
  zglMatrixUnit(&l.place);
  l.position = {0, 1, 0, 1};
  l.depth_radius = 2.0f;
  nmlPacketMakeCircleTexture(&l, cam);
  u32 n = gif_tag_nloop(g_aGsTag[0].lo);
  ASSERT_EQ(n, 19u);
  EXPECT_EQ(g_aGsTag[1].hi & 0xFF, 0x3Fu);
  EXPECT_EQ(g_aGsTag[2].lo & 0x3FFF, 448u * 32) << "the texture at the texture base";
  EXPECT_EQ(g_aGsTag[2].lo >> 37 & 0x3FFF, 448u * 32 + 128) << "its palette 128 blocks on";
  EXPECT_EQ(g_aGsTag[6].lo, 0x89u);
  EXPECT_EQ(g_aGsTag[7].lo, 0x54u);
  // A corner takes three quadwords from index 8 on with its position last, at 10, 13, 16 and 19.
  // Address 0x04 is XYZF2, which draws as it is written.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(g_aGsTag[8 + 3 * k + 2].hi & 0xFF, 0x04u) << "all corners in view";
  // Corners 0.8 from the centre at the place's height + 0.005.
  s32 want[4];
  nml_cur_camera(cam);
  // The corner is 0.4 * depth_radius out, and its height comes from the place's y of 0, not from
  // the position's y of 1.
  const ZglVector c0 = {-0.8f, 0.005f, -0.8f, 1};
  _CurRotTransPersClip(want, &c0);
  EXPECT_EQ(g_aGsTag[10].lo & 0xFFFF, (u64)(want[0] & 0xFFFF));
  // A corner behind the camera turns the rest into XYZF3.
  l.depth_radius = 60.0f;
  nmlPacketMakeCircleTexture(&l, cam);
  n = gif_tag_nloop(g_aGsTag[0].lo);
  ASSERT_EQ(n, 19u);
  EXPECT_EQ(g_aGsTag[19].hi & 0xFF, 0x0Cu);
}

// Models are written 0x4000 bytes apart so that two of them can be in memory at once.
LexModel *model_at(u32 k) {
  return (LexModel *)(uintptr_t)zt::write_lex(MODEL_AT + 0x4000 * k, zt::rigid_model(1)).model;
}

void place_at(f32 x, f32 y, f32 z) {
  ZglMatrix m;
  zglMatrixUnit(&m);
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  nmlModelSetPlace(&m);
}

TEST_F(NmlShadow, CircleShadowSetUpProjectsStraightDownWithItsBox) {
  place_at(1, 0, -2);
  nmlModelSetTexMap(0x20003, 64, 2.0f);
  nmlModelEntry(model_at(0));
  ASSERT_EQ(nml::s_nModel, 1);
  const NmlLayout &l = *nml::s_apModelLayout[0];
  ASSERT_TRUE(l.flags & NML_F_CIRCLE);
  EXPECT_FALSE(l.flags & NML_F_PROJECTION) << "cleared again";
  ASSERT_NE(l.projection, nullptr);
  const NmlProReal &q = *l.projection;
  EXPECT_EQ(q.in_use, 1);
  EXPECT_EQ(q.alpha, 0x89u);
  EXPECT_EQ(q.psm, 19);
  EXPECT_EQ(q.palette_offset, 128);
  EXPECT_EQ(q.region[2], 64);
  EXPECT_EQ(q.light.m[0][0], 0.0f);
  EXPECT_EQ(q.light.m[1][0], 1.0f);
  EXPECT_EQ(q.light.m[2][0], 0.0f);
  EXPECT_NEAR(q.direction.y, 1.0f, 1e-5) << "straight down, negated";
  const ZglVector &p = l.position;
  // The box reaches ratio * 0.8 / k to each side, here 2 * 0.8 * 0.9 = 1.44 times the position's
  // w.
  const f32 k = 1.0f / (0.9f * p.w);
  EXPECT_NEAR(q.box_max.x - p.x, 2.0f * 0.8f / k, 1e-4);
  EXPECT_NEAR(q.box_min.z - p.z, -2.0f * 0.8f / k, 1e-4);
  EXPECT_NEAR(q.box_max.y, p.y, 1e-5);
  EXPECT_EQ(q.box_max.w, p.w);
  // The shadow matrix: the model's place at the corner of the 64 x 64 area,
  // 64 k texels a unit across x.
  ZglVector c, d;
  const ZglVector at = {p.x, p.y, p.z, 1}, beside = {p.x + 0.5f, p.y, p.z, 1};
  zglVectorMulMat(&c, &l.shadow, &at);
  zglVectorMulMat(&d, &l.shadow, &beside);
  // The place lands on (1824, 1856): 32 texels in from the corner (1792, 1824) of a 512 x 448
  // screen centred on 2048.
  EXPECT_NEAR(c.x, 2048.0f - (512 - 64) / 2.0f, 1e-2);
  EXPECT_NEAR(c.y, 2048.0f - (448 - 64) / 2.0f, 1e-2);
  EXPECT_NEAR(d.x - c.x, 64.0f * k * 0.5f, 1e-2);
}

// The caster and one receiver; how much the receivers' pass adds to the chain.
u32 receiver_bytes(f32 receiver_x) {
  EXPECT_TRUE(zt::nml_rig_reset());
  zt::nml_vu1_fill();
  zt::nml_rig_camera(0, {0, 0, 20, 1});
  zglStudioChange(0);
  place_at(0, 0, 0);
  nmlModelSetTexMap(0x20003, 64, 1.0f);
  nmlModelEntry(model_at(0));
  place_at(receiver_x, 0, 0);
  nmlModelEntry(model_at(1));
  EXPECT_EQ(nml::s_nModel, 2);
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *before = p->pk.pos;
  nmlModelRenderProreal(nml::s_apModelLayout[0], 0);
  // The position is a pointer to 32-bit words, so the difference times 4 gives bytes.
  return (u32)((p->pk.pos - before) * 4);
}

TEST_F(NmlShadow, OnlyReceiversInTheBoxAreDrawn) {
  const u32 inside = receiver_bytes(0.3f);
  const u32 outside = receiver_bytes(40.0f);
  EXPECT_GT(inside, 0u);
  // Exactly zero: without a receiver in the box the pass must not even leave set-up data in the
  // chain.
  EXPECT_EQ(outside, 0u);
}

// The passes start their programs: 7 for the drop shadow, 6 for the shadow
// texture, 3 for the receivers; each block's pass flag lasts only the pass.
TEST_F(NmlShadow, PassesMakeTheirProgramsResident) {
  struct Case {
    s32 mode;
    s32 program;
    u32 pass_flag;
  };
  // The texture path runs program 6 and then 3, so only the receivers' 3 is left to read at the
  // end.
  const Case cases[] = {{0x10001, 7, NML_F_DROP_PASS}, {0x2, 3, NML_F_TEXMAP_PASS}};
  for (const Case &c : cases) {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_vu1_fill();
    zt::nml_rig_camera(0, {0, 5, 20, 1});
    zglStudioChange(0);
    place_at(0, 0, 0);
    nmlModelSetTexMap(c.mode, 64, 1.0f);
    const ZglVector light = {1, -1, 0, 0};  // the shadow falls toward -x
    nmlModelSetShadowVec(&light);
    nmlModelEntry(model_at(0));
    place_at(-0.2f, 0, 0);
    nmlModelEntry(model_at(1));  // a receiver where the shadow falls
    ASSERT_EQ(nml::s_nModel, 2);
    ASSERT_GE(nml::s_nNonAlphaGroup, 1);
    NmlGroup &g = nml::s_aNonAlphaGroup[0];
    // Forgets the resident program, so that the number read below can only come from the pass
    // itself.
    nml::s_nProgType = -1;
    if (c.program == 7) {
      EXPECT_EQ(nmlModelRenderDrop(&g, 1, cam, 0), 0);
    } else {
      ASSERT_TRUE(g.layout->flags & NML_F_TEXMAP);
      EXPECT_EQ(nmlModelRenderTexture(&g, 1, 0), 0);
    }
    EXPECT_EQ(nml::s_nProgType, c.program) << c.mode;
    EXPECT_FALSE(nml::s_apModelLayout[0]->flags & c.pass_flag);
    EXPECT_FALSE(nml::s_apModelLayout[1]->flags & NML_F_PROJECTION) << "the receiver's own flags again";
  }
}

}  // namespace

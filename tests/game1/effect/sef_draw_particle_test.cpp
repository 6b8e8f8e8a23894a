// Particle drawing: billboards projected and clipped whole, quads in a plane
// of the particle's frame, screen sprites, the 64-quad sends, the model
// settings of effect models, and the field form carried by the effect's
// frame.
#include "game1/effect/sef_draw_particle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game1/effect/effect_fixture.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_draw.h"
#include "game1/engine/packet.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/vif_chain.h"

namespace {

using namespace zt_effect;

constexpr f32 SCALE = 100.0f, OFFSET = 2048.0f;
constexpr u64 TEX0 = 0x123456789ull;

// GS x or y of a clip-space coordinate c (w 1) under the test camera.
u32 gs_at(f32 c) { return (u32)(16.0f * (OFFSET + SCALE * c)); }

class ParticleDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    reset_schedulers();
    // World = clip space, w 1: screen = 2048 + 100 x coordinate.
    zglMatrixUnit(&_svClipMatrix);
    _svScreenScale = {SCALE, SCALE, 1000.0f, 0.0f};
    _svScreenOffset = {OFFSET, OFFSET, 2000.0f, 0.0f};
    zglMatrixUnit(&_invView);
    _draw3D = SEF_PASS_NORMAL;
    _nowImage = 0;
    _nEffect2D = 0;
    m = &_lineData[3];
    memset(m, 0, sizeof *m);
    for (s16 &k : m->list) k = -1;
    m->state = SEF_EM_USED;
    SGsInitGifPacket(&_packet);
  }
  // A quad particle of half size 0.1 in list slot `slot`, white, opaque.
  SefParticle &quad(s32 slot, ZglVector at) {
    SefParticle &p = drawn_particle(*m, slot, (s16)(100 + slot), at, 0.1f);
    p.tex.tex0 = TEX0;
    return p;
  }
  // The plane flags word before a rotation track.
  void plane(u16 flags) {
    rotation[0] = flags;
    m->particle[SEF_PT_ROTATION].words = rotation + 1;
  }
  zt::GifTold drawn() {
    const u32 *from = zglPacketGetCurrent()->pk.pos;
    sefDrawParticleList(m);
    return zt::gif_told(zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos));
  }
  SefEmitter *m = nullptr;
  u16 rotation[8] = {};
};

TEST_F(ParticleDraw, ABillboardIsItsFourCornersOnScreenWithItsTextureBlendAndColour) {
  SefParticle &p = quad(0, {0.2f, -0.3f, 0.5f, 1});
  p.blend = 1;
  p.drawColour[0] = 64.0f;
  const zt::GifTold t = drawn();
  ASSERT_EQ(t.prims.size(), 1u);
  const zt::GifPrim &g = t.prims[0];
  EXPECT_EQ(g.prim, 0x54u);
  ASSERT_EQ(g.v.size(), 4u);
  EXPECT_EQ(zt::gif_writes(t, 0x06), (std::vector<u64>{TEX0}));
  EXPECT_EQ(zt::gif_writes(t, 0x42), (std::vector<u64>{0x48}));
  // Corners 0-3: top left, top right, bottom left, bottom right (y up).
  const f32 cx[4] = {0.1f, 0.3f, 0.1f, 0.3f}, cy[4] = {-0.2f, -0.2f, -0.4f, -0.4f};
  const f32 st[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR((double)g.v[i].x, gs_at(cx[i]), 1.0) << i;
    EXPECT_NEAR((double)g.v[i].y, gs_at(cy[i]), 1.0) << i;
    EXPECT_EQ(g.v[i].z, (u32)(2000 + 1000 * 0.5f)) << i;
    EXPECT_EQ(g.v[i].s, st[i][0]) << i;
    EXPECT_EQ(g.v[i].t, st[i][1]) << i;
    EXPECT_EQ(g.v[i].q, 1.0f) << i;
    EXPECT_EQ(g.v[i].rgba[0], 64u);
    EXPECT_EQ(g.v[i].rgba[3], 128u);
  }
  // The size vector and the turn about the view axis: a quarter turn twice as large.
  p.drawScale = {2, 2, 1, 1};
  p.angles.z = (f32)M_PI / 2;
  const zt::GifTold r = drawn();
  ASSERT_EQ(r.prims.size(), 1u);
  // Corner 0 (-0.2, 0.2) on axes U = camera y, V = -camera x: at (-0.2, -0.2), the bottom left.
  EXPECT_NEAR((double)r.prims[0].v[0].x, gs_at(0.2f - 0.2f), 2.0);
  EXPECT_NEAR((double)r.prims[0].v[0].y, gs_at(-0.3f - 0.2f), 2.0);
  EXPECT_NEAR((double)r.prims[0].v[3].x, gs_at(0.2f + 0.2f), 2.0);
  EXPECT_NEAR((double)r.prims[0].v[3].y, gs_at(-0.3f + 0.2f), 2.0);
}

TEST_F(ParticleDraw, BlendsAndWhatIsNotDrawnAsAQuad) {
  struct Case {
    const char *what;
    u8 blend;
    f32 alpha;
    s16 kind;
    bool image;
    size_t prims;
    u64 alpha1;
  };
  static const Case cases[] = {
      {"normal", 0, 128, SEF_DRAW_QUAD, true, 1, 0x44},
      {"additive", 1, 64, SEF_DRAW_QUAD, true, 1, 0x48},
      {"subtractive", 2, 128, SEF_DRAW_QUAD, true, 1, 0x42 | 128ull << 32},
      {"destination kept", 3, 128, SEF_DRAW_QUAD, true, 1, 0x6A},
      {"alpha 0", 0, 0, SEF_DRAW_QUAD, true, 0, 0},
      {"a model in the normal pass", 0, 128, SEF_DRAW_MODEL, true, 0, 0},
      {"another kind", 0, 128, 5, true, 0, 0},
      {"no image in GS memory", 0, 128, SEF_DRAW_QUAD, false, 0, 0},
  };
  for (const Case &c : cases) {
    SefParticle &p = quad(0, {0, 0, 0, 1});
    p.blend = c.blend;
    p.drawColour[3] = c.alpha;
    p.tex.kind = c.kind;
    if (!c.image) p.tex.image = nullptr;
    zt::StderrCapture err;
    const zt::GifTold t = drawn();
    err.take();
    ASSERT_EQ(t.prims.size(), c.prims) << c.what;
    if (c.prims) {
      EXPECT_EQ(zt::gif_writes(t, 0x42), (std::vector<u64>{c.alpha1})) << c.what;
    }
  }
}

TEST_F(ParticleDraw, AQuadWithACornerOutsideIsDroppedAndTheNextTakesItsPlace) {
  quad(0, {0.95f, 0, 0, 1});  // its right corners reach x 1.05
  quad(1, {0, 0, 0, 1});
  quad(2, {0, 0, 1.2f, 1});  // beyond the far plane
  quad(3, {-0.5f, 0.5f, 0, 1});
  const u32 *from = zglPacketGetCurrent()->pk.pos;
  sefDrawParticleList(m);
  const std::vector<u32> words = zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos);
  EXPECT_EQ(words.size(), 4u * 2 * SEF_BILLBOARD_QWC) << "two quads of 12 quadwords";
  const zt::GifTold t = zt::gif_told(words);
  ASSERT_EQ(t.prims.size(), 2u);
  EXPECT_NEAR((double)t.prims[0].v[0].x, gs_at(-0.1f), 1.0) << "the second particle first";
  EXPECT_NEAR((double)t.prims[1].v[0].x, gs_at(-0.6f), 1.0);
}

TEST_F(ParticleDraw, The65thQuadFollowsASendOf64) {
  for (int i = 0; i < 65; ++i) quad(i, {0, 0, 0, 1});
  const u32 *from = zglPacketGetCurrent()->pk.pos;
  sefDrawParticleList(m);
  std::vector<u32> blocks;
  for (const zt::VifEvent &e : zt::vif_chain_events(from, zglPacketGetCurrent()->pk.pos))
    if (e.kind == zt::VifEvent::CODE && (e.code >> 24 & 0x7F) == 0x51) blocks.push_back(e.code & 0xFFFF);
  EXPECT_EQ(blocks, (std::vector<u32>{64 * SEF_BILLBOARD_QWC, SEF_BILLBOARD_QWC}));
}

TEST_F(ParticleDraw, OrientedQuadsLieInThePlaneTheirFlagsChoose) {
  // With the particle's frame the identity, a quad in x-z keeps one y, in
  // y-z one x, in x-y one z.
  struct Case {
    u16 flags;
    int same;  // 0 x, 1 y, 2 z; -1 nothing drawn
  };
  static const Case cases[] = {{1, 2}, {2, 1}, {4, 0}, {6, 1}, {3, 2}, {0x10, -1}};
  for (const Case &c : cases) {
    quad(0, {0.1f, 0.1f, 0.2f, 1});
    plane(c.flags);
    const zt::GifTold t = drawn();
    if (c.same < 0) {
      EXPECT_TRUE(t.prims.empty()) << c.flags;
      continue;
    }
    ASSERT_EQ(t.prims.size(), 1u) << c.flags;
    const std::vector<zt::GifVertex> &v = t.prims[0].v;
    ASSERT_EQ(v.size(), 4u);
    const u32 *first = c.same == 0 ? &v[0].x : c.same == 1 ? &v[0].y : &v[0].z;
    for (int i = 1; i < 4; ++i) {
      const u32 *at = c.same == 0 ? &v[i].x : c.same == 1 ? &v[i].y : &v[i].z;
      EXPECT_EQ(*at, *first) << "flags " << c.flags << " corner " << i;
    }
    EXPECT_TRUE(v[0].x != v[3].x || v[0].y != v[3].y || v[0].z != v[3].z) << "opposite corners apart";
    // Each corner its own Q, ST carried by it, and the colour per corner.
    EXPECT_EQ(v[3].q, 1.0f);
    EXPECT_EQ(v[3].s, 1.0f);
    EXPECT_EQ(v[2].rgba[3], 128u);
  }
}

TEST_F(ParticleDraw, OrientedQuadsAreProjectedPerCorner) {
  // w = 1 + z: corners at z 0 and z 1 in x-z take Q 1 and 1/2.
  _svClipMatrix.m[2][3] = 1.0f;
  SefParticle &p = quad(0, {0, 0, 0.5f, 1});
  p.tex.u = p.tex.v = 0.5f;
  plane(SEF_PLANE_XZ);
  const zt::GifTold t = drawn();
  ASSERT_EQ(t.prims.size(), 1u);
  const std::vector<zt::GifVertex> &v = t.prims[0].v;
  EXPECT_FLOAT_EQ(v[0].q, 0.5f) << "corner 0 at z 1";
  EXPECT_FLOAT_EQ(v[0].s, 0.0f);
  EXPECT_FLOAT_EQ(v[1].s, 0.5f) << "S x Q";
  EXPECT_FLOAT_EQ(v[2].q, 1.0f) << "corner 2 at z 0";
  EXPECT_NEAR((double)v[1].x, gs_at(0.5f * 0.5f), 1.0) << "x / w";
  EXPECT_NEAR((double)v[3].x, gs_at(0.5f), 1.0);
}

TEST_F(ParticleDraw, AScreenSpriteCovers200By200AboutTheCentre) {
  _draw3D = SEF_PASS_2D;
  m->spawnCode = 3;
  SefParticle &p = quad(0, {0, 0, 0, 1});
  p.tex.u = p.tex.v = 1.0f;
  zt::GifTold t = drawn();
  ASSERT_EQ(t.prims.size(), 1u);
  const u32 want[4][2] = {{156, 124}, {356, 124}, {156, 324}, {356, 324}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.prims[0].v[i].x, 0x7000 + 16 * want[i][0]) << i;
    EXPECT_EQ(t.prims[0].v[i].y, 0x7200 + 16 * want[i][1]) << i;
    EXPECT_EQ(t.prims[0].v[i].z, SEF_SPRITE_Z) << i;
  }
  // Moved by ten pixels a unit, halved by its scale, shifted by its offset.
  p.position = {3, -2, 0, 1};
  p.drawScale = {0.5f, 0.5f, 1, 1};
  p.offset = {20, 0, 0, 0};
  t = drawn();
  ASSERT_EQ(t.prims.size(), 1u);
  EXPECT_EQ(t.prims[0].v[0].x, 0x7000u + 16 * (286 + 10 - 50));
  EXPECT_EQ(t.prims[0].v[3].y, 0x7200u + 16 * (204 + 50));
}

TEST_F(ParticleDraw, EffectModelsTakeTheirBlendColourAndSort) {
  // Reference: the state a plain effect entry leaves.
  const u32 MODEL_AT = 0x00400000;
  LexModel *model = (LexModel *)(uintptr_t)zt::write_lex(MODEL_AT, zt::rigid_model(1)).model;
  zt::nml_rig_camera(0, {0, 0, 20, 1});
  nmlModelEntryEffect(model);
  ASSERT_EQ(nml::s_nModel, 1);
  const u64 plain_alpha = nml::s_apModelLayout[0]->alpha;
  SGsInitEnv();
  _defMatLcMod.m[0][0] = 0.75f;  // a light colour: kept only for blend 0
  struct Case {
    u8 blend;
    f32 alpha;
    bool transparent;
    u64 alpha1;
    f32 light0;
  };
  static const Case cases[] = {
      {0, 128, false, 0, 0.75f},
      {0, 64, true, 0x64 | 64ull << 32, 0.75f},
      {1, 128, true, 0x68 | 128ull << 32, 0.0f},
      {2, 32, true, 0x62 | 32ull << 32, 0.0f},
      {3, 128, false, 0, 0.75f},  // drawn as blend 0
  };
  s32 k = 1;
  for (const Case &c : cases) {
    SefParticle p;
    memset(&p, 0, sizeof p);
    p.blend = c.blend;
    p.drawColour[0] = 64, p.drawColour[1] = 32, p.drawColour[2] = 128, p.drawColour[3] = c.alpha;
    p.tex.kind = SEF_DRAW_MODEL;
    p.tex.image = model;
    p.tex.flag = 1;
    ZglMatrix place;
    zglMatrixUnit(&place);
    svDrawModel(&p, &place);
    ASSERT_EQ(nml::s_nModel, k + 1) << (int)c.blend;
    const NmlLayout &l = *nml::s_apModelLayout[k++];
    EXPECT_EQ((l.flags & NML_F_TOUMEI) != 0, c.transparent) << (int)c.blend << " " << c.alpha;
    EXPECT_EQ(l.alpha, c.transparent ? c.alpha1 : plain_alpha) << (int)c.blend << " " << c.alpha;
    EXPECT_EQ(nml::s_fSortOffset, c.transparent ? -5.0f : 0.0f) << "sorted nearer only when blended";
    EXPECT_EQ(l.light_colour.m[0][0], c.light0) << "all lights for blend 0, ambient only else";
    EXPECT_EQ(l.light_colour.m[3][0], 0.5f) << "the ambient row is the particle colour";
    EXPECT_EQ(l.light_colour.m[3][1], 0.25f);
    EXPECT_EQ(l.light_colour.m[3][2], 1.0f);
    EXPECT_EQ(l.light_colour.m[3][3], c.alpha);
    EXPECT_TRUE(l.render_level & NML_RL_SPECULAR_OFF);
  }
}

TEST_F(ParticleDraw, TheFieldFormCarriesPositionsAndSizesByTheEffectsFrame) {
  EffectScheduler s;
  memset(&s, 0, sizeof s);
  zglMatrixUnit(&s.world);
  s.scale = {2, 2, 2, 1};
  SefDrawPrm prm;
  zglMatrixUnit(&prm.frame);
  prm.frame.m[3][0] = 0.4f;  // the frame moves everything right
  prm.scale = 2.0f;
  prm.plane = 0;
  quad(0, {0.1f, 0, 0, 1});
  const u32 *from = zglPacketGetCurrent()->pk.pos;
  sefDrawParticleListCf(m, &prm, &s, 0);
  zt::GifTold t = zt::gif_told(zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos));
  ASSERT_EQ(t.prims.size(), 1u);
  EXPECT_NEAR((double)t.prims[0].v[0].x, gs_at(0.5f - 0.2f), 1.0) << "at 0.5, twice the size";
  EXPECT_NEAR((double)t.prims[0].v[3].x, gs_at(0.5f + 0.2f), 1.0);

  // Carried by its own frame: the particle's frame times the effect's world.
  _ptAlloc.particle[100].parent.m[3][1] = 0.3f;
  from = zglPacketGetCurrent()->pk.pos;
  sefDrawParticleListCf(m, &prm, &s, 1);
  t = zt::gif_told(zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos));
  ASSERT_EQ(t.prims.size(), 1u);
  EXPECT_NEAR((double)t.prims[0].v[0].x, gs_at(0.1f - 0.2f), 1.0) << "the caller's frame is not used";
  EXPECT_NEAR((double)t.prims[0].v[0].y, gs_at(0.3f + 0.2f), 1.0);
}

}  // namespace

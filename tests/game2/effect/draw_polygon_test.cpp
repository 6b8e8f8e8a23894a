// Polygon sprites: a particle's quad clipped against five planes and
// written as a ready triangle-fan packet (or a masked pair) into the draw
// list; the point projection's clip word.
#include "game2/effect/draw_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "support/console_memory.h"
#include "draw_chain.h"
#include "support/page_end.h"

namespace {

using zt::word;
using zt::fl;

constexpr ZglVector FAR_AWAY = {1, 0, 0, -1000};  // x <= 1000: cuts nothing here

// A plane whose inside is a . p + d <= 0.
struct Planes {
  // The slots start out harmless, so a test can replace a single plane and know which one did the
  // cutting.
  ZglVector p[5] = {FAR_AWAY, FAR_AWAY, FAR_AWAY, FAR_AWAY, FAR_AWAY};
};

// The quad reaches width and height to both sides of its centre, because the corner template runs
// from -1 to 1: centre 9 with width 2 covers x from 7 to 11. A width or height of zero must append
// nothing even when the centre lies inside all the planes.
struct Case {
  const char *what;
  ZglVector centre;
  f32 width, height;
  Planes planes;
  s32 pair;
  s32 vertices;  // 0: nothing appended
};

// Corners of the unit quad's edges: a . p + d for the diagonal x + y <= 20.
const Case kCases[] = {
    {"inside every plane", {9, 9, 0, 1}, 2, 2, {}, 0, 4},
    {"behind one plane", {30, 0, 0, 1}, 2, 2, {{{1, 0, 0, -10}, FAR_AWAY, FAR_AWAY, FAR_AWAY, FAR_AWAY}}, 0, 0},
    {"one corner cut", {9, 9, 0, 1}, 2, 2, {{FAR_AWAY, {1, 1, 0, -20}, FAR_AWAY, FAR_AWAY, FAR_AWAY}}, 0, 5},
    {"zero width, inside", {9, 9, 0, 1}, 0, 2, {}, 0, 0},
    {"zero height, inside", {9, 9, 0, 1}, 2, 0, {}, 0, 0},
    {"two corners on a plane, the rest inside", {9, 9, 0, 1}, 2, 2,
     {{{1, 0, 0, -11}, FAR_AWAY, FAR_AWAY, FAR_AWAY, FAR_AWAY}}, 0, 4},
    {"a masked pair with one corner cut", {9, 9, 0, 1}, 2, 2,
     {{FAR_AWAY, FAR_AWAY, FAR_AWAY, FAR_AWAY, {1, 1, 0, -20}}}, 1, 5},
    // Four corners cut to an octagon, then one of its corners cut: nine.
    {"cut by all five planes", {0, 0, 0, 1}, 1, 1,
     {{{1, 1, 0, -1.5f}, {1, -1, 0, -1.5f}, {-1, 1, 0, -1.5f}, {-1, -1, 0, -1.5f}, {1, 0.2f, 0, -1.0f}}}, 0, 9},
};

struct DrawPolygon : testing::Test {
  SefFrameDescriptor image{}, mask{};
  // Points into the global particle pool, which is why particle() clears the slot before filling
  // it.
  SefParticle *p = &sefParticles[0];

  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::effect_draw_fresh();
    memset(sefEntryCounts, 0, sizeof sefEntryCounts);
    // svDrawListBegin sizes its reservation from this total, so it has to be set before a test
    // begins a list.
    sefEntryCounts[SEF_COUNT_TOTALS][0] = 400;
    sefFlagWord = 0;
    _draw3D = SV_PASS_2D;
    // The template goes row by row, while a fan has to go round the edge. The clipper therefore
    // visits these corners as 0, 1, 3, 2, which is the order the vertex test below expects.
    static const ZglVector corners[4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
    memcpy(&svDrawStateBlock[8], corners, sizeof corners);
    // The low half, 5, is the value expect_fan looks for in the fifth quadword of a fan.
    svDrawStateBlock[13] = {5ull, 0x08};
    svPolygonAxesMode = 5;
    svPolygonClipFlag = 0;
  }
  void TearDown() override {
    sv_clip_planes_for_tests(nullptr);
    memset(sefEntryCounts, 0, sizeof sefEntryCounts);
    zt::effect_draw_done();
  }
  void particle(f32 w, f32 h) {
    memset((void *)p, 0, sizeof *p);
    for (int r = 0; r < 4; ++r) p->frame.matrix.m[r][r] = 1.0f;
    p->frame.scale = {1, 1, 1, 1};
    p->colour[0] = 100, p->colour[1] = 50, p->colour[2] = 25, p->colour[3] = 128;
    // Four different values, so a swapped pair shows up: the first two shift the image's texture
    // coordinates and the last two shift the mask's.
    p->drift = {0.5f, 0.25f, 0.125f, 2.0f};
    image = SefFrameDescriptor{w, h, nullptr, nullptr, {0x1111, 0x2222}, 0, 0, SV_KIND_SPRITE};
    // The size matches the image's and the register values differ, so the first word of TEX0 tells
    // which descriptor a fan was built from.
    mask = SefFrameDescriptor{w, h, nullptr, nullptr, {0x3333, 0x4444}, 0, 0, SV_KIND_SPRITE};
    p->descriptor = &image;
    p->secondDescriptor = &mask;
  }
};

// The fan at q: its head, then per vertex ST, RGBAQ, XYZ2.
void expect_fan(const u128 *q, s32 n, u32 tex0lo, u64 test, u64 alpha, f32 ds, f32 dt, const char *what) {
  EXPECT_EQ(word(q[0], 0), 0x00008004u) << what;
  EXPECT_EQ(word(q[0], 2), 0xEu) << what;
  EXPECT_EQ(word(q[1], 0), tex0lo) << what << ": TEX0";
  EXPECT_EQ(word(q[1], 2), 6u) << what;
  EXPECT_EQ(word(q[2], 0), u32(test)) << what << ": TEST_1";
  EXPECT_EQ(word(q[2], 2), 0x47u) << what;
  EXPECT_EQ(word(q[3], 0), u32(alpha)) << what << ": ALPHA_1";
  EXPECT_EQ(word(q[3], 2), 0x42u) << what;
  EXPECT_EQ(word(q[4], 0), 5u) << what << ": CLAMP_1 from the draw state";
  EXPECT_EQ(word(q[5], 0), u32(n) | 0x8000u) << what << ": the vertex count with the end bit";
  EXPECT_EQ(word(q[5], 1), 0x302AC000u) << what;
  EXPECT_EQ(word(q[5], 2), 0x512u) << what;
  for (s32 k = 0; k < n; ++k) {
    // Six quadwords of head come first, then three for a vertex, so vertex 2 starts at quadword
    // 12.
    const u128 *v = q + 6 + 3 * k;
    // The corners' s and t run from 0 to 1 before the drift is added, so the image's s must stay
    // within 0.5 to 1.5. The small margin allows for rounding at interpolated crossings.
    EXPECT_GE(fl(v[0], 0), ds - 1e-4f) << what << " vertex " << k << ": s within the quad";
    EXPECT_LE(fl(v[0], 0), ds + 1 + 1e-4f) << what << " vertex " << k;
    EXPECT_GE(fl(v[0], 1), dt - 1e-4f) << what << " vertex " << k << ": t within the quad";
    EXPECT_LE(fl(v[0], 1), dt + 1 + 1e-4f) << what << " vertex " << k;
    EXPECT_EQ(fl(v[0], 2), 1.0f) << what;
    EXPECT_EQ((s32)word(v[1], 0), 100) << what << ": the colour";
    EXPECT_EQ((s32)word(v[1], 3), 128) << what;
    EXPECT_EQ(fl(v[2], 3), 1.0f) << what;
  }
}

TEST_F(DrawPolygon, TheClippedQuadBecomesAFanOfItsVertexCount) {
  for (const Case &c : kCases) {
    sv_draw_list_reset_for_tests();
    ASSERT_GT(svDrawListBegin(1), 0u) << c.what;
    sv_clip_planes_for_tests(c.planes.p);
    particle(c.width, c.height);
    svPolygonClipFlag = c.pair;
    // Done before the count is taken, so the batch's own opening quadwords are not mistaken for
    // part of the fan.
    svDrawListAppend(SV_BATCH_ADDR, 0, -1);
    const s32 before = svDrawList.count;
    svDrawPolygonItem(p, &c.centre);
    const s32 grew = svDrawList.count - before;
    if (c.vertices == 0) {
      EXPECT_EQ(grew, 0) << c.what << ": nothing appended";
      continue;
    }
    // An uncut quad takes 4 * 3 + 6 = 18 quadwords and one with a cut corner takes 21. A pair
    // writes two complete fans, 42 quadwords in the second case.
    const s32 one = c.vertices * 3 + 6;
    EXPECT_EQ(grew, c.pair ? 2 * one : one) << c.what;
    const u128 *q = svDrawList.items + before;
    // The mask's fan has to come first, with its own fixed test and blend. The image's fan follows
    // it and takes its blend from the pair table instead of the table for single sprites.
    if (c.pair) {
      expect_fan(q, c.vertices, 0x3333, SV_MASK_TEST, SV_MASK_ALPHA, 0.125f, 2.0f, c.what);
      expect_fan(q + one, c.vertices, 0x1111, svDrawTestWord, svPairAlphaTable[0], 0.5f, 0.25f, c.what);
    } else {
      expect_fan(q, c.vertices, 0x1111, svDrawTestWord, svAlphaTestTable[0], 0.5f, 0.25f, c.what);
    }
  }
}

TEST_F(DrawPolygon, ClippedVerticesLieOnTheQuadInsideEveryPlane) {
  // One corner (11, 11) of the quad 7..11 cut by x + y <= 20: the corners
  // in their fan order, the two crossings in place of the cut one.
  Planes pl;
  pl.p[1] = {1, 1, 0, -20};
  sv_clip_planes_for_tests(pl.p);
  particle(2, 2);
  // The diagonal holds the half size and the last row the centre, so template corner (1, 1) lands
  // on (11, 11). Its sum, 22, is over 20 and the corner goes.
  ZglMatrix m = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 0, 0}, {9, 9, 0, 1}}};
  SvPolygonVertex v[SV_CLIP_MOST];
  ASSERT_EQ(sefClipPolygon(p, &m, v), 5);
  // Columns are x, y, s, t. The crossing (9, 11) lies halfway along the top side from 7 to 11,
  // hence s = 0.5 and t = 0. No drift is added at this stage.
  const f32 want[5][4] = {{7, 11, 0, 0}, {9, 11, 0.5f, 0}, {11, 9, 1, 0.5f}, {11, 7, 1, 1}, {7, 7, 0, 1}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(v[k].position.x, want[k][0], 1e-4f) << k;
    EXPECT_NEAR(v[k].position.y, want[k][1], 1e-4f) << k;
    EXPECT_EQ(v[k].position.w, 1.0f) << k;
    EXPECT_NEAR(v[k].st.x, want[k][2], 1e-4f) << k;
    EXPECT_NEAR(v[k].st.y, want[k][3], 1e-4f) << k;
  }
  // Touching x <= 11 with a whole side: still the four corners, no crossing.
  pl.p[1] = {1, 0, 0, -11};
  // A distance of exactly zero counts as inside. If it counted as outside, the two corners at x =
  // 11 would be cut and replaced by crossings.
  ASSERT_EQ(sefClipPolygon(p, &m, v), 4);
  EXPECT_EQ(v[1].position.x, 11.0f);
  EXPECT_EQ(v[1].position.y, 11.0f);
  EXPECT_EQ(v[2].position.x, 11.0f);
  EXPECT_EQ(v[2].position.y, 7.0f);
}

TEST_F(DrawPolygon, EdgeCrossingAndPlaneDistance) {
  const ZglVector plane = {0, 0, 1, -2};  // z <= 2
  const ZglVector in = {1, 1, 0, 1}, out = {1, 1, 4, 1};
  // The distance is the negated plane value, positive inside: z = 0 gives -(0 - 2) = 2, and z = 4
  // gives -2.
  EXPECT_EQ(sefClipPlaneDistance(&plane, &in), 2.0f);
  EXPECT_EQ(sefClipPlaneDistance(&plane, &out), -2.0f);
  ZglVector x = {};
  // With distances 2 and -2 the crossing is halfway, so z goes from 0 to 2 while x, equal at both
  // ends, stays 1.
  sefClipEdgeToPlane(&x, &plane, &in, &out);
  EXPECT_EQ(x.x, 1.0f);
  EXPECT_EQ(x.z, 2.0f);
  // An edge along the plane: no division by zero, a far point.
  const ZglVector a = {0, 0, 1, 1}, b = {5, 0, 1, 1};
  sefClipEdgeToPlane(&x, &plane, &a, &b);
  EXPECT_TRUE(std::isfinite(x.x));
  EXPECT_LT(x.x, -1e30f) << "t the largest float of the numerator's sign (+1) along a - b";
}

TEST_F(DrawPolygon, AQuadCutByFivePlanesStaysInItsRoom) {
  // Each reservation ends before an inaccessible page. 20 quadwords are
  // left: an unclipped quad's 17 would fit, the nine-vertex fan's 33 do
  // not, so the fan goes to a new reservation.
  static std::vector<std::unique_ptr<zt::PageEnd>> pages;
  pages.clear();
  // The unary plus turns the lambda into a plain function pointer. That rules out captures, so the
  // pages it fills have to be static.
  sv_draw_list_set_alloc_for_tests(+[](s32 n) -> void * {
    pages.push_back(std::make_unique<zt::PageEnd>(size_t(n) * 16 / 4096 + 2));
    return pages.back()->end_at(size_t(n) * 16);
  });
  sefEntryCounts[SEF_COUNT_TOTALS][0] = 1;
  // Chosen by index, so a case inserted earlier in the table would change what is tested here. The
  // first four planes leave corners such as (1, 0.5) and (0.5, 1). The fifth removes (1, 0.5),
  // where 1 + 0.2 * 0.5 = 1.1 exceeds 1, and puts two crossings in its place: 8 - 1 + 2 = 9.
  const Case &c = kCases[7];
  sv_clip_planes_for_tests(c.planes.p);
  particle(c.width, c.height);
  ASSERT_GT(svDrawListBegin(1), 0u);
  svDrawListAppend(SV_BATCH_ADDR, 0, -1);
  svDrawList.count = svDrawList.capacity - 20;
  svDrawPolygonItem(p, &c.centre);
  EXPECT_EQ(pages.size(), 2u) << "a new reservation for the fan";
  // The new reservation starts with two quadwords ahead of the fan, and the fan takes 9 * 3 + 6 =
  // 33.
  ASSERT_EQ(svDrawList.count, 2 + 33);
  EXPECT_LE(svDrawList.count, svDrawList.capacity);
  EXPECT_EQ(word(svDrawList.items[2 + 5], 0), 9u | 0x8000u);
  // The list still points into the pages, so it is emptied before they are released.
  svDrawList = SvDrawList{};
  pages.clear();
}

TEST_F(DrawPolygon, TheProjectionsClipWordAndCoordinates) {
  zglStudioInit();
  zglStudioMainCameraInit();
  sCamera *cam = zglStudioGetActiveCamera();
  ASSERT_NE(cam, nullptr);
  // The expected x is (offset + scale * x / w) * 16: for 0.5 that is (2048 + 50) * 16. The
  // negative y scale turns the axis over, and z gets no factor of 16.
  cam->viewportScale = {100, -50, 1000, 0};
  cam->viewportOffset = {2048, 2048, 4000, 0};
  const ZglMatrix id = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  struct P {
    ZglVector point;
    u32 clip;
    s32 x, y, z;
  } cases[] = {
      {{0.5f, 0.5f, 0.5f, 1}, 0, (2048 + 50) * 16, (2048 - 25) * 16, 4500},
      {{0, 0, 1.5f, 1}, 0x8000, 2048 * 16, 2048 * 16, 5500},
      {{1, -1, 1, 1}, 0, (2048 + 100) * 16, (2048 + 50) * 16, 5000},
      {{-2, 0, 0, 2}, 0, (2048 - 100) * 16, 2048 * 16, 4000},
      {{0, -3, 0, 1}, 0x8000, 2048 * 16, (2048 + 150) * 16, 4000},
  };
  // A component equal to w in size is still inside, as {-2, 0, 0, 2} shows. A point beyond it sets
  // the clip word, yet its coordinates are written all the same.
  for (const P &c : cases) {
    s32 out[4] = {-1, -1, -1, -1};
    EXPECT_EQ(svProjectVertex(out, &id, &c.point), c.clip) << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_EQ(out[0], c.x);
    EXPECT_EQ(out[1], c.y);
    EXPECT_EQ(out[2], c.z);
    EXPECT_EQ(u32(out[3]), c.clip);
  }
  zgl_studio_reset_for_tests();
}

}  // namespace

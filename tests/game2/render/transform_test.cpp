// The renderer's current-matrix transforms, clip tests and image chain.
#include "game2/render/transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "platform/console/vu0.h"

namespace {

const ZglMatrix UNIT = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

void load(const ZglMatrix &c, const ZglVector &scale = {1, 1, 1, 0}, const ZglVector &offset = {0, 0, 0, 0}) {
  _CurMatrixSet(&c);
  _CurSetViewScaleTrans(&scale, &offset);
}

TEST(Game2Transform, ScreenProjection) {
  // w = z: a point at depth 2 halves; scale 100, offset 2048.
  const ZglMatrix persp = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}}};
  load(persp, {100, 100, 1000, 0}, {2048, 2048, 0, 0});
  s32 out[4];
  const ZglVector p = {1, -1, 2, 9};
  EXPECT_EQ(_CurRotTransPersClipScreen(out, &p), 0u);
  EXPECT_EQ(out[0], (2048 + 50) * 16);
  EXPECT_EQ(out[1], (2048 - 50) * 16);
  EXPECT_EQ(out[2], 1000);
  EXPECT_EQ(std::bit_cast<f32>(out[3]), 0.5f);
  ZglVector f;
  EXPECT_EQ(_CurRotTransPersClipFloat(&f, &p), 0u);
  EXPECT_EQ(f.x, 2098.0f);
  EXPECT_EQ(f.y, 1998.0f);
  EXPECT_EQ(f.w, 0.5f);
  EXPECT_EQ(pc_vu0.vf[0][3], 1.0f);

  // w = 0: q is the largest float, the coordinates saturate, every
  // non-zero coordinate sets its flag.
  const ZglVector flat = {3, -4, 0, 1};
  const ZglMatrix keep_w0 = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 0}}};
  load(keep_w0);
  EXPECT_EQ(_CurRotTransPersClipScreen(out, &flat), PXY_CLIP_X_POS | PXY_CLIP_Y_NEG | PXY_CLIP_Z_POS);
  EXPECT_EQ(out[0], 0x7FFFFFFF);
  EXPECT_EQ(out[1], (s32)0x80000000u);
  EXPECT_EQ(out[2], 0x7FFFFFFF);
  EXPECT_EQ((u32)out[3], 0x7F7FFFFFu);
  const ZglVector neg = {-3, 4, -1, 1};
  EXPECT_EQ(_CurRotTransPersClipScreen(out, &neg), PXY_CLIP_X_NEG | PXY_CLIP_Y_POS | PXY_CLIP_Z_POS);
}

TEST(Game2Transform, ApplyIgnoresWAndTheRotationFormsDropTheTranslation) {
  const ZglMatrix c = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {10, 20, 30, 1}}};
  load(c);
  ZglVector a, b;
  const ZglVector p0 = {1, 2, 3, 0}, p5 = {1, 2, 3, 5};
  _CurApplyMatrix(&a, &p0);
  _CurApplyMatrix(&b, &p5);
  EXPECT_EQ(memcmp(&a, &b, 16), 0);
  EXPECT_EQ(a.x, 8.0f);
  EXPECT_EQ(a.y, 21.0f);
  EXPECT_EQ(a.z, 36.0f);
  _CurApplyMatrix33(&a, &p5);
  EXPECT_EQ(a.x, -2.0f);
  EXPECT_EQ(a.y, 1.0f);
  EXPECT_EQ(a.z, 6.0f);
  const ZglVector s = {2, 3, 4, 9};
  _CurMatrixScale(&s);
  EXPECT_EQ(pc_vu0.vf[27][1], 2.0f);
  EXPECT_EQ(pc_vu0.vf[28][0], -3.0f);
  EXPECT_EQ(pc_vu0.vf[29][2], 8.0f);
  EXPECT_EQ(pc_vu0.vf[30][0], 10.0f);  // row 3 untouched
}

TEST(Game2Transform, NormalisedDirectionsTransposed) {
  load({{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {5, 5, 5, 1}}});
  const ZglVector x = {3, 0, 0, 7}, y = {0, -1, 0, 0}, zero = {0, 0, 0, 1}, d = {0, 3, 4, 0};
  ZglVector out[3];
  _CurMatrixMul33normXYZW(out, &x, &y, &zero, &d);
  const ZglVector want[3] = {{1, 0, 0, 0}, {0, -1, 0, 0.6f}, {0, 0, 0, 0.8f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].x, want[i].x) << i;
    EXPECT_EQ(out[i].y, want[i].y) << i;
    EXPECT_EQ(out[i].z, want[i].z) << i;  // the zero direction stays zero
    EXPECT_NEAR(out[i].w, want[i].w, 1e-7f) << i;
  }
}

TEST(Game2Transform, BoxVisibility) {
  load(UNIT);
  struct Case {
    ZglVector lo, hi;
    s32 want;
  };
  const Case cases[] = {
      {{-1, -1, 0, 1}, {1, 1, 1, 1}, 1},       // around the axis
      {{0.2f, -1, 0, 1}, {1, 1, 1, 1}, 0},     // wholly to the right
      {{-1, -1, 0, 1}, {1, -0.2f, 1, 1}, 0},   // wholly below
      {{-1, -1, -2, 1}, {1, 1, -1, 1}, 0},     // behind
      {{0.125f, -1, 0, 1}, {1, 1, 1, 1}, 1},   // on the margin
  };
  for (const Case &c : cases) EXPECT_EQ(_CurBoxVisible(&c.lo, &c.hi), c.want) << c.lo.x << " " << c.hi.y;
}

// Planes x < 10 (A0), x > -10 (A1), y < 10 (A2), z < 10 (B0), z > -10
// (B1), y > -10 (B2) as distances d = n.c + D, the sphere passing while r > d.
void load_box_planes(const ZglMatrix &model) {
  const ZglVector block[8] = {
      {0, 0, 0, 0}, {0, 0, -1, 0}, {1, -1, 0, 0}, {-10, -10, -10, 0},  // B: z, -z, y
      {1, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {-10, -10, -10, 0},   // A: x, -x, y
  };
  _ModelCalcClipInitMat1(block, &model);
}

TEST(Game2Transform, SphereAgainstPlanes) {
  const ZglMatrix move = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}}};
  load_box_planes(move);
  struct Case {
    ZglVector sphere;
    s32 want, want_xy;
  };
  // Centres move by 5 along x; the Xy form tests x and z (planes 0-1), not y.
  const Case cases[] = {
      {{0, 0, 0, 1}, 1, 1},       // inside everything by its radius
      {{5.5f, 0, 0, 1}, 1, 0},    // 0.5 past x = 10, below r: touches from inside
      {{6, 0, 0, 1}, 0, 0},       // distance = r: rejected
      {{4.5f, 0, 0, 1}, 1, 0},    // inside, but not by a full radius
      {{0, 0, 10.5f, 1}, 1, 0},   // group B's first plane
      {{0, 0, 11, 1}, 0, 0},
      {{0, 11, 0, 1}, 0, 1},      // plane 2 of group A, which the Xy form leaves out
      {{0, -11, 0, 1}, 0, 1},     // plane 2 of group B
  };
  for (const Case &c : cases) {
    EXPECT_EQ(_ModelCalcClipMat1(&c.sphere), c.want) << c.sphere.x << " " << c.sphere.z;
    EXPECT_EQ(_ModelCalcClipMat1Xy(&c.sphere), c.want_xy) << c.sphere.x << " " << c.sphere.z;
  }
  // The set-up overwrites the view scale and translation.
  EXPECT_EQ(pc_vu0.vf[CMN_CUR_OFFSET][0], -10.0f);
}

TEST(Game2Transform, FogValueIsClamped) {
  load({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}}});
  const ZglVector fog = {10, 200, 100, 400};  // near limit, far limit, base, per 1/w
  const ZglVector near_p = {0, 0, 1, 1}, far_p = {0, 0, 40, 1}, mid = {0, 0, 8, 1};
  ZglVector out;
  _CurRotTransPersFog(&out, &near_p, &fog);
  EXPECT_EQ(out.w, 200.0f);
  _CurRotTransPersFog(&out, &far_p, &fog);
  EXPECT_EQ(out.w, 110.0f);
  _CurRotTransPersFog(&out, &mid, &fog);
  EXPECT_EQ(out.w, 150.0f);
  EXPECT_EQ(out.z, 8.0f);  // not divided
}

TEST(Game2Transform, ImageChainCountsAndLayout) {
  EXPECT_EQ(makeGstransChain(nullptr, 0, 0x100000, 17, 16), 17);
  EXPECT_EQ(makeGstransChain(nullptr, 0, 0x100000, 512, 448), 5381);
  EXPECT_EQ(makeGstransChain(nullptr, 0, 0x100000, 0, 16), 0);
  EXPECT_EQ(makeGstransChain(nullptr, 0, 0x100000, 16, -1), 0);

  std::vector<u32> buf(20 * 4, 0xCDCDCDCDu);
  // One quadword short: refused, nothing written.
  EXPECT_EQ(makeGstransChain(buf.data(), 16, 0x100000, 17, 16), -1);
  EXPECT_EQ(buf[0], 0xCDCDCDCDu);
  ASSERT_EQ(makeGstransChain(buf.data(), 17, 0x100000, 17, 16), 17);
  auto row = [&](int i) { return std::vector<u32>(buf.begin() + 4 * i, buf.begin() + 4 * i + 4); };
  using R = std::vector<u32>;
  EXPECT_EQ(row(0), (R{0x10000003, 0, 0, 0x51000003}));
  EXPECT_EQ(row(1), (R{0x8002, 0x10000000, 0xE, 0}));
  EXPECT_EQ(row(2), (R{0, 0x000E0000, 0x50, 0}));
  EXPECT_EQ(row(3), (R{16, 16, 0x52, 0}));
  EXPECT_EQ(row(4), (R{0x10000004, 0, 0, 0x51000004}));
  EXPECT_EQ(row(6), (R{0, 0, 0x51, 0}));
  EXPECT_EQ(row(7), (R{0, 0, 0x53, 0}));
  EXPECT_EQ(row(8), (R{0x8040, 0x08000000, 0, 0}));
  EXPECT_EQ(row(9), (R{0x30000040, 0x100000, 0, 0x51000040}));
  EXPECT_EQ(row(12), (R{0, 16, 0x51, 0}));  // second tile at x = 16
  EXPECT_EQ(row(15), (R{0x30000040, 0x100400, 0, 0x51000040}));
  EXPECT_EQ(row(16), (R{0x60000000, 0, 0, 0}));
  EXPECT_EQ(buf[17 * 4], 0xCDCDCDCDu);
  // y runs inside x.
  std::vector<u32> two(17 * 4);
  makeGstransChain(two.data(), 17, 0, 16, 17);
  EXPECT_EQ(two[12 * 4 + 1], 16u << 16);
}

}  // namespace

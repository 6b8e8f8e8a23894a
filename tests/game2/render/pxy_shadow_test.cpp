// Model shadows: the fade ramp and circle texture, the projector record,
// the receivers a caster draws and the blocks it sends them, the circle and
// planar passes, and the pass cut short by a full packet.
#include "game2/render/pxy_shadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game2/engine/studio.h"
#include "game2/render/culling.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_model.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/pxy_shadow_scene.h"

namespace {

using namespace zt;

// Caster and receiver are bound at the same time in scene(), so each has its own address, 0x10000
// apart.
constexpr u32 CASTER_AT = 0x01000000, RECEIVER_AT = 0x01010000;
constexpr u32 BASE = 0x46;

// These outlive a single test. SetUp clears the light but not the two records, so a test has to
// bind a record before it relies on its fields.
alignas(16) PxyDrawRecord caster, receiver;
alignas(16) sLightSet light;
PxyBatch casterBatch, receiverBatch, receiverPair;

// Keeps the low 32 bits of a 64-bit register value, for checks where the upper half is of no
// interest.
u32 lo32(u64 v) { return u32(v); }

ZglMatrix unit() {
  ZglMatrix m;
  zglMatrixUnit(&m);
  return m;
}

// Row vector times matrix, without a divide by w: the translation sits in row 3. With a unit
// matrix whose m[3][0] is 5, the point (1, 2, 3, 1) comes out as (6, 2, 3, 1). The writes through
// out need x, y, z and w to lie next to each other.
ZglVector apply(const ZglMatrix &m, const ZglVector &p) {
  ZglVector o;
  f32 *out = &o.x;
  for (int j = 0; j < 4; ++j) out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + p.w * m.m[3][j];
  return o;
}

// A model of `parts` parts (flags given) at `at`, bound to the record.
void bind(PxyDrawRecord &r, u32 at, const std::vector<u32> &flags, f32 radius = 1.0f) {
  PxyModelDesc d;
  // Whatever parts a fresh description holds are dropped, so the model has exactly one part for
  // each flag word given.
  d.parts.clear();
  for (u32 f : flags) {
    PxyPartDesc p;
    p.flags = f;
    d.parts.push_back(p);
  }
  d.radius = radius;
  // A failed ASSERT returns from this helper alone, and the calling test runs on; gtest also
  // requires the function to return void for it.
  ASSERT_TRUE(pxy_shadow_bind(r, at, d, &light));
  r.pxyColorLimitR = 0;
}

constexpr auto &batch = pxy_shadow_batch;

// Part draws: MSCALs of a mode's part-draw entry.
size_t part_draws(const std::vector<VifEvent> &ev) {
  // An MSCAL address counts 64-bit VU instructions while partDraw is in bytes, hence the division
  // by 8: a partDraw of 0x100 matches address 0x20. Each MSCAL is held against each mode, so two
  // modes with the same entry would count one draw twice.
  size_t n = 0;
  for (u32 a : pxy_rig_mscals(ev))
    for (const PxyProgramMode &m : pxyProgramModes) n += a == m.partDraw / 8;
  return n;
}

// SetUp gives a fresh rig, cleared shadow state, a light from straight above and a camera whose
// clip space is the world itself. scene() then builds one caster over one receiver and runs the
// projector setup, after which a test can change fields and call a draw pass. Tests that loop over
// cases reset the rig themselves where they need to, since SetUp runs once per test.
class PxyShadow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    pxy_model_reset_for_tests();
    pxy_shadow_reset_for_tests();
    pxy_construct_state();
    pxyResetGlobals();
    std::memset(&light, 0, sizeof light);
    light.v[15] = {0, 1, 0, 1};  // straight down onto the receivers
    sCamera &cam = pxy_rig_camera();
    // With a unit clip matrix a position is its own clip coordinate: a small model near the origin
    // is in view, one at x 40 is far outside. It has to be set before the camera is copied to
    // studio 0 below.
    cam.clipMatrix = unit();
    // Camera 0 of studio 0 for the shadow's own visibility test.
    studio_camera = asStudioSource[0].camera[0];
    // Overwritten only after the old camera is saved in studio_camera, which TearDown puts back.
    asStudioSource[0].camera[0] = cam;
    asStudioSource[0].camera[0].active = 1;
  }
  // Runs after a failed test body too, so the matrices a test gives camera 0 do not reach the next
  // one.
  void TearDown() override { asStudioSource[0].camera[0] = studio_camera; }

  // One caster (mode given) over one receiver of the given part flags.
  void scene(s32 mode, const std::vector<u32> &receiver_parts) {
    bind(caster, CASTER_AT, {0});
    bind(receiver, RECEIVER_AT, receiver_parts);
    caster.pxyShadowMode = mode;
    caster.pxyModelPosition = {0, 1, 0, 1};
    // The last argument is the draw-entry table index: 0 for the caster, 8 and 16 for the
    // receiver's two batches.
    batch(casterBatch, caster, 0);
    batch(receiverBatch, receiver, 8);
    batch(receiverPair, receiver, 16);
    // The second receiver batch is reachable only through this link; it is not in overlayBatches,
    // so the overlay count stays 1.
    receiverBatch.pair = &receiverPair;
    pxyState.shadowBatches[0] = &casterBatch;
    pxyState.pxyShadowBatchCount = 1;
    pxyState.overlayBatches[0] = &receiverBatch;
    pxyState.pxyOverlayBatchCount = 1;
    // Has to follow the mode and position, which the shadow record is built from. A field changed
    // after scene() is seen by the draw calls, but the record still has the values of this moment.
    pxySetupShadowProjector(&caster);
    ASSERT_NE(caster.pxyCurrentShadow, nullptr);
  }
  sCamera studio_camera;
};

TEST_F(PxyShadow, TheFadeRampStepsDownInPaletteOrder) {
  CONSTRUCT_CIRCLR_SHADOW();
  // The pointer is taken once and read after both builds, so the test relies on pxyBuildFadeRamp
  // writing the ramp in place.
  u32 *ramp = pxy_fade_ramp();
  // With step 0 the sum never grows, so nothing is taken off and the 32 entries stay at alpha
  // 0x80.
  pxyBuildFadeRamp(0);
  for (u32 i = 0; i < 32; ++i) EXPECT_EQ(ramp[i], 0x80000000u) << i;
  pxyBuildFadeRamp(10);
  // s: 0, 10, 22, 36, 52, 70, 90, 112, 136 ... (v grows by 2 each entry).
  const struct {
    u32 entry, alpha;
  } cases[] = {{0, 128}, {1, 128}, {2, 118}, {3, 106}, {7, 38}, {8, 16}, {9, 0}, {16, 0}, {31, 0}};
  // From entry 1 on the alpha is 128 less the sum one place back: entry 3 is 128 - 22 = 106, entry
  // 8 is 128 - 112 = 16. At entry 9 the sum is 136, more than 128, and the alpha stays at 0 from
  // there.
  for (const auto &c : cases)
    EXPECT_EQ(ramp[circle_shadow_clut_slot(c.entry)], c.alpha << 24) << "entry " << c.entry;
  // The GS reads such a palette with entries 8-15 and 16-23 swapped. That the slot and the alpha
  // are both 16 is chance: the alpha is 128 - 112.
  EXPECT_EQ(ramp[16], 16u << 24) << "entry 8 is stored at 16";
  for (u32 i = 32; i < 256; ++i) EXPECT_EQ(ramp[i], 0u) << i;
  // Ties the renderer's own order table to the helper the tests use to look up slots.
  for (u32 i = 0; i < 32; ++i) EXPECT_EQ(pxyFadeRampOrderTable[i], circle_shadow_clut_slot(i));
}

TEST_F(PxyShadow, TheCircleTextureIsBuiltOnce) {
  CONSTRUCT_CIRCLR_SHADOW();
  EXPECT_EQ(pxyShadowTexturesReady, 1);
  u8 *texels = (u8 *)&pxyCircleShadowTexture[2];
  // The texels start two elements into the array, one byte each and 64 to a row, so the centre is
  // byte 32 * 64 + 32 = 2080.
  EXPECT_EQ(texels[32 * 64 + 32], 31u) << "the deepest index at the centre";
  // With step 0.3 the increment grows by 0.06, which gives sums of 0, 0.3, 0.66, 1.08, 1.56 and
  // 2.1 for entries 1 to 6. The fraction is dropped, so entry 2 still has the full 128, entry 5
  // has 127 and entry 6 has 126.
  EXPECT_EQ(pxy_fade_ramp()[2], u32(128 - 0) << 24) << "the construction's ramp (0.3)";
  EXPECT_EQ(pxy_fade_ramp()[circle_shadow_clut_slot(5)], u32(128 - 1) << 24) << "s 1.56 at entry 5";
  EXPECT_EQ(pxy_fade_ramp()[circle_shadow_clut_slot(6)], u32(128 - 2) << 24) << "s 2.1 at entry 6";
  // 99 lies above the deepest index, 31, so a second build would be seen to overwrite it.
  texels[0] = 99;
  CONSTRUCT_CIRCLR_SHADOW();
  EXPECT_EQ(texels[0], 99u);
}

TEST_F(PxyShadow, TheReceiverListHoldsUpToSixteenIndexes) {
  alignas(16) static PxyDrawRecord r;
  PxyPart part = {};
  u8 list[20];
  struct Case {
    const char *what;
    bool has_list;
    std::vector<u8> bytes;
    s16 visibility;
    // 1 means the part is left out, 0 that it may receive; with no list at all nothing is left
    // out.
    s32 want;
  } cases[] = {
      {"no list", false, {}, 7, 0},
      {"in the list", true, {3, 7, 255}, 7, 0},
      {"not in it", true, {3, 7, 255}, 9, 1},
      {"after the end mark", true, {3, 255, 9}, 9, 1},
      {"the 16th entry", true, {0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 9}, 9, 0},
      {"past 16 entries", true, {0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 9}, 9, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The filler is neither the end mark 255 nor a visibility under test, so a scan that runs past
    // a case's bytes can neither stop nor match by accident.
    std::memset(list, 0xEE, sizeof list);
    std::memcpy(list, c.bytes.data(), c.bytes.size());
    r.pxyColorIndexSource = c.has_list ? list : nullptr;
    part.visibility = c.visibility;
    EXPECT_EQ(pxyPartNotInIndexList(&r, &part), c.want);
  }
}

TEST_F(PxyShadow, TheProjectorRecordHoldsTheTextureAndLight) {
  struct Case {
    s32 mode;
    // The blend value follows the shadow mode; ReceiversGetTheCasterBlocks finds mode 4's 66
    // written to ALPHA_1.
    u64 alpha;
  } cases[] = {{1, 137}, {4, 66}, {5, 137}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(pxy_rig_reset());
    bind(caster, CASTER_AT, {0});
    caster.pxyShadowMode = c.mode;
    caster.pxyModelPosition = {3, 1, -2, 1};
    pxySetupShadowProjector(&caster);
    // The record is read as quadwords, and the two halves of one can hold different registers:
    // TEX0 is in lo, CLAMP in hi.
    const u128 *sh = (const u128 *)caster.pxyCurrentShadow;
    ASSERT_NE(sh, nullptr);
    EXPECT_EQ(sh[PXY_SHADOW_ALPHA].hi, c.alpha);
    // TEX0 takes its base in 256-byte blocks, 32 to a GS page, so page 0x1A0 becomes block 0x3400.
    const u32 tbp = 0x1A0 * 32;
    EXPECT_EQ(sh[PXY_SHADOW_TEX0_CLAMP].lo, zgs::tex0(tbp, 8, zgs::PSMCT32, 9, 9, 1, 0, 0, 0, 0));
    // The texture is declared 512 x 512 (2 to the 9th each way), but the shadow has just the 256 x
    // 256 rectangle checked below, so region clamping holds sampling to 0..255.
    EXPECT_EQ(sh[PXY_SHADOW_TEX0_CLAMP].hi, zgs::clamp(2, 2, 0, 255, 0, 255));
    const f32 *uv = (const f32 *)&sh[PXY_SHADOW_UV];
    EXPECT_EQ(std::vector<f32>(uv, uv + 4), (std::vector<f32>{0.25f, 0.5f, 0.25f, -0.5f}));
    const u32 *rect = (const u32 *)&sh[PXY_SHADOW_RECT];
    EXPECT_EQ(std::vector<u32>(rect, rect + 4), (std::vector<u32>{0, 0, 256, 256}));
    // The same page the silhouette is drawn to; receivers would sample something else if the two
    // came apart.
    EXPECT_EQ(((const u16 *)&sh[PXY_SHADOW_TEXTURE])[3], 0x1A0u);
    // Radius 1 doubled: c = 0.484; UV factors 64 / (c x 128).
    EXPECT_NEAR(((const f32 *)&sh[PXY_SHADOW_UV_FACTORS])[0], 64.0f / (0.484f * 128), 1e-4);
    // Indexes count floats, four to a quadword: par[4] is the x of the second quadword and par[28]
    // the x of the eighth.
    const f32 *par = (const f32 *)&sh[PXY_SHADOW_PARAMS];
    EXPECT_NEAR(par[1], -1.0f, 1e-6) << "the negated light direction";
    EXPECT_EQ(par[28], 1.0f);
    EXPECT_EQ(par[4], 0.0f);
    const f32 *pos = (const f32 *)&sh[PXY_SHADOW_POSITION];
    EXPECT_EQ(pos[0], 3.0f);
    EXPECT_EQ(pos[2], -2.0f);
  }
}

TEST_F(PxyShadow, TheTextureProjectionLooksAlongTheLight) {
  const ZglVector lights[] = {{0, 1, 0, 1}, {1, 1, 0, 1}, {0.3f, 2, -0.5f, 1}, {-1, 0.5f, 1, 1}};
  for (const ZglVector &l : lights) {
    SCOPED_TRACE(l.x + 10 * l.z);
    ASSERT_TRUE(pxy_rig_reset());
    bind(caster, CASTER_AT, {0});
    caster.pxyShadowMode = 1;
    caster.pxyModelPosition = {3, 1, -2, 1};
    // Points towards the light and need not be of unit length. The expected scale further down is
    // the same for all four lights, so the length must not affect the projection.
    light.v[15] = l;
    pxySetupShadowProjector(&caster);
    // The step is a whole matrix of 64 bytes, so + 3 is quadword 12 of the record.
    const ZglMatrix *m = (const ZglMatrix *)caster.pxyCurrentShadow + 3;
    const f32 n = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    // The model and a point further along the light land on the square's
    // centre; a point off the light's line does not.
    const ZglVector p = apply(*m, {3, 1, -2, 1});
    // Four units from the model, away from the light. For the light (0, 1, 0) that is (3, -3, -2).
    const ZglVector q = apply(*m, {3 - 4 * l.x / n, 1 - 4 * l.y / n, -2 - 4 * l.z / n, 1});
    // The centre of a 256 square in the corner of a 512 x 448 frame is 128 and 96 pixels from the
    // frame's own centre, which gives 2045 - 128 = 1917 and 2045 - 96 = 1949.
    const f32 cx = 2045.0f - (512 - 256) / 2.0f, cy = 2045.0f - (448 - 256) / 2.0f;
    EXPECT_NEAR(p.x, cx, 1e-3);
    EXPECT_NEAR(p.y, cy, 1e-3);
    EXPECT_NEAR(q.x, cx, 1e-3);
    EXPECT_NEAR(q.y, cy, 1e-3);
    // One unit across is 128 c texels (c = 0.484 for radius 1).
    // A unit step across the light: d x z, or x when d is along z.
    ZglVector across = {l.y, -l.x, 0, 0};
    const f32 a = std::hypot(across.x, across.y);
    // A light along z would leave a zero vector here, so x stands in and the division by zero is
    // avoided.
    across = a > 0 ? ZglVector{across.x / a, across.y / a, 0, 0} : ZglVector{1, 0, 0, 0};
    const ZglVector side = apply(*m, {3 + across.x, 1 + across.y, -2, 1});
    // The distance is compared rather than x and y, because how the square is turned about the
    // light is left open. The expected length is 128 * 0.484, about 62 texels.
    EXPECT_NEAR(std::hypot(side.x - cx, side.y - cy), 128 * 0.484f, 0.1f);
  }
}

TEST_F(PxyShadow, TheLightBoxStretchesTowardsTheShadow) {
  struct Case {
    const char *what;
    ZglVector light;
    // Without any stretch the box would run from 8 to 12 in y. Light from above makes that 5 to
    // 11, light from below 7 to 14.
    f32 min[3], max[3];
  } cases[] = {
      // R 2 at (0, 10, 0): k 1; no x or z stretch; y down 1.5 R and 0.5 R.
      {"straight down", {0, 1, 0, 1}, {-2, 5, -2}, {2, 11, 2}},
      // d (0.707, 0.707, 0): x min down 1.5 d R + j (j = R), max up 0.3 d R; z max up j.
      {"slanting in x", {1, 1, 0, 1}, {-2 - 4.1213f, 5, -2}, {2 + 0.4243f, 11, 4}},
      {"light from below", {0, -1, 0, 1}, {-2, 7, -2}, {2, 14, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    bind(caster, CASTER_AT, {0}, 2.0f);
    caster.pxyShadowMode = 1;
    caster.pxyModelPosition = {0, 10, 0, 2};
    light.v[15] = c.light;
    pxySetupShadowProjector(&caster);
    const f32 *mn = (const f32 *)((const u128 *)caster.pxyCurrentShadow + PXY_SHADOW_BOX_MIN);
    // The maximum is the quadword right after the minimum.
    const f32 *mx = mn + 4;
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(mn[a], c.min[a], 1e-3) << "min " << a;
      EXPECT_NEAR(mx[a], c.max[a], 1e-3) << "max " << a;
    }
  }
}

TEST_F(PxyShadow, SmallModelsLoseOrFadeTheirShadowUnderTheFrameFlag) {
  struct Case {
    u32 frame;
    f32 metric;
    s32 mode;
    f32 alpha;
  } cases[] = {
      {PXY_FRAME_MODE3, 100000, 0, 1.0f}, {PXY_FRAME_MODE3, 156000, 1, 0.5f},
      {PXY_FRAME_MODE3, 200000, 1, 1.0f}, {0, 100000, 1, 1.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.metric);
    // The setup writes its result back into the record's mode and alpha, so each case starts from
    // a fresh bind and mode 1.
    bind(caster, CASTER_AT, {0});
    caster.pxyShadowMode = 1;
    caster.pxyModelPosition = {0, 0, 0, 1};
    caster.pxyFadeMetric = c.metric;
    pxyState.pxyFlags = c.frame;
    pxySetupShadowProjector(&caster);
    // Mode 0 means the shadow is dropped; its alpha is then left at 1 and not faded to 0.
    EXPECT_EQ(caster.pxyShadowMode, c.mode);
    EXPECT_NEAR(caster.pxyShadowAlpha, c.alpha, 1e-5);
  }
}

TEST_F(PxyShadow, AShadowOutsideCameraZeroOrOfStatus30IsNotShown) {
  struct Case {
    const char *what;
    ZglVector position;
    u32 status;
    bool shown;
  } cases[] = {
      {"in view", {0, 0.5f, 0, 0.2f}, PXY_STATUS_FORCED_VISIBLE, true},
      {"out of view", {40, 0, 0, 0.2f}, PXY_STATUS_FORCED_VISIBLE, false},
      {"status 0x30", {0, 0.5f, 0, 0.2f}, PXY_STATUS_FORCED_VISIBLE | 0x30, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A radius of 0.1 keeps the shadow small against the clip volume, so the position alone
    // decides whether it is in view.
    bind(caster, CASTER_AT, {0}, 0.1f);
    caster.pxyShadowMode = 1;
    caster.pxyModelPosition = c.position;
    // The visible bit is set beforehand, so the two hidden cases prove that the setup takes it off
    // and does not merely leave it unset.
    caster.nmlRenderStatus = c.status;
    pxySetupShadowProjector(&caster);
    EXPECT_EQ((caster.nmlRenderStatus & PXY_STATUS_FORCED_VISIBLE) != 0, c.shown);
  }
}

TEST_F(PxyShadow, UnderTheFrameFlagAShadowBehindAnOcclusionVolumeIsNotShown) {
  // Camera 0 at (0, 0, 10) looking down -z, a volume of +-1 at z 0 between
  // it and the shadow at z -10 (in view: the clip space is the world / 20).
  sCamera &first = asStudioSource[0].camera[0];
  first.viewMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 1}}};
  first.clipMatrix = unit();
  // Scales the world by 1 / 20 and leaves m[3][3] at 1: the shadow at z -10 lands at -0.5, inside
  // the clip volume, so the view test cannot be what hides it.
  for (int i = 0; i < 3; ++i) first.clipMatrix.m[i][i] = 0.05f;
  zglCullingMapInit();
  zglCullingMapCreate();
  for (const u32 frame : {0u, u32(PXY_FRAME_MODE3)}) {
    SCOPED_TRACE(frame);
    bind(caster, CASTER_AT, {0}, 0.1f);
    caster.pxyShadowMode = 1;
    caster.pxyModelPosition = {0, 0, -10, 0.2f};
    // Large enough to keep full alpha and mode under the frame flag, as the size test above shows,
    // so it is the occlusion that hides this shadow.
    caster.pxyFadeMetric = 200000;
    pxyState.pxyFlags = frame;
    pxySetupShadowProjector(&caster);
    EXPECT_EQ((caster.nmlRenderStatus & PXY_STATUS_FORCED_VISIBLE) != 0, frame == 0);
  }
  // The fixture does not touch the culling map, so it is initialised again here for the tests that
  // follow.
  zglCullingMapInit();
}

TEST_F(PxyShadow, TheCastersHeightBandClipsItsReceivers) {
  struct Case {
    const char *what;
    u32 frame;
    s32 mode;
    f32 lower, upper;
    bool band;
  } cases[] = {
      {"mode 1, lower below upper", PXY_FRAME_MODE3, 1, -1, 2, true},
      {"mode 4", PXY_FRAME_MODE3, 4, -1, 2, true},
      {"lower not below upper", PXY_FRAME_MODE3, 1, 2, 2, false},
      {"mode 5 has none", PXY_FRAME_MODE3, 5, -1, 2, false},
      {"without the frame flag", 0, 1, -1, 2, false},
      {"projection off", PXY_FRAME_MODE3 | PXY_FRAME_SHADOW_PROJECT_OFF, 1, -1, 2, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    // The flags are off while scene() runs: under PXY_FRAME_MODE3 the projector setup looks at
    // pxyFadeMetric and could set the caster's mode to 0. The case's own flags go on afterwards.
    pxyState.pxyFlags = 0;
    scene(c.mode, {0});
    pxyState.pxyFlags = c.frame;
    caster.pxyShadowHeightLower = c.lower;
    caster.pxyShadowHeightUpper = c.upper;
    pxyDrawShadowCaster(0, BASE);
    // Count and status bit stay on the receiver after the draw, so they can be read here; the next
    // case binds it anew.
    EXPECT_EQ(receiver.pxyClipPlaneCount, c.band ? 2 : 0);
    EXPECT_EQ((receiver.nmlRenderStatus & PXY_STATUS_CLIP_PAIR) != 0, c.band);
    if (c.band) {
      ASSERT_NE(receiver.pxyClipPlanes, nullptr);
      const f32 *p = &receiver.pxyClipPlanes[0].x;
      // Taken as n . p + d, both planes are negative inside the band. For -1 to 2, y 0 gives -1
      // and -2, while y 3 gives 1 on the second plane and y -2 gives 1 on the first.
      EXPECT_EQ(std::vector<f32>(p, p + 8), (std::vector<f32>{0, -1, 0, c.lower, 0, 1, 0, -c.upper}));
    }
  }
}

TEST_F(PxyShadow, CasterModesChooseTheReceivingPartsAndPasses) {
  // Parts: plain, flag 0x10, flag 0x1000 (never), flag 0x20000, 0x20010.
  const std::vector<u32> parts = {0, 0x10, 0x1000, 0x20000, 0x20010};
  struct Case {
    const char *what;
    s32 casterMode;
    u32 frame;
    size_t draws;
  } cases[] = {
      // Mode 1: table A only, without the 0x10 parts: plain and 0x20000.
      {"mode 1", 1, 0, 2},
      {"mode 1 under the frame flag", 1, PXY_FRAME_MODE3, 2},
      // Mode 2 under 0x10: pass 0 skips only 0x10 (4 of 5 less 0x1000: 3),
      // pass 1 only the 0x20000 parts (2).
      {"mode 2 under the frame flag", 2, PXY_FRAME_MODE3, 5},
      // Mode 2 without: no filter but 0x1000, both passes.
      {"mode 2", 2, 0, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    pxyState.pxyFlags = 0;
    scene(1, parts);
    pxyState.pxyFlags = c.frame;
    // A separate setting from the caster's own pxyShadowMode, which stays 1 in all four cases.
    pxyState.pxyShadowCasterMode = c.casterMode;
    // Marked after scene(), so nothing sent while setting up is counted as a draw.
    const u32 *mark = pxy_rig_mark();
    pxyDrawShadowCaster(0, BASE);
    EXPECT_EQ(part_draws(pxy_rig_events_since(mark)), c.draws);
    EXPECT_EQ(receiver.nmlRenderStatus & PXY_STATUS_RECEIVER_MARKER, 0u) << "the marker is taken off";
  }
}

TEST_F(PxyShadow, OnlyPartsInTheLightBoxOrTheReceiverListReceive) {
  scene(1, {0, 0, 0});
  pxyState.pxyShadowCasterMode = 2;
  // Part 1 far off to the side; part 2 not in the caster's list.
  receiver.pxyParts[1].sphere[0] = 50;
  // Part 1 is listed, so just its position can rule it out; part 2 stays where part 0 is, so just
  // the list can.
  const u8 list[] = {0, 1, 255};
  caster.pxyColorIndexSource = list;
  const u32 *mark = pxy_rig_mark();
  pxyDrawShadowCaster(0, BASE);
  EXPECT_EQ(part_draws(pxy_rig_events_since(mark)), 2u) << "part 0 in both passes";
}

TEST_F(PxyShadow, ReceiversGetTheCasterBlocks) {
  scene(4, {0});
  pxyState.pxyShadowCasterMode = 1;
  pxyState.pxyFlags = PXY_FRAME_SHADOW_UPLOAD;
  // Set after scene() has bound the receiver and before the draw that reads it.
  receiver.nmlModelDrawMatrix.m[3][0] = 5;  // the receiver moved 5 along x
  const u32 *mark = pxy_rig_mark();
  pxyDrawShadowCaster(0, BASE);
  const auto ev = pxy_rig_events_since(mark);
  const u128 *sh = (const u128 *)caster.pxyCurrentShadow;
  // 926: a receiver point through its draw matrix, then the record's 4-7.
  const auto m = pxy_rig_uploads(ev, PXY_VU1_SHADOW_MATRIX);
  ASSERT_EQ(m.size(), 1u);
  ZglMatrix got;
  std::memcpy(&got, m[0]->data.data(), 64);
  const ZglMatrix &inv = *(const ZglMatrix *)&sh[PXY_SHADOW_SCALED_INVERSE];
  // The uploaded matrix takes points in the receiver's own space. Its draw matrix moves (1, 2, 3)
  // to (6, 2, 3), and the record's inverse applied to that point must give the same result in one
  // step.
  const ZglVector a = apply(got, {1, 2, 3, 1}), b = apply(inv, {6, 2, 3, 1});
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_SHADOW_UV), std::vector<u32>((const u32 *)&sh[PXY_SHADOW_UV],
                                                                 (const u32 *)&sh[PXY_SHADOW_UV] + 4));
  // 914: the caster block.
  const std::vector<u32> r0 = pxy_rig_row(ev, PXY_VU1_SHADOW_CASTER, 0), r1 = pxy_rig_row(ev, PXY_VU1_SHADOW_CASTER, 1),
                         r3 = pxy_rig_row(ev, PXY_VU1_SHADOW_CASTER, 3);
  ASSERT_EQ(r0.size(), 4u);
  EXPECT_EQ(pxy_rig_f(r0[0]), 128.0f / 2) << "128 / (2 x radius 1)";
  EXPECT_EQ(pxy_rig_f(r0[1]), 1.0f) << "mode 4";
  EXPECT_EQ(pxy_rig_f(r1[0]), 1.0f) << "frame flag 0x20000";
  EXPECT_EQ(pxy_rig_f(r1[1]), 1.0f);
  EXPECT_EQ(pxy_rig_f(r1[2]), 1.0f) << "the caster's y";
  // The block scatters the light direction: x is the last word of row 0, y the second word of row
  // 3.
  const f32 *ld = (const f32 *)&sh[PXY_SHADOW_LIGHT_DIRECTION];
  EXPECT_EQ(pxy_rig_f(r0[3]), ld[0]);
  EXPECT_EQ(pxy_rig_f(r3[1]), ld[1]);
  EXPECT_EQ(pxy_rig_f(r3[3]), 0.0f);
  // The projector's texture state before the receivers.
  const auto q = pxy_rig_queues(ev);
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q[0].writes[3], (std::pair<u32, u64>{zgs::TEX0_1, sh[PXY_SHADOW_TEX0_CLAMP].lo}));
  EXPECT_EQ(q[0].writes[5], (std::pair<u32, u64>{zgs::ALPHA_1, 66}));
}

TEST_F(PxyShadow, AFullPacketEndsTheShadowPassAndIsCounted) {
  scene(1, {0});
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *mark = pxy_rig_mark();
  pxyDrawShadowPass(BASE);
  EXPECT_GT(part_draws(pxy_rig_events_since(mark)), 0u);
  EXPECT_EQ(pxy_shadow_cuts(), 0u);

  // Moves the cursor to 90 percent of the room behind attrStart, which is full enough for the
  // passes to give up before they send anything.
  p->attrCursor = p->attrStart + u32((p->bufferStart + p->bufferSize - p->attrStart) * 0.9);
  mark = pxy_rig_mark();
  pxyDrawShadowPass(BASE);
  EXPECT_TRUE(pxy_rig_events_since(mark).empty());
  EXPECT_EQ(pxy_shadow_cuts(), 1u);
  // The caster is still in mode 1, so the circle pass finds nothing to draw and adds no cut; after
  // the switch to mode 2 the same call does.
  pxyDrawCircleShadows(BASE);
  caster.pxyShadowMode = 2;
  pxyDrawCircleShadows(BASE);
  EXPECT_EQ(pxy_shadow_cuts(), 2u) << "only a pass with a shadow to draw is cut";
}

TEST_F(PxyShadow, TheSilhouetteIsDrawnIntoTheTextureWithTheShadowMarker) {
  scene(1, {0});
  const u32 *mark = pxy_rig_mark();
  pxyDrawShadowPass(BASE);
  const auto ev = pxy_rig_events_since(mark);
  const auto q = pxy_rig_queues(ev);
  ASSERT_GE(q.size(), 3u);
  // Both contexts point at the texture page, but the second has every bit masked, so drawing
  // through it leaves the pixels alone.
  EXPECT_EQ(q[0].writes[1], (std::pair<u32, u64>{zgs::FRAME_1, pxy_frame(0x1A0, 0)}));
  EXPECT_EQ(q[0].writes[2], (std::pair<u32, u64>{zgs::FRAME_2, pxy_frame(0x1A0, 0xFFFFFFFF)}));
  EXPECT_EQ(q[0].writes[3], (std::pair<u32, u64>{zgs::SCISSOR_1, zgs::scissor(0, 511, 0, 255)}));
  EXPECT_EQ(q[1].writes[0], (std::pair<u32, u64>{zgs::FBA_1, 1})) << "the strip";
  // The silhouette's view: the record's texture projection.
  const ZglMatrix *tp = (const ZglMatrix *)caster.pxyCurrentShadow + 3;
  const auto screen = pxy_rig_uploads(ev, PXY_VU1_MODEL_SCREEN);
  ASSERT_FALSE(screen.empty());
  // Element 12 is the x of row 3, the translation; a view other than the record's projection would
  // show up here.
  EXPECT_NEAR(pxy_rig_f(screen[0]->data[12]), tp->m[3][0], 1e-3);
  EXPECT_EQ(caster.nmlRenderStatus & PXY_STATUS_SHADOW_MARKER, 0u);
}

TEST_F(PxyShadow, CircleShadowsSendTheirTextureAndQuad) {
  scene(2, {0});
  caster.pxyShadowAlpha = 0.5f;
  caster.pxyCircleShadowScale = 20.0f;
  const u32 *mark = pxy_rig_mark();
  pxyDrawCircleShadows(BASE);
  const auto ev = pxy_rig_events_since(mark);
  bool image = false;
  // The texture is sent by reference, so the test looks for its address in a REF tag, cut to the
  // 32 bits the event holds.
  for (const VifEvent &e : ev) image |= e.kind == VifEvent::REF && e.addr == (u32)(uintptr_t)pxyCircleShadowTexture;
  EXPECT_TRUE(image);
  const auto q = pxy_rig_queues(ev);
  ASSERT_EQ(q.size(), 3u) << "the FRAME pair, the palette's copy, the quad";
  EXPECT_EQ(q[2].writes.size(), 19u);
  // Alpha 0.5 times scale 20 gives a step of 10, and entry 2 is the first to lose a whole step:
  // 128 - 10 = 118.
  EXPECT_EQ(pxy_fade_ramp()[2], u32(128 - 10) << 24) << "the ramp's step alpha x scale";
}

TEST_F(PxyShadow, PlanarShadowsDarkenThroughTheFrameAlpha) {
  // Static because the caster keeps a pointer to it. It is filled by assignment, since a static's
  // initialiser would run just once.
  static ZglMatrix flat;
  flat = unit();
  // Drops y: the point (1, 2, 3) lands on (1, 0, 3).
  flat.m[1][1] = 0;
  scene(3, {0});
  caster.pxyShadowMatrix = &flat;
  caster.pxyShadowMode = 3;
  // A known value to compare with after the pass, which has to put it back.
  pxyCurrentDrawPass = 1;
  const u32 *mark = pxy_rig_mark();
  pxyDrawMode3Pass(BASE);
  const auto ev = pxy_rig_events_since(mark);
  EXPECT_EQ(part_draws(ev), 1u);
  const auto q = pxy_rig_queues(ev);
  ASSERT_GE(q.size(), 6u);
  EXPECT_EQ(q[1].writes[1].second, pxy_frame(BASE, 0x00FFFFFF)) << "the alpha filled with 0x80";
  // Alpha 0x80 with red, green and blue at 0; the frame mask keeps the colour bits from being
  // written in any case.
  EXPECT_EQ(lo32(q[1].writes[3].second), 0x80000000u);
  EXPECT_EQ(q[2].writes[0].second, pxy_frame(BASE, 0x00FFFFFF)) << "only alpha written";
  EXPECT_EQ(q.back().writes[0], (std::pair<u32, u64>{zgs::ALPHA_1, 0x99})) << "modulated last";
  EXPECT_EQ(pxyCurrentDrawPass, 1) << "the draw pass restored";
  EXPECT_EQ(caster.nmlRenderStatus & PXY_STATUS_PLANAR_MARKER, 0u);

  // Without a matrix the caster is passed over, though the pass still sets up its frame.
  caster.pxyShadowMatrix = nullptr;
  mark = pxy_rig_mark();
  pxyDrawMode3Pass(BASE);
  EXPECT_EQ(pxy_rig_queues(pxy_rig_events_since(mark)).size(), 1u) << "only the FRAME pair";
}

}  // namespace

// The missiles' shared smoke ring: rows that age by one a frame and never
// grow, new puffs spread between the missile's last two places with their
// jitter in the flight's frame, and the drawing that skips a puff with a
// corner out of view whole and picks its texture (or none) per puff.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/battle/mef_gp.h"
#include "support/gif_told.h"

namespace {

constexpr s32 ROWS = 4, PUFFS = 3;

struct Ring {
  s16 flags[ROWS] = {};
  ZglVector puff[ROWS][PUFFS] = {};
  f32 angle[ROWS][PUFFS] = {};
  MefSmokeRing view() { return {ROWS, PUFFS, flags, &puff[0][0], &angle[0][0]}; }
};

// A random source replaying a list.
std::vector<f32> g_values;
size_t g_next;
f32 replay() { return g_values[g_next++ % g_values.size()]; }
f32 replay_angle() { return 10.0f + replay(); }

const ZglMatrix UNIT = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// The flight's frame: its x axis world z, its y axis world -x.
const ZglMatrix TURNED = {{{0, 0, 1, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}};

TEST(SmokeRing, NewPuffsLieBetweenTheLastPlacesJitteredInTheFlightFrame) {
  struct Case {
    f32 dx, dy;  // the random values of the puff's two jitters
    f32 ex, ey, ez;  // the world offset they give in TURNED
  } cases[] = {{0.5f, 0.5f, 0, 0, 0}, {1.0f, 0.5f, 0, 0, 0.03f}, {0.0f, 1.0f, -0.03f, 0, -0.03f}};
  for (const Case &c : cases) {
    Ring r;
    g_values = {c.dx, c.dy, 0.25f};
    g_next = 0;
    const ZglVector cur = {3, 0, 0, 1}, prev = {0, 3, 0, 1};
    mef_smoke_record(r.view(), PUFFS, cur, prev, TURNED, {replay, replay_angle});
    EXPECT_EQ(r.flags[0], 1);
    for (s32 k = 0; k < PUFFS; ++k) {
      const f32 t = (f32)k / PUFFS;
      EXPECT_NEAR(r.puff[0][k].x, 3 - 3 * t + c.ex, 1e-5) << k;
      EXPECT_NEAR(r.puff[0][k].y, 3 * t + c.ey, 1e-5) << k;
      EXPECT_NEAR(r.puff[0][k].z, c.ez, 1e-5) << k;
      EXPECT_FLOAT_EQ(r.angle[0][k], 10.25f) << "the angle is the third draw";
    }
    EXPECT_EQ(g_next, 3u * PUFFS);
  }
}

TEST(SmokeRing, RowsAgeByOneTheOldestDropsAndARowNeverPassesItsPuffs) {
  Ring r;
  g_values = {0.5f};
  g_next = 0;
  for (s32 f = 0; f < ROWS + 2; ++f) {
    mef_smoke_shift(r.view());
    EXPECT_EQ(r.flags[0], 0);
    const ZglVector at = {(f32)f, 0, 0, 1};
    // More puffs than a row holds keep to the row.
    mef_smoke_record(r.view(), PUFFS + 4, at, at, UNIT, {replay, replay});
  }
  EXPECT_EQ(g_next, 3u * PUFFS * (ROWS + 2));
  for (s32 i = 0; i < ROWS; ++i) {
    EXPECT_EQ(r.flags[i], 1);
    for (s32 k = 0; k < PUFFS; ++k) EXPECT_FLOAT_EQ(r.puff[i][k].x, (f32)(ROWS + 1 - i)) << i;
  }
  mef_smoke_shift(r.view());
  EXPECT_EQ(r.flags[0], 0);
  EXPECT_FLOAT_EQ(r.puff[1][0].x, (f32)(ROWS + 1));
}

// Flags points with x > 1 (screen x = 1000 + 100 x).
s32 clip_right(MIVector *out, const ZglVector *p) {
  *out = {(s32)std::lround(p->x * 100) + 1000, (s32)std::lround(p->y * 100) + 1000, 0, p->x > 1.0f ? 0x8000 : 0};
  return out->w;
}
u64 tex_by_row(const void *, s32 row, s32 puff) { return row == 2 ? 0 : 0x100 + (u64)(row * 10 + puff); }

TEST(SmokeRing, APuffWithACornerOutOfViewIsSkippedWholeAndEachKeptOneHasItsTexture) {
  Ring r;
  r.flags[0] = r.flags[2] = 1;
  // Row 0: the middle puff's square (size 0.2, reach 1) crosses x = 1.
  const f32 xs[PUFFS] = {0.0f, 0.9f, -0.5f};
  for (s32 k = 0; k < PUFFS; ++k) r.puff[0][k] = r.puff[2][k] = {xs[k], 0, 0, 1};
  const f32 size[ROWS] = {0.2f, 0.2f, 0.3f, 0.2f};
  const u8 alpha[ROWS] = {100, 0, 60, 0};
  struct Case {
    bool untextured;
    size_t quads;
  } cases[] = {{false, 2}, {true, 4}};
  for (const Case &c : cases) {
    std::vector<u128> buf(256);
    MGsGP gp;
    mef_gp_init(&gp, buf.data(), (u32)buf.size());
    mef_smoke_draw({&UNIT, clip_right}, &gp, r.view(), PUFFS, {size, alpha, 128, 120, 110, tex_by_row, nullptr,
                                                                c.untextured, 1.0f});
    const u32 *w = reinterpret_cast<const u32 *>(gp.start);
    const zt::GifTold t = zt::gif_told(std::vector<u32>(w, w + 4 * gp.written));
    ASSERT_EQ(t.prims.size(), c.quads);
    EXPECT_EQ(zt::gif_writes(t, 0x06), (std::vector<u64>{0x100, 0x102})) << "puffs 0 and 2 of row 0";
    for (size_t q = 0; q < t.prims.size(); ++q) {
      const zt::GifPrim &p = t.prims[q];
      ASSERT_EQ(p.v.size(), 4u);
      const bool row0 = q < 2;
      EXPECT_EQ(p.prim, row0 ? MEF_PRIM_SPRITE : MEF_PRIM_QUAD_FLAT);
      EXPECT_EQ(p.v[0].rgba[0], 128u);
      EXPECT_EQ(p.v[3].rgba[3], row0 ? 100u : 60u);
      for (const zt::GifVertex &v : p.v) EXPECT_LE(v.x, 1100u) << "no kept corner lies out of view";
    }
  }
}

}  // namespace

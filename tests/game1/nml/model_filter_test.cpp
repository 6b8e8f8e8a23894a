
/*
 * Checks the GS register lists that the screen-filter calls write, along with stealth records, a
 * box-crossing test and rows of a table. A test calls a filter function, copies the list out of
 * the shared g_aGsTag with last_list(), and looks up registers by number with reg_of(). A list has
 * to be copied before the next filter call builds its own. The fixture fixes the page numbers from
 * which the expected texture and copy addresses are worked out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/nml/model_filter.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "support/nml_rig.h"

namespace {

using List = std::vector<std::pair<u32, u64>>;

// Entry 0 holds the GIF tag, whose loop count says how many pairs follow from entry 1. The cap at
// NML_GS_PAIRS bounds the copy if that count is wrong.
List last_list() {
  List out;
  const u32 n = gif_tag_nloop(g_aGsTag[0].lo);
  for (u32 i = 1; i <= n && i <= (u32)NML_GS_PAIRS; ++i) out.push_back({(u32)(g_aGsTag[i].hi & 0xFF), g_aGsTag[i].lo});
  return out;
}
u64 reg_of(const List &l, u32 reg) {
  for (const auto &p : l)
    if (p.first == reg) return p.second;
  // All ones marks a missing register; 0 would not do, since 0 is a value one test expects.
  return ~0ull;
}

class ModelFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
    // Two different pages, so an address shows which buffer was read: 336 * 32 = 10752, 224 * 32 =
    // 7168.
    sRender.spare_page = 336;
    sRender.disp_page = 224;
    memset(&layout, 0, sizeof layout);
  }
  sCamera *cam = nullptr;
  alignas(16) NmlLayout layout;
};

TEST_F(ModelFilter, BufferRenderAtFullIsUnblendedAndAtHalfBlendsBy64) {
  struct Case {
    f32 ratio;
    u64 prim, fixed;
  };
  // The fixed blend factor is 128 times the ratio, so 0.5 gives 64. Below full, PRIM gains 0x40,
  // the blending bit.
  const Case cases[] = {{1.0f, 0x116, 128}, {0.5f, 0x156, 64}, {0.25f, 0x156, 32}};
  for (const Case &c : cases) {
    nmlFilterSetBufferRender(c.ratio);
    const List l = last_list();
    ASSERT_EQ(l.size(), 12u);
    EXPECT_EQ(l[0].first, 0x3Fu) << "TEXFLUSH first";
    EXPECT_EQ(reg_of(l, 0x06), (u64)0x20000006u << 32 | (336u * 32 + 0x20000 + 0x64000000u));
    EXPECT_EQ(reg_of(l, 0x47), 0x31001u);
    EXPECT_EQ(reg_of(l, 0x42), 0x64u | c.fixed << 32) << c.ratio;
    EXPECT_EQ(reg_of(l, 0x00), c.prim) << c.ratio;
    // Positions carry four fraction bits: 0x7000 to 0x9000 is 512 pixels across, 0x7200 to 0x8E00
    // is 448 down.
    EXPECT_EQ(l[9].second, 0x7000u | 0x7200u << 16);
    EXPECT_EQ(l[10].second, 0x2000u | 0x1C10u << 16) << "UV of the far corner";
    EXPECT_EQ(l[11].second, 0x9000u | 0x8E00u << 16);
  }
}

TEST_F(ModelFilter, FrameCopiesGoBetweenTheFrameAndTheFilterBuffer) {
  nmlFilterSetFrameToBuffer(112);
  List l = last_list();
  EXPECT_EQ(reg_of(l, 0x50), (u64)112 * 32 | 8ull << 16 | (u64)336 * 32 << 32 | 8ull << 48);
  EXPECT_EQ(reg_of(l, 0x52), 512ull | 448ull << 32);
  EXPECT_EQ(reg_of(l, 0x53), 2u);
  nmlFilterSetBufferToFrame(112);
  l = last_list();
  EXPECT_EQ(reg_of(l, 0x50), (u64)336 * 32 | 8ull << 16 | (u64)112 * 32 << 32 | 8ull << 48);
}

TEST_F(ModelFilter, AlphaClearsAndTheTextureArea) {
  nmlFilterSetFrameAlphaClear();
  List l = last_list();
  EXPECT_EQ(reg_of(l, 0x42), 0x68u);
  EXPECT_EQ(reg_of(l, 0x01), 0x01000000u);
  EXPECT_EQ(reg_of(l, 0x00), 0x46u);
  EXPECT_EQ(reg_of(l, 0x4A), 0u);
  nmlFilterSetTexClear();
  l = last_list();
  EXPECT_EQ(reg_of(l, 0x42), 0x8Au);
  EXPECT_EQ(l.back().second, 0x9000u | 0x7FF0u << 16) << "512 x 224";
}

// Displacement phase of every ripple vertex, from its position off the grid.
std::vector<f32> ripple_phases(const List &l, f32 a) {
  std::vector<f32> out;
  int k = 0;
  for (const auto &p : l) {
    // Register 0x05 is XYZ2, written once per vertex. Vertex 13, for example, is strip 1, column
    // 1, row 2.
    if (p.first != 0x05) continue;
    // Strips alternate the upper and lower row of each column.
    const int strip = k / 10, col = (k % 10) / 2, row = strip + (k % 2);
    ++k;
    const f32 gx = (f32)(0x7000 + col * 2048), gy = (1824.0f + (f32)row * 448.0f / 3.0f) * 16.0f;
    const f32 sign = (col & 1) ? 1.0f : -1.0f;
    const f32 dx = ((f32)(u32)(p.second & 0xFFFF) - gx) * sign, dy = ((f32)(u32)(p.second >> 16 & 0xFFFF) - gy) * sign;
    EXPECT_NEAR(sqrtf(dx * dx + dy * dy), a, 1.5f);
    out.push_back(atan2f(dx, dy));
  }
  return out;
}

TEST_F(ModelFilter, RippleMovesEveryVertexASixteenthTurnAFrame) {
  layout.filter_strength = 70;
  layout.filter_param = 40.0f;
  nmlModelSetFilterDezariv(&layout, 0, 5);
  const List l0 = last_list();
  EXPECT_EQ(reg_of(l0, 0x47), 0x5D001u);
  EXPECT_EQ(reg_of(l0, 0x42), 0x64u | 70ull << 32);
  EXPECT_EQ(reg_of(l0, 0x06) & 0x3FFF, 224u * 32) << "the second buffer";
  const std::vector<f32> p0 = ripple_phases(l0, 40.0f);
  nmlModelSetFilterDezariv(&layout, 1, 6);
  const List l1 = last_list();
  EXPECT_EQ(reg_of(l1, 0x47), 0x5F001u);
  const std::vector<f32> p1 = ripple_phases(l1, 40.0f);
  ASSERT_EQ(p0.size(), 30u);
  ASSERT_EQ(p1.size(), 30u);
  for (size_t i = 0; i < p0.size(); ++i) {
    // Phases from atan2f lie between -pi and pi, so a small step across that border looks like
    // nearly a full turn until the loops below fold it back.
    f32 d = p1[i] - p0[i];
    while (d < -3.1415927f) d += 6.2831853f;
    while (d > 3.1415927f) d -= 6.2831853f;
    // Positions are whole units at amplitude 40, so one unit shifts the phase by about 1/40 =
    // 0.025; the tolerance covers that in both lists. The sign is dropped, so the direction of
    // turn is not checked.
    EXPECT_NEAR(fabsf(d), 6.2831853f / 16, 0.05f) << i;
  }
  // The filter buffer when the layout's flag bit 0x4 asks for it.
  layout.filter_kind = 0x4;
  nmlModelSetFilterDezariv(&layout, 0, 0);
  EXPECT_EQ(reg_of(last_list(), 0x06) & 0x3FFF, 336u * 32);
}

TEST_F(ModelFilter, StealthUnitLeftOfTheScreenIsNotDrawn) {
  static LexModel rigid;
  rigid.joints = 0;
  layout.model = &rigid;
  struct Case {
    f32 x;
    u32 kick;
  };
  const Case cases[] = {{-100.0f, NML_KICK_HIDDEN}, {0.0f, NML_KICK_DRAWN}};
  for (const Case &c : cases) {
    // Reset so that both cases fill record 0.
    layout.stealth_count = 0;
    layout.position = {c.x, 0, 0, 1.0f};
    nmlFilterStealthMake(0, cam, &layout, 20.0f);
    ASSERT_EQ(layout.stealth_count, 1);
    const NmlStealth *r = (const NmlStealth *)layout.stealth[0];
    EXPECT_EQ(r->word, 1u);
    EXPECT_EQ(r->pairs, 12);
    for (int k = 0; k < 24; ++k) EXPECT_EQ(r->kick[k], c.kick) << c.x << " " << k;
    // Drawn: the strip's registers follow the kick flags.
    layout.filter_kind = 2;
    nmlFilterSetPacket(&layout, 0);
    EXPECT_EQ(reg_of(last_list(), 0x01), 0x00668040u) << "the tint last";
  }
  // The end points of a rigid model: 0.3 of its radius below and above the centre.
  const NmlStealth *r = (const NmlStealth *)layout.stealth[0];
  // Screen y grows downward, so the smaller y is the higher point.
  EXPECT_LT(r->end[1].y, r->end[0].y) << "B above A on screen";
  // At most ten records an entry.
  layout.stealth_count = NML_STEALTH_UNITS;
  nmlFilterStealthMake(0, cam, &layout, 1.0f);
  EXPECT_EQ(layout.stealth_count, NML_STEALTH_UNITS);
}

TEST_F(ModelFilter, ReceivingBoxCrossingTheScreenEdge) {
  zglStudioChange(0);
  const ZglVector lo = {-1, -1, -1, 1}, hi = {1, 1, 1, 1};
  EXPECT_EQ(nmlFilterSetVolumeCubeRender(&lo, &hi), 0);
  // This box also encloses the camera at z = 20.
  const ZglVector big_lo = {-100, -100, -100, 1}, big_hi = {100, 100, 100, 1};
  EXPECT_EQ(nmlFilterSetVolumeCubeRender(&big_lo, &big_hi), 1);
}

TEST_F(ModelFilter, StealthUnitTableRows) {
  // Values from rows 0, 5 and 9 catch a row or field that has slipped.
  EXPECT_EQ(s_aStealthDat[0].joint_a, 9);
  EXPECT_EQ(s_aStealthDat[0].extend_b, -0.1f);
  EXPECT_EQ(s_aStealthDat[5].extend_a, -0.25f);
  EXPECT_EQ(s_aStealthDat[9].joint_b, 25);
  EXPECT_EQ(s_aStealthDat[9].factor[3], 0.0f);
  EXPECT_EQ(s_inStealthUnitDat.joint_a, 10000);
  EXPECT_EQ(s_inStealthUnitDat.factor[3], 0.6f);
  for (const NmlStealthUnit &u : s_aStealthDat) EXPECT_EQ(u.word, 1u);
}

}  // namespace

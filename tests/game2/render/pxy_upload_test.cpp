// The model-level VU1 uploads (the model cache, the clip-plane columns, the
// matrices, the GS rows), the screen-sample block, the profile timers on
// timer 1 and the stroke debug text.
#include "game2/render/pxy_upload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "game2/render/pxy_keys.h"
#include "game2/render/pxy_model.h"
#include "support/capture.h"
#include "support/live_gs.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"

namespace {

using namespace zt;

constexpr u32 MODEL_AT = 0x01000000;

// One record and one light set serve all the PxyUpload tests, at a fixed address. An upload of the
// same record is therefore a cache hit, and a test that wants its rows sent again has to call
// nmlPacketClrModelCache() first.
alignas(16) PxyDrawRecord record;
alignas(16) sLightSet light;

ZglMatrix identity() {
  ZglMatrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Gives each upload test a newly bound model, identity matrices, one light along +z and the eye at
// z = 10, so that expected rows can be worked out by hand. Tests then change just the fields they
// are about.
class PxyUpload : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    pxy_model_reset_for_tests();
    zglPacketMode = 0;
    const std::string b = pxy_model(PxyModelDesc{});
    std::memcpy(bytes_at(MODEL_AT), b.data(), b.size());
    // Clearing the record has to come before the matrices and the light are set, since it would
    // wipe them.
    record = PxyDrawRecord{};
    ASSERT_TRUE(pxy_record_bind_model(&record, (PxyModel *)bytes_at(MODEL_AT)));
    record.nmlModelDrawMatrix = record.nmlModelDrawInverseMatrix = identity();
    // The upload writes the eye direction into the w fields of this set, so it is zeroed for each
    // test; otherwise a value left by an earlier test could satisfy a later check.
    std::memset(&light, 0, sizeof light);
    light.v[0] = {0, 0, 1, 0};
    record.pxyCurrentLight = &light;
    pxy_rig_camera().clipMatrix = identity();
    pxy_rig_camera().shootPlace = {0, 0, 10, 1};
  }
};

TEST_F(PxyUpload, ASecondUploadOfTheRecordSendsNothingButResetsTheAlphaRef) {
  pxySetAlphaRef(40);
  pxyUploadPacketState(8, &record);
  EXPECT_EQ(pxyUploadedPacket, &record);
  EXPECT_EQ(pxyAlphaRef, 117u);
  EXPECT_EQ(pxyPartStyle, 2);
  const auto first = pxy_rig_events();
  // The alpha reference in force during the upload went into the GS rows.
  const auto t1 = pxy_rig_row(first, PXY_VU1_GS_ROWS, 1);
  ASSERT_EQ(t1.size(), 4u);
  // 40 << 4 is 0x280 and 2 << 17 is 0x40000, so the whole word is 0x5028B. The reference is 40
  // here although pxyAlphaRef already reads 117: the rows are built before the reset.
  EXPECT_EQ(t1[0], (40u << 4) + (2u << 17) + 0x1000Bu);
  EXPECT_FALSE(pxy_rig_uploads(first, PXY_VU1_SCREEN_SCALE).empty());

  // Both the reference and the status change, but the record's address does not. The upload is
  // skipped on that address alone, while the style, the mode and the reference are still updated.
  pxySetAlphaRef(50);
  record.nmlRenderStatus = 0x1000000;
  const u32 *mark = pxy_rig_mark();
  pxyUploadPacketState(0x1000, &record);
  for (const VifEvent &e : pxy_rig_events_since(mark)) EXPECT_NE(e.kind, VifEvent::UPLOAD);
  EXPECT_EQ(pxyAlphaRef, 117u);
  EXPECT_EQ(pxyPartStyle, 5);
  EXPECT_EQ(pxyUploadMode, 0x1000u);
  // Without this the third call would be another hit and send no rows. The old mark can stay in
  // use because the second call was shown to upload nothing after it.
  nmlPacketClrModelCache();
  pxyUploadPacketState(0, &record);
  EXPECT_FALSE(pxy_rig_uploads(pxy_rig_events_since(mark), PXY_VU1_GS_ROWS).empty());
}

// The cases give the order of precedence: 0x20000000 beats 0x10000000, which beats 0x1000000. With
// none of those set, mode bit 8 beats 0x1000, and with neither the style is 0.
TEST_F(PxyUpload, PartStylesFromStatusAndModeFlags) {
  struct Case {
    u32 status, modeFlags;
    s32 style;
  } cases[] = {{0x20000000 | 0x10000000, 8, 4}, {0x10000000 | 0x1000000, 8, 3}, {0x1000000, 8, 5},
               {0, 8 | 0x1000, 2},               {0, 0x1000, 6},                 {0, 4, 0}};
  // The cache is not cleared between cases, so after the first one the style has to come from the
  // part of the upload that also runs on a hit.
  for (const Case &c : cases) {
    record.nmlRenderStatus = c.status;
    pxyUploadPacketState(c.modeFlags, &record);
    EXPECT_EQ(pxyPartStyle, c.style) << std::hex << c.status << " " << c.modeFlags;
  }
}

// The status is tested before the mode: both shadow cases carry mode 8, yet neither gets the rows
// of the "mode 8" case. A new case has to be placed with that order in mind.
TEST_F(PxyUpload, GsRowsFollowTheFirstMatchingCase) {
  // The two values differ only in bit 32, so on and off show up in the second word of rows 4 and
  // 5, as 0 or 1.
  const u64 on = 0x118u | 0x1000000u, off = on | 1ull << 32;
  // The terms shared by the expected words: g is 0x40000 and a is 0x750, from the default
  // reference 117. The second word of "mode 8" is thus 0x750 + 0x40000 + 0x1000B = 0x5075B.
  const u32 g = 2u << 17, a = 117u << 4;
  struct Case {
    const char *what;
    u32 status, modeFlags, level;
    s32 pass;
    u32 t[4];
    u64 z0, z1;
  } cases[] = {
      {"projected shadow", 0x10000000, 8, 0, 0, {0x30000, 0x30000, 0x30000, 0x30000}, off, off},
      {"planar shadow", 0x1000000, 8, 0, 0, {g + 0x10000, g + 0x10000, g + 0x10000, g + 0x10000}, off, off},
      {"depth always", 0x1000000, 0, 0x200, 0, {0x30000, 0x30000, 0x30000, 0x30000}, off, off},
      {"mode 8", 0, 8, 0, 0, {g + 0x10000, a + g + 0x1000B, g + 0x18000, a + 0x3800B}, on, on},
      {"mode 4, pass 1", 0, 4, 0, 1, {g + 0x10000, g + 0x10000, g + 0x1C000, 0x3C000}, off, off},
      {"mode 4", 0, 4, 0, 0, {g + 0x10000, g + 0x10000, g + 0x1C000, 0x3C000}, on, off},
      {"pass 1", 0, 0, 0, 1, {g + 0x10000, a + g + 0x10005, g + 0x1C000, a + 0x3C005}, off, off},
      {"other", 0, 0, 0, 0, {g + 0x10000, a + g + 0x1000B, g + 0x1C000, a + 0x3C00B}, on, on},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The record is the same in each case, so without the clear only the first case would send any
    // rows.
    nmlPacketClrModelCache();
    record.nmlRenderStatus = c.status;
    record.pxyRenderLevel = c.level;
    pxyCurrentDrawPass = c.pass;
    const u32 *mark = pxy_rig_mark();
    pxyUploadPacketState(c.modeFlags, &record);
    const auto ev = pxy_rig_events_since(mark);
    // Each row is a register write: the 64-bit value in the first two words, low half first, and
    // the register number in the third. Rows 0 to 3 go to 0x47, rows 4 and 5 to 0x4E.
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_GS_ROWS, i), (std::vector<u32>{c.t[i], 0, 0x47, 0}));
    EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_GS_ROWS, 4), (std::vector<u32>{u32(c.z0), u32(c.z0 >> 32), 0x4E, 0}));
    EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_GS_ROWS, 5), (std::vector<u32>{u32(c.z1), u32(c.z1 >> 32), 0x4E, 0}));
  }
}

// The planes are stored as columns: row i holds component i of a plane, in word 3 for the first
// plane and word 2 for the second. With a count of 1 the first plane has to fill both words.
TEST_F(PxyUpload, OneClipPlaneFillsBothColumns) {
  alignas(16) ZglVector block[5] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 4, 0, 0}};
  record.pxyClipPlanes = block;
  record.pxyClipPlaneCount = 1;
  record.nmlRenderStatus = PXY_STATUS_CLIP_PAIR;
  pxyUploadPacketState(0, &record);
  auto ev = pxy_rig_events();
  for (u32 i = 0; i < 4; ++i) {
    const auto row = pxy_rig_row(ev, PXY_VU1_CLIP_PLANES, i);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(pxy_rig_f(row[3]), f32(1 + i));
    EXPECT_EQ(row[2], row[3]) << "the same plane in both columns";
  }
  // The 9 occurs only in block[2].x, so this shows that the vector after the two planes is read
  // even when the count is 1. Row 5 then holds 4 and its reciprocal, 0.25.
  EXPECT_EQ(pxy_rig_f(pxy_rig_row(ev, PXY_VU1_CLIP_PLANES, 4)[3]), 9.0f);
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_CLIP_PLANES, 5), (std::vector<u32>{0, 0, pc_f32_bits(0.25f), pc_f32_bits(4.0f)}));

  record.pxyClipPlaneCount = 2;
  nmlPacketClrModelCache();
  pxyUploadPacketState(0, &record);
  ev = pxy_rig_events();
  EXPECT_EQ(pxy_rig_f(pxy_rig_row(ev, PXY_VU1_CLIP_PLANES, 1)[2]), 6.0f) << "the second plane's column";
  // The angle clip needs the stencil too.
  const u32 *mark = pxy_rig_mark();
  // The planes and the count of 2 stay set, so it is the status alone that keeps the columns from
  // being sent.
  record.nmlRenderStatus = PXY_STATUS_CLIP_ANGLE;
  nmlPacketClrModelCache();
  pxyUploadPacketState(0, &record);
  EXPECT_TRUE(pxy_rig_uploads(pxy_rig_events_since(mark), PXY_VU1_CLIP_PLANES).empty());
}

TEST_F(PxyUpload, MatricesGoToWorldAndScreenRows) {
  // The translation sits in row 3, as vectors are rows here. The inverse matrix is left at
  // identity on purpose or not, but the eye row depends on it: it stays (0, 0, 10), where a
  // matching inverse would give (-1, -2, 7).
  record.nmlModelDrawMatrix.m[3][0] = 1, record.nmlModelDrawMatrix.m[3][1] = 2, record.nmlModelDrawMatrix.m[3][2] = 3;
  ZglMatrix &v = pxy_rig_camera().clipMatrix;
  v.m[0][0] = v.m[1][1] = v.m[2][2] = 2.0f;
  pxyUploadPacketState(0, &record);
  const auto ev = pxy_rig_events();
  // The origin through model-to-world, then through the view: (2, 4, 6).
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_MODEL_WORLD, 3),
            (std::vector<u32>{pc_f32_bits(1), pc_f32_bits(2), pc_f32_bits(3), pc_f32_bits(1)}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_MODEL_SCREEN, 3),
            (std::vector<u32>{pc_f32_bits(2), pc_f32_bits(4), pc_f32_bits(6), pc_f32_bits(1)}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_MODEL_SCREEN, 0)[0], pc_f32_bits(2));
  // The eye in the model's frame, and the first light's direction in the
  // fourth words' neighbours: transposed.
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_EYE), (std::vector<u32>{0, 0, pc_f32_bits(10), pc_f32_bits(1)}));
  // Row 2 collects the z components: word 0 is the z of the first light's direction, and word 3
  // the eye's z.
  EXPECT_EQ(pxy_rig_f(pxy_rig_row(ev, PXY_VU1_LIGHTS_A, 2)[0]), 1.0f);
  EXPECT_EQ(pxy_rig_f(pxy_rig_row(ev, PXY_VU1_LIGHTS_A, 2)[3]), 10.0f) << "eye z";
  // The eye direction is kept in the light set's colour rows.
  EXPECT_FLOAT_EQ(light.v[LIGHT_SET_COLOUR + 2].w, 1.0f);
  EXPECT_TRUE(pxy_rig_uploads(ev, PXY_VU1_POINT_LIGHTS).empty()) << "not a human model";
}

TEST_F(PxyUpload, TheScreenScaleAndSampleBlock) {
  pxyUploadPacketState(0, &record);
  pxyUploadScreenSampleParams();
  const auto ev = pxy_rig_events();
  const auto s = pxy_rig_row(ev, PXY_VU1_SCREEN_SCALE);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_FLOAT_EQ(pxy_rig_f(s[0]), 4096.0f / 516.0f);
  EXPECT_FLOAT_EQ(pxy_rig_f(s[2]), 1.001f);
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_SCREEN_SAMPLE, 0), (std::vector<u32>{0x8006, 0x10000000, 0xE, 0}));
  // 0x1A0 * 32 + 128 is 13440, which fits in the 14 bits kept by the mask. The fields above them
  // are not checked.
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_SCREEN_SAMPLE, 2)[0] & 0x3FFF, 0x1A0u * 32 + 128);
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_SCREEN_SAMPLE, 3), (std::vector<u32>{0xFF000FFF, 0, 0x08, 0}));
  EXPECT_FLOAT_EQ(pxy_rig_f(pxy_rig_row(ev, PXY_VU1_SCREEN_SAMPLE, 7)[0]), 256.0f - 2048.0f);
}

// The first member of a key is its time and the second its value. The other two are non-zero so
// that any share of them left over at either end would show.
TEST_F(PxyUpload, KeysInterpolateToTheirOwnValuesAtTheirTimes) {
  const PxyKey k0 = {2.0f, 5.0f, 0.3f, -1.5f}, k1 = {6.0f, -3.0f, 2.0f, 0.7f};
  const struct {
    f32 t, want;
  } cases[] = {{2.0f, 5.0f}, {6.0f, -3.0f}};
  for (const auto &c : cases) EXPECT_FLOAT_EQ(pxyKeyInterpolate(&k0, &k1, c.t), c.want) << c.t;
}

// "draw" takes entry 0. Ending another name must neither claim entry 1 nor write the text line of
// the timer still running.
TEST(PxyProfile, EndingAnUnknownNameGivesZeroAndChangesNothing) {
  ASSERT_TRUE(console_windows());
  pxyProfileClearEntries();
  pxyProfileBegin("draw");
  EXPECT_EQ(pxyProfileEnd("never"), 0.0f);
  EXPECT_EQ(pxyProfileGetMs("never"), 0.0f);
  EXPECT_EQ(pxyEntries[1].inUse, 0u);
  EXPECT_STREQ(pxyEntries[0].line, "");
}

TEST(PxyProfile, TimersMeasureTimerOneAndKeepTheirSum) {
  ASSERT_TRUE(console_windows());
  live_gs_start();
  *(volatile u32 *)(uintptr_t)0x10000810 = 2;  // 1/256 of the bus clock
  pxyProfileClearEntries();
  pxyProfileBegin("frame");
  // Until timer 1 has moved (a hang guard, not a time bound).
  volatile u32 *t1 = (volatile u32 *)(uintptr_t)0x10000800;
  const u32 at = *t1;
  // An interval without a tick would measure 0 and fail the check below. The sleeps add up to at
  // least two seconds before the loop gives up.
  for (int i = 0; i < 4000 && *t1 == at; ++i) usleep(500);
  const f32 first = pxyProfileEnd("frame");
  EXPECT_GT(first, 0.0f);
  EXPECT_EQ(std::string(pxyEntries[0].line).rfind("frame  ", 0), 0u) << pxyEntries[0].line;
  pxyProfileBegin("frame");
  // Not a strict comparison, because nothing waits in this second interval and it may add 0 to the
  // sum.
  EXPECT_GE(pxyProfileEnd("frame"), first) << "the sum of both";
}

TEST(PxyProfile, LongNamesAreCutAndAFullTableTimesNoMore) {
  ASSERT_TRUE(console_windows());
  pxyProfileClearEntries();
  const std::string long_name(200, 'n');
  pxyProfileBegin(long_name.c_str());
  EXPECT_EQ(std::strlen(pxyEntries[0].name), 127u);
  // The long name holds entry 0, so starting at 1 fills the table exactly. The names differ
  // because a repeated name goes on with its own entry.
  for (int i = 1; i < PXY_PROFILE_ENTRIES; ++i) pxyProfileBegin(("t" + std::to_string(i)).c_str());
  pxyProfileBegin("one more");
  EXPECT_EQ(pxyProfileEnd("one more"), 0.0f);
  for (const PxyProfileEntry &e : pxyEntries) EXPECT_STRNE(e.name, "one more");
}

class PxyDebugText : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pxy_rig_reset()); }
};

// The number of XYZF2 writes in the queue.
size_t points(const PxyQueue &q) {
  size_t n = 0;
  for (const auto &w : q.writes) n += w.first == 0x04;
  return n;
}

// The points of a glyph.
size_t glyph_points(char c) {
  // A glyph is its advance, then x, y pairs up to the end mark. A pen-up stands in the place of an
  // x and also takes two bytes, so the step is 2 throughout. The period, for example, has five
  // points.
  size_t n = 0;
  for (const u8 *p = pxy_glyph(c) + 1; *p != PXY_GLYPH_END; p += 2) n += *p != PXY_GLYPH_PEN_UP;
  return n;
}

TEST_F(PxyDebugText, ALetterASpaceAndALetterAdvance21AndDrawTwoGlyphs) {
  // The result is 7 + 7 + 7 = 21, without the scale of 2, and a caller has to scale it to find the
  // next position. The space advances but makes no queue.
  EXPECT_EQ(pxyDebugDrawString("a B", 10, 20, 2.0f, 0x80FF0000, 0x1234, 1), 21);
  const auto queues = pxy_rig_queues(pxy_rig_events());
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(points(queues[0]), glyph_points('a'));
  EXPECT_EQ(points(queues[1]), glyph_points('B'));
  // DIRECT, straight to the GS.
  EXPECT_EQ(queues[0].code, PXY_VIF_DIRECT + u32(queues[0].writes.size() + 1));
  EXPECT_EQ(queues[0].writes[2], (std::pair<u32, u64>{zgs::RGBAQ, zgs::rgbaq(0x80FF0000, 1.0f)}));
  EXPECT_EQ(queues[0].writes[3], (std::pair<u32, u64>{zgs::PRIM, zgs::PRIM_LINESTRIP}));
  // The B starts at the sum of the advances before it, scaled: 14 x 2.
  const u8 *g = pxy_glyph('B');
  // Writes 2 and 3 are the colour and the primitive, so write 4 is the first vertex of the glyph.
  const u64 xyz = queues[1].writes[4].second;
  // Coordinates are in sixteenths of a pixel, hence the factor 16, and 1792 and 1824 are the
  // offsets of the screen's origin. The scale applies to the glyph's points but not to the 10 and
  // 20 passed in.
  EXPECT_EQ(xyz & 0xFFFF, u64(1792 + 10 + 28 + g[1] * 2) * 16);
  EXPECT_EQ(xyz >> 16 & 0xFFFF, u64(1824 + 20 + g[2] * 2) * 16);
  EXPECT_EQ(xyz >> 32, 0x1234u);
}

TEST_F(PxyDebugText, EveryGlyphOfTheFontHasStrokesInItsCell) {
  const std::string all = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789()./_";
  ASSERT_EQ(all.size(), 67u);
  for (char c : all) {
    const u8 *g = pxy_glyph(c);
    ASSERT_NE(g, nullptr) << c;
    EXPECT_EQ(g[0], 7) << c;
    EXPECT_GE(glyph_points(c), 2u) << c;
    for (const u8 *p = g + 1; *p != PXY_GLYPH_END; p += 2)
      if (*p != PXY_GLYPH_PEN_UP) {
        EXPECT_TRUE(p[0] < 8 && p[1] < 8) << c;
      }
  }
  const u8 period[] = {7, 2, 6, 3, 6, 3, 7, 2, 7, 2, 6, 255};
  EXPECT_EQ(std::memcmp(pxy_glyph('.'), period, sizeof period), 0);
  // A character without a glyph returns 0 and so takes no room, unlike the space with its 7.
  // Neither may queue anything.
  EXPECT_EQ(pxyDebugDrawChar('#', 0, 0, 1, 0, 0, 1), 0);
  EXPECT_EQ(pxyDebugDrawChar(' ', 0, 0, 1, 0, 0, 1), 7);
  EXPECT_TRUE(pxy_rig_queues(pxy_rig_events()).empty());
}

TEST_F(PxyDebugText, ShadowedTextAndPrintfBounds) {
  pxyDebugDrawStringShadow("x", 5, 5, 1.0f, 0xFFFFFFFF, 0xFFFFFF, 1);
  auto queues = pxy_rig_queues(pxy_rig_events());
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(queues[0].writes[2].second & 0xFFFFFFFF, 0u) << "the shadow in colour 0 first";
  // The 16 is one pixel in sixteenths. The mask keeps x only, so the shadow's shift in y is not
  // checked here.
  EXPECT_EQ(queues[0].writes[4].second & 0xFFFF, ((queues[1].writes[4].second + 16) & 0xFFFF)) << "one pixel on";

  // Empties the capture, so that the count below does not include the two queues of the shadowed
  // text.
  ASSERT_TRUE(pxy_rig_reset());
  pxyDebugSetTextStyle(0x11223344, 1.0f, 0x10);
  const std::string many(600, 'a');
  // Each letter makes one queue, so the queues count the characters that survive: 499 and the
  // terminator fill the 500 bytes.
  pxyDebugPrintf(0, 0, "%s", many.c_str());
  queues = pxy_rig_queues(pxy_rig_events());
  EXPECT_EQ(queues.size(), 499u) << "cut to the 500-byte buffer";
  EXPECT_EQ(queues[0].writes[2].second & 0xFFFFFFFF, 0x11223344u);
}

TEST(PxyReflection, TheResetLeavesAnIdentityBreakBlock) {
  // Both fields are made wrong beforehand, one inside the matrix and one after it, so a reset that
  // did nothing would fail.
  pxyBreakBlock[5].w = 3.0f;
  pxyBreakBlock[2].x = 7.0f;
  pxyResetReflectionState();
  // The matrix is in entries 1 to 4, one row each, read as four floats in sequence from x. Entry 0
  // is not checked.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ((&pxyBreakBlock[1 + i].x)[j], i == j ? 1.0f : 0.0f);
  EXPECT_EQ(pxyBreakBlock[5].w, 0.0f);
}

}  // namespace

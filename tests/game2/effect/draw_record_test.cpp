// Record drawing read back from the draw list: the draw mode and corner
// template a line's flags choose, the records its particles become (none
// for alpha 0, the 3D pass only for point code 8), the masked pair's
// first half, the unit flag, colour modulation, model blends, and a frame
// whose sprites outgrow every reservation.
#include "game2/effect/draw_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/engine/render.h"
#include "game2/render/pxy.h"
#include "platform/device/vu1_mem.h"
#include "platform/console/vif1_packet.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "draw_chain.h"
#include "support/effect_vu1.h"
#include "support/page_end.h"
#include "support/vif_chain.h"
#include "support/vu1_rig.h"

namespace {

// The low bits of this VIF code hold the start address counted in 8-byte VU instructions, so a
// routine's byte offset is divided by 8 before it is merged in.
constexpr u32 VIF_MSCAL = 0x14000000;

using zt::word;
using zt::fl;

// The cases fill this by position, so the order of the fields matters: a field added in the middle
// would silently shift the values of the existing cases. Those left out keep the defaults given
// here.
struct Line {
  s32 pass = SV_PASS_2D;
  u16 point = 0, kind = 0, first = 0, alphaIndex = 0;
  s32 alpha = 128;  // of every particle
  u16 descFlags = 0;
  s32 particles = 3;
};

// The line and its particles sit in global pools but point at the tracks and descriptors held
// here. Those pointers are good for the length of one test, and setup() writes them again for each
// case.
struct DrawRecord : testing::Test {
  SefTrackHead start{}, rotation{}, alphaHead{};
  SefFrameDescriptor image{}, mask{};
  SefLineData *line = &sefLineDataPool[0];

  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::effect_draw_fresh();
    memset(sefEntryCounts, 0, sizeof sefEntryCounts);
    // Column 0 sizes the 2D list and column 1 the 3D list. Both are filled because the cases below
    // begin lists for either pass.
    sefEntryCounts[SEF_COUNT_TOTALS][0] = 4000;
    sefEntryCounts[SEF_COUNT_TOTALS][1] = 4000;
    sefFlagWord = 0;
    _sefBattleMode = 0;
  }
  void TearDown() override {
    memset(sefEntryCounts, 0, sizeof sefEntryCounts);
    zt::effect_draw_done();
  }
  void setup(const Line &l) {
    memset((void *)line, 0, sizeof *line);
    // Fills the slots with -1, the mark of an empty one. Zeroes would make each slot refer to
    // particle 0.
    memset(line->particles, 0xFF, sizeof line->particles);
    start.code0 = l.point;
    line->headsA[SEF_A_START] = &start;
    rotation.code1 = l.kind;
    // Kind 0 is tested as a line with no rotation track at all, not as a track whose code is 0.
    line->headsB[SEF_B_ROTATION] = l.kind ? &rotation : nullptr;
    alphaHead.code0 = l.alphaIndex;
    line->headsB[SEF_B_ALPHA] = &alphaHead;
    line->frames[0].flags = l.first;
    image = SefFrameDescriptor{0.5f, 0.25f, nullptr, nullptr, {0x1111, 0x2222}, 0, l.descFlags, SV_KIND_SPRITE};
    mask = SefFrameDescriptor{0.5f, 0.25f, nullptr, nullptr, {0x3333, 0x4444}, 0, 0, SV_KIND_SPRITE};
    for (s32 i = 0; i < l.particles; ++i) {
      SefParticle &p = sefParticles[i];
      memset((void *)&p, 0, sizeof p);
      for (int r = 0; r < 4; ++r) p.frame.matrix.m[r][r] = 1.0f;
      // The rising x identifies a particle in the output, so a test can tell that the records keep
      // the slot order.
      p.frame.position = {1.0f + i, 2, 3, 1};
      // Three different factors, none of them 1, so a unit scale can be told from the particle's
      // own.
      p.frame.scale = {2, 3, 4, 1};
      p.colour[0] = 128;
      p.colour[1] = 64;
      p.colour[2] = 32;
      p.colour[3] = l.alpha;
      // The alpha index is stored on the particle as well as in the line's alpha track, and
      // setup() keeps the two equal.
      p.alphaHead = l.alphaIndex;
      // The first value is looked for in the image's half of a pair and the third in the mask's
      // half.
      p.drift = {0.1f, 0.2f, 0.3f, 0.4f};
      p.descriptor = &image;
      p.secondDescriptor = &mask;
      // Particles go into the odd slots, so the drawing code has to pass over holes. The largest
      // use, 125 particles, reaches slot 249.
      line->particles[2 * i + 1] = s16(i);  // empty slots between
    }
    // Counts the live particles, not the slots they are spread over: 3 particles end at slot 5 and
    // the count is still 3.
    line->liveCount = u16(l.particles);
    _draw3D = l.pass;
  }
  // A new frame packet and draw list for the next case.
  void fresh() {
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    sv_draw_list_reset_for_tests();
  }
  const u32 *mark() const { return zt::draw_chain_mark(); }
  std::vector<zt::VifEvent> since(const u32 *from) const { return zt::draw_chain_since(from); }
  // Draws the line in its pass; the records of the closed batch.
  u128 *draw(const Line &l, u32 *records_qwc) {
    setup(l);
    // The argument is 1 for the 2D pass and 0 otherwise. It has to agree with _draw3D, which
    // setup() has just set.
    EXPECT_GT(svDrawListBegin(l.pass == SV_PASS_2D), 0u);
    svDrawImageItem(line, 0);
    *records_qwc = svDrawList.start > 2 ? u32(svDrawList.start) - 2 : 0;
    // Two quadwords of batch head come before the records. After three records of 14 the closed
    // batch puts the list's start at 2 + 42 = 44, and the size returned is 42.
    return svDrawList.items + 2;
  }
};

// The templates share one corner order, and the plane variants put the same square on other axes.
// The wide one is the same square 100 times larger, used by the 3D pass.
const f32 DEFAULT_CORNERS[4][4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
const f32 XZ_CORNERS[4][4] = {{-1, 0, 1, 1}, {1, 0, 1, 1}, {-1, 0, -1, 1}, {1, 0, -1, 1}};
const f32 YZ_CORNERS[4][4] = {{0, 1, -1, 1}, {0, 1, 1, 1}, {0, -1, -1, 1}, {0, -1, 1, 1}};
const f32 WIDE_CORNERS[4][4] = {{-100, 100, 0, 1}, {100, 100, 0, 1}, {-100, -100, 0, 1}, {100, -100, 0, 1}};

struct ModeCase {
  const char *what;
  Line line;
  s32 mode;        // 0: the line is not drawn in this pass
  u32 qw;          // per record
  u32 records;
  const f32 (*corners)[4];
  // The size follows the template's axes. Width 0.5 and height 0.25 fill lanes 0 and 1 for a
  // camera-facing sprite, lanes 0 and 2 on the X-Z plane, and lanes 1 and 2 on the Y-Z plane.
  f32 size[4];     // qw 8 of the first record
};

TEST_F(DrawRecord, TheLineFlagsChooseTheModeTemplateAndRecords) {
  // The kind is a set of bits with a fixed precedence: 3 holds bits 1 and 2, and bit 1 wins; 0x0A
  // holds bits 2 and 8, and bit 2 wins. A masked pair uses the mode number after its single form
  // and doubles the record size, so 7 becomes 8 and 17 quadwords become 34.
  const ModeCase cases[] = {
      {"camera-facing", {SV_PASS_2D, 0, 0, 0}, 1, 14, 3, DEFAULT_CORNERS, {0.5f, 0.25f, 0, 1}},
      {"kind 3: X-Y plane before X-Z", {SV_PASS_2D, 0, 3, 0}, 5, 17, 3, DEFAULT_CORNERS, {0.5f, 0.25f, 0, 1}},
      {"kind 0x0A: X-Z plane before billboard", {SV_PASS_2D, 0, 0x0A, 0}, 7, 17, 3, XZ_CORNERS, {0.5f, 0, 0.25f, 1}},
      {"kind 0x08 with the polygon flag: billboard", {SV_PASS_2D, 0, 0x08, 2}, 11, 14, 3, DEFAULT_CORNERS,
       {0.5f, 0.25f, 0, 1}},
      {"kind 0x04: Y-Z plane", {SV_PASS_2D, 0, 0x04, 0}, 9, 17, 3, YZ_CORNERS, {0, 0.5f, 0.25f, 1}},
      {"camera-facing with the polygon flag", {SV_PASS_2D, 0, 0, 2}, 1, 14, 3, DEFAULT_CORNERS, {0.5f, 0.25f, 0, 1}},
      {"masked camera-facing pair", {SV_PASS_2D, 0, 0, 0x4000}, 2, 28, 3, DEFAULT_CORNERS, {0.5f, 0.25f, 0, 1}},
      {"masked X-Z pair", {SV_PASS_2D, 0, 2, 0x4000}, 8, 34, 3, XZ_CORNERS, {0.5f, 0, 0.25f, 1}},
      {"masked billboard pair", {SV_PASS_2D, 0, 8, 0x4000}, 12, 28, 3, DEFAULT_CORNERS, {0.5f, 0.25f, 0, 1}},
      {"X-Y plane as polygons: the clipper's", {SV_PASS_2D, 0, 1, 2}, 13, 3, 0, DEFAULT_CORNERS, {}},
      {"point code 8 in the 2D pass", {SV_PASS_2D, 8, 0, 0}, 0, 0, 0, nullptr, {}},
      {"point code 8 in the 3D pass", {SV_PASS_3D, 8, 3, 0}, 3, 14, 3, WIDE_CORNERS, {0.5f, 0.25f, 0, 1}},
      {"point code 8 pair in the 3D pass", {SV_PASS_3D, 8, 0, 0x4000}, 4, 28, 3, WIDE_CORNERS, {0.5f, 0.25f, 0, 1}},
      {"point code 0 in the 3D pass", {SV_PASS_3D, 0, 0, 0}, 0, 0, 0, nullptr, {}},
      {"particles of alpha 0", {SV_PASS_2D, 0, 0, 0, 0, 0}, 1, 14, 0, DEFAULT_CORNERS, {}},
      {"first-frame flag 4 without scene flag 2", {SV_PASS_2D, 0, 0, 0x10}, 0, 0, 0, nullptr, {}},
  };
  for (const ModeCase &c : cases) {
    fresh();
    // No case expects mode -1, so a line that is turned away can be recognised by this value
    // staying in place.
    svDrawMode = -1;
    // Taken before the draw, so the events read back belong to this case alone.
    const u32 *from = mark();
    u32 qwc = 0;
    const u128 *r = draw(c.line, &qwc);
    const std::vector<zt::VifEvent> ev = since(from);
    if (c.mode == 0) {
      EXPECT_EQ(svDrawMode, -1) << c.what;
      EXPECT_TRUE(ev.empty()) << c.what << ": nothing sent";
      continue;
    }
    EXPECT_EQ(svDrawMode, c.mode) << c.what;
    EXPECT_EQ(qwc, c.qw * c.records) << c.what;
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(fl(svDrawStateBlock[8 + k], j), c.corners[k][j]) << c.what << " corner " << k;
    bool ran = false;
    // The routine is looked up by the expected mode, so this also ties the mode to the
    // microprogram entry that consumes its record layout.
    for (const zt::VifEvent &e : ev) ran |= e.code == (VIF_MSCAL | svDrawRecordQuadwords[c.mode].routine / 8);
    EXPECT_EQ(ran, c.records > 0) << c.what << ": the batch routine of the mode";
    // A line may choose its mode and still produce no records, as with alpha 0 or the polygon
    // mode. There is then no batch head or record to read.
    if (c.records == 0) continue;
    EXPECT_EQ(word(svDrawList.items[1], 0), c.records) << c.what << ": the batch's record count";
    for (int j = 0; j < 4; ++j) EXPECT_EQ(fl(r[8], j), c.size[j]) << c.what << ": the size lane " << j;
    const u32 tag1 = c.qw == 17 || c.qw == 34 ? 0x002A4000u : 0xD02A4000u;
    // The stride is the whole record, so for a masked pair this looks at the first half. The next
    // test examines the second.
    for (u32 k = 0; k < c.records; ++k) {
      EXPECT_EQ(word(r[k * c.qw], 1), tag1) << c.what << " record " << k;
      EXPECT_EQ(word(r[k * c.qw + 1], 2), 6u) << c.what << ": TEX0";
      // Particles 0, 1 and 2 were placed at x = 1, 2 and 3 with an empty slot before each, so this
      // fails if a hole is drawn or the order changes.
      EXPECT_EQ(fl(r[k * c.qw + 4], 0), 1.0f + k)
          << c.what << ": the position";
    }
  }
}

TEST_F(DrawRecord, AMaskedPairsFirstHalfDrawsTheMaskWhateverTheAlphaIndex) {
  struct Case {
    const char *what;
    Line line;
    u32 half;        // quadwords of a half
    u32 offsetAt;    // qw of the texture offset
  } cases[] = {
      {"camera-facing, index 1", {SV_PASS_2D, 0, 0, 0x4000, 1}, 14, 6},
      {"3D pass, index 2", {SV_PASS_3D, 8, 0, 0x4000, 2}, 14, 6},
      {"Y-Z plane, index 0", {SV_PASS_2D, 0, 4, 0x4000, 0}, 17, 5},
      {"billboard, index 3", {SV_PASS_2D, 0, 8, 0x4000, 3}, 14, 6},
  };
  // Indexed by the line's alpha index. It applies to the image's half, while the mask's half keeps
  // one blend value throughout.
  const u64 pairAlpha[4] = {0x54, 0x58, 0x8000000052ull, 0x6A};
  for (const Case &c : cases) {
    fresh();
    u32 qwc = 0;
    const u128 *r = draw(c.line, &qwc);
    // Three particles with two halves each: 84 quadwords for halves of 14, and 102 for halves of
    // 17.
    ASSERT_EQ(qwc, 3 * 2 * c.half) << c.what;
    const u128 *second = r + c.half;
    EXPECT_EQ(word(r[1], 0), 0x3333u) << c.what << ": TEX0 of the mask";
    EXPECT_EQ(word(r[2], 0), 0x31003u) << c.what;
    EXPECT_EQ(word(r[2], 2), 0x47u) << c.what;
    EXPECT_EQ(word(r[3], 0), 0x4Au) << c.what;
    EXPECT_EQ(word(r[3], 2), 0x42u) << c.what;
    EXPECT_EQ(fl(r[c.offsetAt], 0), 0.3f) << c.what << ": the mask's texture offset";
    EXPECT_EQ(word(second[1], 0), 0x1111u) << c.what << ": TEX0 of the image";
    EXPECT_EQ(word(second[2], 0), (u32)svDrawTestWord) << c.what;
    // The blend is put together from two words because the entry for index 2 does not fit in 32
    // bits; comparing the low word alone would miss its upper part.
    EXPECT_EQ((u64)word(second[3], 1) << 32 | word(second[3], 0), pairAlpha[c.line.alphaIndex]) << c.what;
    EXPECT_EQ(fl(second[c.offsetAt], 0), 0.1f) << c.what << ": the image's texture offset";
  }
}

TEST_F(DrawRecord, TheUnitFlagMakesAUnitScaleOnlyWhereTheLayoutSaysSo) {
  struct Case {
    const char *what;
    Line line;
    bool unit;
  } cases[] = {
      {"camera-facing", {SV_PASS_2D, 0, 0, 0, 0, 128, SV_FRAME_UNIT}, true},
      {"camera-facing pair", {SV_PASS_2D, 0, 0, 0x4000, 0, 128, SV_FRAME_UNIT}, false},
      {"3D pass", {SV_PASS_3D, 8, 0, 0, 0, 128, SV_FRAME_UNIT}, false},
      {"3D pass pair", {SV_PASS_3D, 8, 0, 0x4000, 0, 128, SV_FRAME_UNIT}, false},
      {"X-Y plane", {SV_PASS_2D, 0, 1, 0, 0, 128, SV_FRAME_UNIT}, true},
      {"X-Y plane pair", {SV_PASS_2D, 0, 1, 0x4000, 0, 128, SV_FRAME_UNIT}, false},
      {"billboard", {SV_PASS_2D, 0, 8, 0, 0, 128, SV_FRAME_UNIT}, true},
      {"billboard pair", {SV_PASS_2D, 0, 8, 0x4000, 0, 128, SV_FRAME_UNIT}, true},
      {"camera-facing without the flag", {SV_PASS_2D, 0, 0, 0, 0, 128, 0}, false},
  };
  for (const Case &c : cases) {
    fresh();
    u32 qwc = 0;
    const u128 *r = draw(c.line, &qwc);
    ASSERT_GT(qwc, 0u) << c.what;
    // Without the unit scale the particle's own (2, 3, 4) must come through. The descriptor flag
    // replaces it for single camera-facing and X-Y records and for both billboard forms; in the
    // other layouts tested it has no effect.
    const f32 want[4] = {c.unit ? 1.0f : 2.0f, c.unit ? 1.0f : 3.0f, c.unit ? 1.0f : 4.0f, 1.0f};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(fl(r[9], j), want[j]) << c.what << " lane " << j;
  }
}

// The limit is one-sided: 300 comes down to 255, but -20 stays negative. Fractions are cut off, so
// 7 * 0.5 gives 3. A product below the integer range stops at INT32_MIN, and a NaN factor gives 0.
TEST_F(DrawRecord, TheTintModulatesTheColourWithinItsLimits) {
  struct Case {
    s32 in[4];
    ZglVector tint;
    s32 out[4];
  } cases[] = {
      {{300, 128, 0, 64}, {1, 0.5f, 2, 1}, {255, 64, 0, 64}},
      {{-20, 7, 100, 128}, {1, 0.5f, 0.25f, 1}, {-20, 3, 25, 128}},
      {{-2000000000, 10, 10, 10}, {4, NAN, 1, 1}, {INT32_MIN, 0, 10, 10}},
  };
  for (const Case &c : cases) {
    s32 out[4];
    sv_modulate_colour(out, c.in, &c.tint);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.out[i]) << c.in[0] << " lane " << i;
  }
  // 300 passes through here, so the limit of 255 belongs to the tinted path and not to the copy.
  const s32 plain[4] = {300, -5, 7, 9};
  s32 out[4];
  sv_modulate_colour(out, plain, nullptr);
  EXPECT_EQ(memcmp(out, plain, 16), 0) << "without a tint the integers are copied";
}

// Under engine flag 2 a particle of alpha index 0 is drawn black with its
// alpha; the record's tint reaches the records.
TEST_F(DrawRecord, TheRecordsCarryTheModulatedColour) {
  const ZglVector tint = {2, 1, 0.5f, 1};
  // The record keeps the address of the tint, so the vector has to stay alive while the line is
  // drawn.
  svRecord.tint = &tint;
  u32 qwc = 0;
  const u128 *r = draw(Line{SV_PASS_2D, 0, 0, 0, 0, 100}, &qwc);
  ASSERT_GT(qwc, 0u);
  // The particle's colour is (128, 64, 32): 128 * 2 = 256 is held at 255, 64 * 1 stays, and 32 *
  // 0.5 gives 16.
  EXPECT_EQ((s32)word(r[5], 0), 255);
  EXPECT_EQ((s32)word(r[5], 1), 64);
  EXPECT_EQ((s32)word(r[5], 2), 16);
  EXPECT_EQ((s32)word(r[5], 3), 100);
  fresh();
  // The tint is still set here, so this also shows that the flag's black wins over it.
  sefFlagWord = 2;
  r = draw(Line{SV_PASS_2D, 0, 0, 0, 0, 100}, &qwc);
  ASSERT_GT(qwc, 0u);
  // The OR of the three words is zero exactly when red, green and blue are all zero.
  EXPECT_EQ(word(r[5], 0) | word(r[5], 1) | word(r[5], 2), 0u);
  EXPECT_EQ((s32)word(r[5], 3), 100);
}

TEST_F(DrawRecord, ModelBlendsComeFromTheirThreeRowTable) {
  struct Case {
    u16 index;
    s32 alpha;
    u64 blend;  // 0: none set
  } cases[] = {{0, 128, 0}, {0, 127, 0x44}, {1, 128, 0x48}, {2, 64, 0x42}, {3, 128, 0x42}, {7, 128, 0x42}};
  // Capture starts before the loop because the message is given once: indices 3 and 7 both lie
  // past the table, but a single line is expected.
  zt::StderrCapture cap;
  for (const Case &c : cases) {
    setup(Line{SV_PASS_RECORD, 0, 0, 0, c.index, c.alpha, 0, 1});
    SefParticle &p = sefParticles[0];
    // A marker that no table row holds. It tells a blend that was left alone from one that was
    // written, which matters for index 0 at full alpha, where nothing may be set.
    pxyState.record.nmlStencilAlphaData = 0xDEAD;
    ZglMatrix m{};
    // Index 0 gets a blend once alpha drops below 128, as 127 shows. Indices beyond the three rows
    // use the last one, hence 0x42 for both 3 and 7.
    svSetModelRenderState(&p, &m, 0);
    EXPECT_EQ(pxyState.record.nmlStencilAlphaData, c.blend ? c.blend : 0xDEADu) << c.index << "/" << c.alpha;
  }
  const std::string err = cap.take();
  EXPECT_EQ(zt::occurrences(err, "past the model blends"), 1u) << err;
}

// Model particles go only to the record pass; sprites never do.
TEST_F(DrawRecord, TheRecordPassDrawsModelsOnly) {
  setup(Line{SV_PASS_RECORD, 0, 0, 0, 1, 100, 0, 2});
  // Has to follow setup(), which makes the image a sprite again. Both particles point at this
  // descriptor, so one assignment turns them both into models.
  image.kind = SV_KIND_MODEL;
  pxyState.record.nmlStencilAlphaData = 0xDEAD;
  const u32 *from = mark();
  svDrawImageItem(line, 0);
  EXPECT_EQ(pxyState.record.nmlStencilAlphaData, 0x48u) << "the model's blend was set";
  EXPECT_TRUE(since(from).empty()) << "no records, no microprogram work";
  setup(Line{SV_PASS_RECORD, 8, 0, 0, 1, 100, 0, 2});
  image.kind = SV_KIND_MODEL;
  pxyState.record.nmlStencilAlphaData = 0xDEAD;
  svDrawImageItem(line, 0);
  EXPECT_EQ(pxyState.record.nmlStencilAlphaData, 0xDEADu) << "point code 8: not in the record pass";
}

// The whole road on the test thread: the frame packet walked through DMA
// and VIF1 with the test microprogram interpreted on VU1 over the batches
// of 40 sprites (one batch closed above 429 quadwords, then the rest).
TEST_F(DrawRecord, TheMicroprogramRunsOverTheBatchesOnVu1) {
  zt::vu1_rig_fresh();
  std::vector<std::vector<u32>> kicks;
  zt::vu1_rig_tap_kicks(&kicks);
  // 40 sprites of 14 quadwords need 560. Thirty take 420, which is not above 429, and the next
  // brings it to 434, so the first batch closes at 31 and leaves 9.
  setup(Line{SV_PASS_2D, 0, 0, 0, 1, 128, 0, 40});
  ASSERT_GT(svDrawListBegin(1), 0u);
  // The packet is walked in order, so the microprogram and the view set-up have to be in the chain
  // ahead of the batches that rely on them.
  svDrawLoadEffectMicrocode();
  svDrawSendViewSetup();
  svDrawImageItem(line, 0);
  ZglPacket *p = zglPacketGetCurrent();
  // The packet has to be ended and terminated before the rig walks it, or the chain would have no
  // end to stop at.
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  zt::vu1_rig_run_chain(p->pk.start);
  // The tap writes into a local vector, so it is taken off as soon as the run is over.
  zt::vu1_rig_tap_kicks(nullptr);
  const vu1_qword *mem = vu1_data_mem();
  EXPECT_EQ(mem[zt::EFFECT_VU1_TOTAL].w[0], 40u) << "every record reached a batch routine";
  EXPECT_EQ(mem[zt::EFFECT_VU1_LAST].w[0], 40u - 31) << "the last batch after one of 31 records";
  // The set-up list first, then a batch's draw-state list before its
  // records' quads (16 quadwords each): 31, then 9.
  ASSERT_EQ(kicks.size(), 3u + 40u);
  // A kick is captured as bare words. Wrapping it as an upload event lets the common list reader
  // split it into register and value pairs; the 8 quadwords are one tag and seven registers.
  const zt::VifEvent setupList{zt::VifEvent::UPLOAD, 0, 0, 8, kicks[0]};
  const std::vector<std::pair<u32, u64>> setupRegs = zt::vif_gs_list(setupList);
  ASSERT_EQ(setupRegs.size(), 7u);
  EXPECT_EQ(setupRegs[0], (std::pair<u32, u64>{0x47, 0x5000D}));
  EXPECT_EQ(setupRegs[3], (std::pair<u32, u64>{0x4E, 0x131000000ull}));
  for (size_t k = 1; k < kicks.size(); ++k) {
    // Kick 0 is the set-up list and kick 1 the first batch's draw state. Its 31 quads are kicks 2
    // to 32, so the second batch's draw state is kick 33 and its 9 quads end at kick 42.
    if (k != 1 && k != 33) {
      ASSERT_EQ(kicks[k].size(), 64u) << "kick " << k << ": a record's quad";
      EXPECT_EQ(kicks[k][0], 0x8001u) << "kick " << k;
      continue;
    }
    const std::vector<std::pair<u32, u64>> regs = zt::vif_gs_list(zt::VifEvent{zt::VifEvent::UPLOAD, 0, 0, 4, kicks[k]});
    const std::vector<std::pair<u32, u64>> want = {{0x08, 5}, {0x4E, 0x131000000ull}, {0x42, 0x48}};
    EXPECT_EQ(regs, want) << "kick " << k << ": clamp, masked depth writes, additive blend";
  }
}

// The frame's reservations each end before an inaccessible page: 5,000
// sprites outgrow them, and what does not fit is dropped, said once.
struct Reservations {
  std::vector<std::unique_ptr<zt::PageEnd>> pages;
  // How many more allocations may succeed. Once it is used up, page_ended returns null and the
  // list has to cope with a refusal.
  int left = 0;
};
// Global because the allocator is handed over as a plain function pointer and has no other way to
// reach its state.
Reservations reservations;

void *page_ended(s32 n) {
  if (reservations.left-- <= 0) return nullptr;
  // The block is one quadword longer than requested and is placed so that its last byte touches
  // the inaccessible page. For n = 255 it is exactly 4096 bytes.
  const size_t bytes = size_t(n + 1) * 16;
  reservations.pages.push_back(std::make_unique<zt::PageEnd>((bytes + 4095) / 4096 + 1));
  return reservations.pages.back()->end_at(bytes);
}

TEST_F(DrawRecord, FiveThousandSpritesNeverWritePastAReservation) {
  reservations = Reservations{};
  reservations.left = 3;
  sv_draw_list_set_alloc_for_tests(page_ended);
  // Far too low on purpose: the forty draws below want 5,000 * 14 = 70,000 quadwords, while the
  // first reservation holds 4,584.
  sefEntryCounts[SEF_COUNT_TOTALS][0] = 1000;
  zt::StderrCapture cap;
  sv_draw_list_frame();
  setup(Line{SV_PASS_2D, 0, 0, 0, 0, 128, 0, 125});
  ASSERT_EQ(svDrawListBegin(1), 1000u + 3584);
  for (int k = 0; k < 40; ++k) svDrawImageItem(line, 0);  // 5,000 sprites of 14 quadwords
  // Read before the next begin, which reports the number and sets it back to zero.
  const u32 drops = sv_draw_list_drops();
  EXPECT_GT(drops, 0u);
  EXPECT_LT(drops, 5000u) << "the reservations were used";
  EXPECT_EQ(reservations.pages.size(), 3u);
  // The next frame's begin says how many, once.
  sefEntryCounts[SEF_COUNT_TOTALS][0] = 0;
  svDrawListBegin(1);
  EXPECT_EQ(sv_draw_list_drops(), 0u);
  svDrawListBegin(1);
  const std::string err = cap.take();
  EXPECT_EQ(zt::occurrences(err, "sef: the frame packet was full: " + std::to_string(drops) +
                                     " effect records dropped\n"),
            1u)
      << err;
  EXPECT_EQ(zt::occurrences(err, "the frame packet was full"), 1u) << err;
  reservations = Reservations{};
}

}  // namespace
